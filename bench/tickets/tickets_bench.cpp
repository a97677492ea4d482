// The ticket desk at scale: issue, search and charge through the window's handlers over an access
// log of 10,000 and of 1,000,000 records and 100,000 invoice rows, each beside its floor, the same
// work in hand-written SQL on the same files: the log opened for the one operation, as the desk
// does, the record written or found, the tariff looked up, the sale appended with its row in the
// payment journal.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QLineEdit>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>

#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/sqlite_floor.h"
#include "tickets/tickets.h"

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 1000000;
constexpr int kInvoices = 100000;

void exec(sqlite3* db, const char* sql) {
  check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// A connection opened as the desk opens a table: WAL, a busy timeout of 8 seconds.
sqlite3* openLikeTheDesk(const QByteArray& path) {
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
  sqlite3_busy_timeout(db, 8000);
  exec(db, "PRAGMA journal_mode=WAL");
  return db;
}

// Fills a table with `rows` rows of one statement, binding the row number.
void fill(const QByteArray& path, const char* insertSql, int rows) {
  sqlite3* db = openLikeTheDesk(path);
  exec(db, "BEGIN");
  sqlite3_stmt* insert = prepare(db, insertSql);
  for (int i = 1; i <= rows; ++i) {
    sqlite3_bind_int(insert, 1, i);
    check(sqlite3_step(insert), db, insertSql);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  exec(db, "COMMIT");
  sqlite3_close(db);
}

// A working directory with the desk's tables: `records` tickets in the access log (one a minute,
// 0 to 6 days ago), the invoices and a tariff of twelve steps.
class Installation final {
 public:
  explicit Installation(int records) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
    enter();
    const std::pair<const char*, const TableSchema& (*)()> tables[] = {
        {"datos/TbFacturas.db", facturasSchema},
        {"datos/precios.db", preciosSchema},
        {"datos/diario.db", diarioSchema}};
    for (const auto& [file, schema] : tables) {
      Table table{QLatin1String(file)};
      applyCreationRule(table, schema());
    }
    createAccessLog();
    fill(path("datos/accesos.db"),
         "INSERT INTO accesos (id, idCard, fechaE, horaE, PuedeSalir) VALUES (?1, ?1 * 2 + 1, "
         "date('2025-03-14', '-' || (?1 % 7) || ' days'), time(?1 % 1440 * 60, 'unixepoch') || "
         "'.000', 0)",
         records);
    fill(path("datos/TbFacturas.db"),
         "INSERT INTO TbFacturas (idc, fechaE, fechaS, importe, pagado) VALUES (?1 % 5000, "
         "'2025-01-01', '2025-01-31', 300000, 1)",
         kInvoices);
    fill(path("datos/precios.db"),
         "INSERT INTO precios (Tiempo, Precio) VALUES (CASE WHEN ?1 <= 6 THEN ?1 * 30 ELSE 9000 + "
         "?1 - 6 END, ?1 * 10000)",
         12);
  }
  void enter() const { QDir::setCurrent(m_dir.path()); }
  QByteArray path(const char* relative) const {
    return QDir(m_dir.path()).filePath(QLatin1String(relative)).toUtf8();
  }

 private:
  QTemporaryDir m_dir;
};

Installation& installation(int records) {
  static std::map<int, std::unique_ptr<Installation>> made;
  auto& slot = made[records];
  if (!slot) slot = std::make_unique<Installation>(records);
  slot->enter();
  return *slot;
}

// The ticket of a record in the middle of the log.
int middleTicket(int records) { return (records / 2) * 2 + 1; }

void BM_Issue(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  TfTickets desk;
  for (auto _ : state) desk.BitBtn1Click();
}
BENCHMARK(BM_Issue)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

void BM_IssueFloorSql(benchmark::State& state) {
  const Installation& inst = installation(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sqlite3* db = openLikeTheDesk(inst.path("datos/accesos.db"));
    sqlite3_stmt* insert =
        prepare(db,
                "INSERT INTO accesos (fechaE, horaE, PuedeSalir) VALUES ('2025-03-14', "
                "'09:30:00.000', 0)");
    check(sqlite3_step(insert), db, "insert");
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    sqlite3_stmt* number = prepare(db, "UPDATE accesos SET idCard = ? WHERE id = ?");
    sqlite3_bind_int64(number, 1, id * 2 + 1);
    sqlite3_bind_int64(number, 2, id);
    check(sqlite3_step(number), db, "update");
    sqlite3_finalize(insert);
    sqlite3_finalize(number);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_IssueFloorSql)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

void BM_Search(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  installation(records);
  TfTickets desk;
  desk.findChild<QLineEdit*>("Edit1")->setText(QString::number(middleTicket(records)));
  for (auto _ : state) desk.BitBtn1Click();
  if (desk.outerHeight() != TfTickets::kExpandedHeight) state.SkipWithError("ticket not found");
}
BENCHMARK(BM_Search)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

// The record, and the first tariff step at or above the minutes and above the days.
Money floorSearch(sqlite3* db, sqlite3* prices, int ticket) {
  sqlite3_stmt* find = prepare(
      db,
      "SELECT id, idCard, fechaE, horaE, fechaS, horaS, PuedeSalir FROM accesos WHERE idCard "
      "= ? ORDER BY id LIMIT 1");
  sqlite3_bind_int(find, 1, ticket);
  check(sqlite3_step(find), db, "find");
  const int minutes = sqlite3_column_int(find, 0) % 1440;
  sqlite3_finalize(find);
  sqlite3_stmt* step =
      prepare(prices, "SELECT Precio FROM precios WHERE Tiempo >= ? ORDER BY Tiempo LIMIT 1");
  Money price = 0;
  for (int length : {minutes, 9000 + 2}) {
    sqlite3_bind_int(step, 1, length);
    if (sqlite3_step(step) == SQLITE_ROW) price += sqlite3_column_int64(step, 0);
    sqlite3_reset(step);
  }
  sqlite3_finalize(step);
  return price;
}

void BM_SearchFloorSql(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const Installation& inst = installation(records);
  sqlite3* prices = openLikeTheDesk(inst.path("datos/precios.db"));
  for (auto _ : state) {
    sqlite3* db = openLikeTheDesk(inst.path("datos/accesos.db"));
    benchmark::DoNotOptimize(floorSearch(db, prices, middleTicket(records)));
    sqlite3_close(db);
  }
  sqlite3_close(prices);
}
BENCHMARK(BM_SearchFloorSql)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

// "Cobrar" of a ticket typed in: priced, let out, its sale appended.
void BM_Charge(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  installation(records);
  TfTickets desk;
  for (auto _ : state) {
    desk.findChild<QLineEdit*>("Edit1")->setText(QString::number(middleTicket(records)));
    desk.BitBtn2Click();
  }
}
BENCHMARK(BM_Charge)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

void BM_ChargeFloorSql(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const Installation& inst = installation(records);
  sqlite3* prices = openLikeTheDesk(inst.path("datos/precios.db"));
  sqlite3* sales = openLikeTheDesk(inst.path("datos/TbFacturas.db"));
  sqlite3* journal = openLikeTheDesk(inst.path("datos/diario.db"));
  sqlite3_stmt* pending =
      prepare(journal,
              "INSERT INTO diario (puesto, fecha, hora, tipo, importe, pendiente) VALUES ('1', "
              "'2025-03-14', '09:30:00.000', 0, ?, 1)");
  sqlite3_stmt* sale =
      prepare(sales,
              "INSERT INTO TbFacturas (idc, fechaE, horaE, fechaS, horaS, importe, pagado, fechaP) "
              "VALUES (-1, '2025-03-14', '09:00:00.000', '2025-03-14', '09:30:00.000', ?, 1, "
              "'2025-03-14')");
  sqlite3_stmt* complete =
      prepare(journal, "UPDATE diario SET idFactura = ?, pendiente = 0 WHERE id = ?");
  // In the desk's order: the pending journal row, the sale, the row completed, the exit.
  for (auto _ : state) {
    sqlite3* db = openLikeTheDesk(inst.path("datos/accesos.db"));
    const Money price = floorSearch(db, prices, middleTicket(records));
    sqlite3_bind_int64(pending, 1, price);
    check(sqlite3_step(pending), journal, "journal");
    sqlite3_reset(pending);
    sqlite3_bind_int64(sale, 1, price);
    check(sqlite3_step(sale), sales, "sale");
    sqlite3_reset(sale);
    sqlite3_bind_int64(complete, 1, sqlite3_last_insert_rowid(sales));
    sqlite3_bind_int64(complete, 2, sqlite3_last_insert_rowid(journal));
    check(sqlite3_step(complete), journal, "journal");
    sqlite3_reset(complete);
    sqlite3_stmt* out = prepare(db, "UPDATE accesos SET PuedeSalir = 1 WHERE id = ?");
    sqlite3_bind_int(out, 1, records / 2);
    check(sqlite3_step(out), db, "update");
    sqlite3_finalize(out);
    sqlite3_close(db);
  }
  sqlite3_finalize(pending);
  sqlite3_finalize(sale);
  sqlite3_finalize(complete);
  sqlite3_close(journal);
  sqlite3_close(sales);
  sqlite3_close(prices);
}
BENCHMARK(BM_ChargeFloorSql)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

}  // namespace
