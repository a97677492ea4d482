// The table layer on a PostgreSQL server, each case beside its floor: the statements the layer
// sends, written by hand through libpq (prepared once, text parameters) on the same server in the
// same run. Every case reports table_ns and floor_ns per operation and their ratio, and
// round_trips: the statements the server ran per operation of the table layer (its committed
// transactions, each statement being one outside a group), counted on a separate run.
#include <benchmark/benchmark.h>

#include <QString>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "data/engine.h"
#include "data/postgres_engine.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/beside.h"
#include "support/pg_floor.h"

namespace {

using Clock = std::chrono::steady_clock;

// A throw-away server with the benchmark's tables, made once per run; the table layer's main
// context is on it.
class Server final {
 public:
  static Server& get() {
    static Server server;
    return server;
  }
  PgRawConnection& floor() { return *m_floor; }
  std::string conninfo() const { return m_cluster.conninfo(); }

  // The access log of `rows` rows, idCard indexed, clave not; made by the table layer, filled by
  // hand in one statement.
  QString accesos(int rows) {
    const QString name = QStringLiteral("accesos%1").arg(rows);
    if (!m_made.contains(name)) {
      Table creator(QStringLiteral("datos/%1.db").arg(name));
      for (const FieldDef& field :
           {FieldDef{"id", FieldType::AutoInc}, FieldDef{"idCard", FieldType::Integer},
            FieldDef{"clave", FieldType::Integer}, FieldDef{"fechaE", FieldType::Date},
            FieldDef{"horaE", FieldType::Time}, FieldDef{"PuedeSalir", FieldType::Boolean}})
        creator.addFieldDef(field);
      creator.addIndexDef({"iCard", "idCard", {}});
      creator.createTable();
      m_floor->exec(("INSERT INTO " + name.toStdString() +
                     " (\"idCard\", clave, \"fechaE\", \"horaE\", \"PuedeSalir\") SELECT i * 2 + "
                     "1, i % 1000, '2025-03-14', '10:00', 0 FROM generate_series(0, " +
                     std::to_string(rows - 1) + ") i")
                        .c_str());
      m_floor->exec(("ANALYZE " + name.toStdString()).c_str());
      m_made << name;
    }
    return QStringLiteral("datos/%1.db").arg(name);
  }

  QString abonados(int rows) {
    if (!m_made.contains(QStringLiteral("abonados"))) {
      Table creator(QStringLiteral("datos/abonados.db"));
      applyCreationRule(creator, abonadosSchema());
      m_floor->exec(("INSERT INTO abonados (dni, nombre, apellidos, cp, estado, falta, fperiodo) "
                     "SELECT (10000000 + i)::text, 'Ana', (ARRAY['García', 'GARRIDO', 'Núñez', "
                     "'Ibáñez', 'López', 'Martín', 'Pérez', 'Sánchez', 'Ruiz', 'Álvarez', "
                     "'ñoño', 'Díaz'])[i % 12 + 1] || ' ' || i, 28001, 0, '2025-03-14', 0 FROM "
                     "generate_series(0, " +
                     std::to_string(rows - 1) + ") i")
                        .c_str());
      // The index a hand-written program would give its case-insensitive prefix search.
      m_floor->exec("CREATE INDEX abonados_lower ON abonados (lower(apellidos) text_pattern_ops)");
      m_floor->exec("ANALYZE abonados");
      m_made << QStringLiteral("abonados");
    }
    return QStringLiteral("datos/abonados.db");
  }

  // The statements the server has run: its committed transactions, as its statistics have them
  // once the connections that ran them are closed.
  long long statementsRun() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PgRawConnection reader(m_cluster.conninfo());
    reader.exec("SELECT pg_stat_clear_snapshot()");
    PgResult result = reader.run(
        "SELECT xact_commit + xact_rollback FROM pg_stat_database WHERE datname = "
        "current_database()");
    return std::stoll(result.value(0, 0));
  }

 private:
  Server() : m_floor(std::make_unique<PgRawConnection>(m_cluster.conninfo())) {
    registerEngine({}, std::make_shared<PostgresEngine>(QString::fromStdString(conninfo())));
  }
  ScopedPgCluster m_cluster;
  std::unique_ptr<PgRawConnection> m_floor;
  QStringList m_made;
};

// The statements the server ran for the work, its connections closed.
template <typename Work>
long long statementsOf(Work&& work) {
  Server& server = Server::get();
  const long long before = server.statementsRun();
  work();
  return server.statementsRun() - before;
}

// The statements per operation of `operations` runs of work on a table of its own, the opening's
// statements taken out.
template <typename Work>
double roundTrips(const QString& location, int operations, Work&& work) {
  const long long opening = statementsOf([&] { Table(location).open(); });
  const long long all = statementsOf([&] {
    Table table(location);
    table.open();
    for (int i = 0; i < operations; ++i) work(table, i);
  });
  return double(all - opening) / operations;
}

// Sums the columns of every row of a result, as a cursor reads them.
long long readRows(const PgResult& result, int columns) {
  long long sum = 0;
  for (int row = 0; row < result.rows(); ++row)
    for (int c = 0; c < columns; ++c) sum += result.isNull(row, c) ? 0 : *result.value(row, c);
  return sum;
}

// The statement with which the table layer makes sure it has the server's announcements of
// other desks' commits before it answers from rows it read before.
constexpr char kPing[] = "SELECT 1";

constexpr char kAccessColumns[] =
    "rowid, id, \"idCard\", clave, \"fechaE\", \"horaE\", \"PuedeSalir\"";

// Locate by the indexed idCard of the million-row access log: the table layer reads the table's
// change counter, then the first matching row.
void LocateIndexedInteger(benchmark::State& state) {
  const QString location = Server::get().accesos(1000000);
  Table table(location);
  table.open();
  PgRawConnection& floor = Server::get().floor();
  const std::string sql = std::string("SELECT ") + kAccessColumns +
                          " FROM accesos1000000 WHERE \"idCard\" = $1 ORDER BY rowid LIMIT $2";
  std::mt19937 random(5);
  std::uniform_int_distribution<int> row(0, 999999);
  int target = 0;
  long long sink = 0;
  beside(
      state,
      [&] {
        target = row(random) * 2 + 1;
        sink += table.locate(QStringLiteral("idCard"), target);
      },
      [&] {
        sink += readRows(floor.run(sql.c_str(), {std::to_string(target), "1"}), 7);
      });
  state.counters["round_trips"] = roundTrips(
      location, 200, [&](Table& t, int i) { t.locate(QStringLiteral("idCard"), i * 2 + 1); });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(LocateIndexedInteger)->UseManualTime()->Unit(benchmark::kMicrosecond);

// first, then next to the end of 20,000 rows. The cursor reads ahead in growing blocks and, before
// each step, asks the server for the announcements of others' commits; the floor reads the same
// blocks by keyset, one statement a block, and sends the same question at each row.
void FirstNext(benchmark::State& state) {
  const QString location = Server::get().accesos(20000);
  Table table(location);
  table.open();
  PgRawConnection& floor = Server::get().floor();
  const std::string first =
      std::string("SELECT ") + kAccessColumns + " FROM accesos20000 ORDER BY rowid LIMIT $1";
  const std::string next = std::string("SELECT ") + kAccessColumns +
                           " FROM accesos20000 WHERE rowid > $1 ORDER BY rowid LIMIT $2";
  long long sink = 0;
  beside(
      state,
      [&] {
        int rows = 0;
        for (table.first(); !table.eof(); table.next()) ++rows;
        if (rows != 20000) throw std::runtime_error("rows missing");
      },
      [&] {
        std::string last;
        auto read = [&](const PgResult& block) {
          sink += readRows(block, 7);
          for (int row = 0; row < block.rows(); ++row) floor.run(kPing);
          if (block.rows() > 0) last = block.value(block.rows() - 1, 0);
          return block.rows();
        };
        int rows = read(floor.run(first.c_str(), {"64"}));
        while (rows > 0) {
          rows = read(floor.run(next.c_str(), {last, "1024"}));
        }
      },
      20000);
  state.counters["round_trips"] = roundTrips(location, 1,
                                             [](Table& t, int) {
                                               for (t.first(); !t.eof(); t.next()) {
                                               }
                                             }) /
                                  20000;
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(FirstNext)->UseManualTime()->Unit(benchmark::kMillisecond);

// The incremental search of the subscriber file: a case-insensitive prefix that matches nobody
// among 100,000 surnames, read from the index of the folded text. The floor is the search a
// careful hand-written program makes, lower() and LIKE on an index of lower(), not the layer's
// own folding function.
void PrefixLocateIgnoringCase(benchmark::State& state) {
  const QString location = Server::get().abonados(100000);
  Table table(location);
  table.open();
  PgRawConnection& floor = Server::get().floor();
  long long sink = 0;
  beside(
      state,
      [&] {
        sink += table.locate("apellidos", "zz", {true, true});
      },
      [&] {
        sink += floor
                    .run(
                        "SELECT rowid, * FROM abonados WHERE lower(apellidos) LIKE lower($1) "
                        "|| '%' ORDER BY ida NULLS FIRST LIMIT $2",
                        {"zz", "1"})
                    .rows();
      });
  state.counters["round_trips"] = roundTrips(location, 5, [](Table& t, int) {
    t.locate("apellidos", "zz", {true, true});
  });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(PrefixLocateIgnoringCase)->UseManualTime()->Unit(benchmark::kMillisecond);

// 2,000 invoices inserted and posted one by one as the desk does; the floor inserts each with
// the row id returned, and reads the row back as the layer does.
void InsertPost(benchmark::State& state) {
  Table table(QStringLiteral("datos/TbFacturas.db"));
  applyCreationRule(table, facturasSchema());
  table.open();
  PgRawConnection& floor = Server::get().floor();
  long long sink = 0;
  auto post = [&](Table& t, int i) {
    t.insert();
    t.fieldByName("idc").setAsInteger(i);
    t.fieldByName("fechaE").setAsDateTime(45730);
    t.fieldByName("importe").setAsMoney(305000);
    t.fieldByName("pagado").setAsBoolean(false);
    t.post();
    sink += t.fieldByName("id").asInteger();
  };
  beside(
      state,
      [&] {
        for (int i = 0; i < 2000; ++i) post(table, i);
      },
      [&] {
        for (int i = 0; i < 2000; ++i) {
          floor.run(kPing);
          PgResult id = floor.run(
              "INSERT INTO \"TbFacturas\" (idc, \"fechaE\", importe, pagado) VALUES ($1, $2, $3, "
              "$4) RETURNING rowid",
              {std::to_string(i), "2025-03-14", "305000", "0"});
          floor.run(kPing);
          sink +=
              readRows(floor.run("SELECT rowid, * FROM \"TbFacturas\" WHERE rowid = $1 LIMIT $2",
                                 {id.value(0, 0), "1"}),
                       10);
        }
      },
      2000);
  state.counters["round_trips"] = roundTrips(QStringLiteral("datos/TbFacturas.db"), 200, post);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(InsertPost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Editing one field of 2,000 subscribers: the row read again, the field written while it holds
// the value read, the row read back.
void EditPost(benchmark::State& state) {
  const QString location = Server::get().abonados(100000);
  Table table(location);
  table.open();
  PgRawConnection& floor = Server::get().floor();
  int round = 0;
  auto edit = [&](Table& t, int i) {
    if (i == 0)
      t.first();
    else
      t.next();
    t.edit();
    t.fieldByName("cp").setAsInteger(28000 + round % 1000);
    t.post();
  };
  beside(
      state,
      [&] {
        ++round;
        for (int i = 0; i < 2000; ++i) edit(table, i);
      },
      [&] {
        for (int i = 0; i < 2000; ++i) {
          const std::string id = std::to_string(i + 1);
          floor.run(kPing);
          floor.run("SELECT rowid, * FROM abonados WHERE rowid = $1 LIMIT $2", {id, "1"});
          floor.run(
              "UPDATE abonados SET cp = $1 WHERE rowid = $2 AND cp IS NOT DISTINCT FROM $3",
              {std::to_string(28000 + round % 1000), id, std::to_string(28000 + round % 1000)});
          floor.run(kPing);
          floor.run("SELECT rowid, * FROM abonados WHERE rowid = $1 LIMIT $2", {id, "1"});
        }
      },
      2000);
  state.counters["round_trips"] = roundTrips(location, 200, edit);
}
BENCHMARK(EditPost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening a table: a connection, the schema read from the catalog, the first row. The floor
// connects and reads the first row in the order of the row id's index (empty values first, as
// the layer orders): another order would sort the whole log.
void Open(benchmark::State& state) {
  const QString location = Server::get().accesos(1000000);
  const std::string conninfo = Server::get().conninfo();
  long long sink = 0;
  beside(
      state,
      [&] {
        Table table(location);
        table.open();
        sink += table.fieldByName("idCard").asInteger();
      },
      [&] {
        PgRawConnection raw(conninfo);
        sink += readRows(raw.run((std::string("SELECT ") + kAccessColumns +
                                  " FROM accesos1000000 ORDER BY rowid NULLS FIRST LIMIT $1")
                                     .c_str(),
                                 {"1"}),
                         7);
      });
  state.counters["round_trips"] = double(statementsOf([&] { Table(location).open(); }));
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(Open)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
