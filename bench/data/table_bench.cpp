// The table layer at scale, each case beside its floor: the same work done by hand-written SQLite
// statements on the same file in the same run. Every case reports table_ns and floor_ns per
// operation and their ratio; opening also reports its peak memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "data/schema.h"
#include "data/table.h"
#include "support/beside.h"
#include "support/sqlite_floor.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads every column of the current row, as a cursor does.
std::int64_t readRow(sqlite3_stmt* statement) {
  std::int64_t sum = 0;
  for (int i = 0; i < sqlite3_column_count(statement); ++i) {
    if (sqlite3_column_type(statement, i) == SQLITE_TEXT)
      sum += sqlite3_column_bytes(statement, i);
    else
      sum += sqlite3_column_int64(statement, i);
  }
  return sum;
}

// Surnames of subscribers, none beginning with "zz".
const char* const kSurnames[] = {"García", "GARRIDO", "Núñez", "Ibáñez",  "López", "Martín",
                                 "Pérez",  "Sánchez", "Ruiz",  "Álvarez", "ñoño",  "Díaz"};

// A working directory with the benchmark's tables, made once per run.
class Installation final {
 public:
  static Installation& get() {
    static Installation installation;
    return installation;
  }
  QString path(const char* table) const {
    return m_dir.filePath(QStringLiteral("datos/%1.db").arg(table));
  }

  // Access log of `rows` rows: idCard indexed, clave not.
  QString accesos(int rows) {
    const QString name = QStringLiteral("accesos%1").arg(rows);
    if (!m_made.contains(name)) {
      Table creator(m_dir.filePath(QStringLiteral("datos/%1.db").arg(name)));
      for (const FieldDef& field :
           {FieldDef{"id", FieldType::AutoInc}, FieldDef{"idCard", FieldType::Integer},
            FieldDef{"clave", FieldType::Integer}, FieldDef{"fechaE", FieldType::Date},
            FieldDef{"horaE", FieldType::Time}, FieldDef{"PuedeSalir", FieldType::Boolean}})
        creator.addFieldDef(field);
      creator.addIndexDef({"iCard", "idCard", {}});
      creator.createTable();
      RawConnection raw(creator.fileName().toStdString());
      raw.exec("BEGIN");
      sqlite3_stmt* insert = raw.statement(
          QStringLiteral("INSERT INTO %1 (idCard, clave, fechaE, horaE, PuedeSalir) VALUES "
                         "(?, ?, '2025-03-14', '10:00:00.000', 0)")
              .arg(name)
              .toUtf8()
              .constData());
      for (int i = 0; i < rows; ++i) {
        sqlite3_reset(insert);
        sqlite3_bind_int(insert, 1, i * 2 + 1);
        sqlite3_bind_int(insert, 2, i % 1000);
        check(sqlite3_step(insert), raw.db(), "fill");
      }
      raw.exec("COMMIT");
      m_made << name;
    }
    return m_dir.filePath(QStringLiteral("datos/%1.db").arg(name));
  }

  QString abonados(int rows) {
    const QString file = m_dir.filePath(QStringLiteral("datos/abonados.db"));
    if (!m_made.contains(QStringLiteral("abonados"))) {
      Table creator(file);
      applyCreationRule(creator, abonadosSchema());
      RawConnection raw(file.toStdString());
      raw.exec("BEGIN");
      sqlite3_stmt* insert = raw.statement(
          "INSERT INTO abonados (dni, nombre, apellidos, cp, estado, falta, fperiodo) VALUES "
          "(?, 'Ana', ?, 28001, 0, '2025-03-14', 0)");
      for (int i = 0; i < rows; ++i) {
        sqlite3_reset(insert);
        const std::string dni = std::to_string(10000000 + i);
        const std::string surname =
            std::string(kSurnames[i % std::size(kSurnames)]) + " " + std::to_string(i);
        sqlite3_bind_text(insert, 1, dni.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, surname.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(insert), raw.db(), "fill");
      }
      raw.exec("COMMIT");
      m_made << QStringLiteral("abonados");
    }
    return file;
  }

  // A new, empty invoice table in a folder of its own.
  QString emptyFacturas(int round) {
    const QString folder = QStringLiteral("ronda%1").arg(round);
    QDir(m_dir.path()).mkpath(folder);
    const QString file = m_dir.filePath(folder + QStringLiteral("/TbFacturas.db"));
    QFile::remove(file);
    Table creator(file);
    for (const FieldDef& field : facturasSchema().fields) creator.addFieldDef(field);
    for (const IndexDef& index : facturasSchema().indexes) creator.addIndexDef(index);
    creator.createTable();
    return file;
  }

 private:
  Installation() {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
  }
  QTemporaryDir m_dir;
  QStringList m_made;
};

// Locate by an integer field on the million-row access log, beside the same SELECT by hand.
void locateInteger(benchmark::State& state, const char* field, const std::function<int()>& value) {
  const QString file = Installation::get().accesos(1000000);
  Table table(file);
  table.open();
  RawConnection raw(file.toStdString());
  const QByteArray floorSql =
      QStringLiteral("SELECT rowid, * FROM accesos1000000 WHERE %1 = ? ORDER BY rowid LIMIT 1")
          .arg(QLatin1String(field))
          .toUtf8();
  int target = 0;
  std::int64_t sink = 0;
  beside(
      state,
      [&] {
        target = value();
        sink += table.locate(QLatin1String(field), target);
      },
      [&] {
        sqlite3_stmt* s = raw.statement(floorSql.constData());
        sqlite3_bind_int(s, 1, target);
        while (sqlite3_step(s) == SQLITE_ROW) sink += readRow(s);
        sqlite3_reset(s);
      });
  benchmark::DoNotOptimize(sink);
}

void LocateIndexedInteger(benchmark::State& state) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> row(0, 999999);
  locateInteger(state, "idCard", [&] { return row(random) * 2 + 1; });
}
BENCHMARK(LocateIndexedInteger)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A value in no row of a field without index: the whole table is read.
void LocateIntegerWithoutIndex(benchmark::State& state) {
  locateInteger(state, "clave", [] { return 5000; });
}
BENCHMARK(LocateIntegerWithoutIndex)->UseManualTime()->Unit(benchmark::kMillisecond);

// first, then next to the end. The floor steps the same keyset statement row by row; the scan
// counter is a single streaming SELECT, which no cursor that re-reads can match.
void FirstNext(benchmark::State& state) {
  const QString file = Installation::get().accesos(100000);
  Table table(file);
  table.open();
  RawConnection raw(file.toStdString());
  std::int64_t sink = 0;
  double scanNs = 0;
  beside(
      state,
      [&] {
        int rows = 0;
        for (table.first(); !table.eof(); table.next()) ++rows;
        if (rows != 100000) throw std::runtime_error("rows missing");
      },
      [&] {
        sqlite3_stmt* first =
            raw.statement("SELECT rowid, * FROM accesos100000 ORDER BY rowid LIMIT 1");
        sqlite3_step(first);
        std::int64_t key = sqlite3_column_int64(first, 0);
        sink += readRow(first);
        sqlite3_reset(first);
        sqlite3_stmt* next = raw.statement(
            "SELECT rowid, * FROM accesos100000 WHERE rowid > ? ORDER BY rowid LIMIT 1");
        for (;;) {
          sqlite3_bind_int64(next, 1, key);
          if (sqlite3_step(next) != SQLITE_ROW) break;
          key = sqlite3_column_int64(next, 0);
          sink += readRow(next);
          sqlite3_reset(next);
        }
        sqlite3_reset(next);
        const auto t0 = Clock::now();
        sqlite3_stmt* scan = raw.statement("SELECT rowid, * FROM accesos100000 ORDER BY rowid");
        while (sqlite3_step(scan) == SQLITE_ROW) sink += readRow(scan);
        sqlite3_reset(scan);
        scanNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
      },
      100000);
  state.counters["scan_ns"] = scanNs / state.iterations() / 100000;
  // The scan ran inside the floor's time: take it out again.
  state.counters["floor_ns"] = state.counters["floor_ns"] - state.counters["scan_ns"];
  state.counters["ratio"] = state.counters["table_ns"] / state.counters["floor_ns"];
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(FirstNext)->UseManualTime()->Unit(benchmark::kMillisecond);

// The incremental search of the subscriber file: a case-insensitive prefix that matches nobody,
// so every subscriber is read. The floor uses SQLite's own LIKE, which folds only ASCII letters.
void PrefixLocateIgnoringCase(benchmark::State& state) {
  const QString file = Installation::get().abonados(100000);
  Table table(file);
  table.open();
  RawConnection raw(file.toStdString());
  std::int64_t sink = 0;
  beside(
      state,
      [&] {
        benchmark::DoNotOptimize(table.locate("apellidos", "zz", {true, true}));
      },
      [&] {
        sqlite3_stmt* s = raw.statement(
            "SELECT rowid, * FROM abonados WHERE apellidos LIKE ? ORDER BY rowid LIMIT 1");
        sqlite3_bind_text(s, 1, "zz%", -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) sink += readRow(s);
        sqlite3_reset(s);
      });
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(PrefixLocateIgnoringCase)->UseManualTime()->Unit(benchmark::kMillisecond);

// 10,000 invoices, each inserted and posted on its own as the desk does; the floor commits each
// row with one prepared INSERT.
void InsertPost(benchmark::State& state) {
  int round = 0;
  std::int64_t sink = 0;
  double tableNs = 0;
  double floorNs = 0;
  for (auto _ : state) {
    const QString tableFile = Installation::get().emptyFacturas(round++);
    const QString floorFile = Installation::get().emptyFacturas(round++);
    Table table(tableFile);
    table.open();
    const auto t0 = Clock::now();
    for (int i = 0; i < 10000; ++i) {
      table.insert();
      table.fieldByName("idc").setAsInteger(i);
      table.fieldByName("fechaE").setAsDateTime(45730);
      table.fieldByName("importe").setAsMoney(305000);
      table.fieldByName("pagado").setAsBoolean(false);
      table.post();
      sink += table.fieldByName("id").asInteger();
    }
    const auto t1 = Clock::now();
    {
      RawConnection raw(floorFile.toStdString());
      for (int i = 0; i < 10000; ++i) {
        sqlite3_stmt* s = raw.statement(
            "INSERT INTO TbFacturas (idc, fechaE, importe, pagado) VALUES (?, '2025-03-14', "
            "305000, 0)");
        sqlite3_bind_int(s, 1, i);
        check(sqlite3_step(s), raw.db(), "insert");
        sink += sqlite3_last_insert_rowid(raw.db());
      }
    }
    const auto t2 = Clock::now();
    tableNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    floorNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["table_ns"] = tableNs / state.iterations() / 10000;
  state.counters["floor_ns"] = floorNs / state.iterations() / 10000;
  state.counters["ratio"] = tableNs / floorNs;
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(InsertPost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A line of /proc/self/status in KiB: VmHWM (peak resident memory since the last reset), VmRSS.
long statusKib(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

// Growth of the peak resident memory of a new run of this program that opens the table and
// walks its first 1,000 rows (or does the same by hand-written statements): freed memory of
// this process would hide it.
long peakInFreshProcess(const char* mode, const QString& file) {
  QProcess run;
  run.start(QStringLiteral("/proc/self/exe"), {QString::fromLatin1(mode), file});
  if (!run.waitForFinished(60000) || run.exitCode() != 0) throw std::runtime_error("peak run");
  return run.readAllStandardOutput().trimmed().toLong();
}

int measurePeak(const std::string& mode, const QString& file) {
  const long base = statusKib("VmRSS:");
  std::ofstream("/proc/self/clear_refs") << "5";
  std::int64_t sink = 0;
  if (mode == "--open-peak") {
    Table table(file);
    table.open();
    for (int i = 0; i < 1000 && !table.eof(); ++i) table.next();
    sink += table.fieldByName("id").asInteger();
  } else {
    RawConnection raw(file.toStdString());
    raw.exec("PRAGMA journal_mode=WAL");
    sqlite3_stmt* s =
        raw.statement(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid LIMIT 1000")
                          .arg(QFileInfo(file).completeBaseName())
                          .toUtf8()
                          .constData());
    while (sqlite3_step(s) == SQLITE_ROW) sink += readRow(s);
  }
  std::printf("%ld\n", statusKib("VmHWM:") - base + (sink < 0 ? 1 : 0));
  return 0;
}

// Opening a table (the cursor on its first row) and closing it; the floor opens the file and
// reads the first row. The memory counter is the peak growth while open and walking 1,000 rows.
void Open(benchmark::State& state) {
  const int rows = int(state.range(0));
  const QString file = Installation::get().accesos(rows);
  const QByteArray first =
      QStringLiteral("SELECT rowid, * FROM accesos%1 ORDER BY rowid LIMIT 1").arg(rows).toUtf8();
  std::int64_t sink = 0;
  beside(
      state,
      [&] {
        Table table(file);
        table.open();
        sink += table.fieldByName("idCard").asInteger();
      },
      [&] {
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db,
              "open");
        sqlite3_busy_timeout(db, 8000);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        check(sqlite3_prepare_v2(db, first.constData(), -1, &s, nullptr), db, "prepare");
        if (sqlite3_step(s) == SQLITE_ROW) sink += readRow(s);
        sqlite3_finalize(s);
        sqlite3_close(db);
      });
  state.counters["peak_kib"] = double(peakInFreshProcess("--open-peak", file));
  state.counters["floor_peak_kib"] = double(peakInFreshProcess("--open-peak-floor", file));
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(Open)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && std::string(argv[1]).rfind("--open-peak", 0) == 0)
    return measurePeak(argv[1], QString::fromLocal8Bit(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
