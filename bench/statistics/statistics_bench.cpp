// Statistics at scale, each case beside its floor of hand-written SQLite on the same files in the
// same run: one day's movements per hour over 1,000,000 access records, a year of daily revenue
// over 1,000,000 invoice rows, and the statistics window at 10,000 and 1,000,000 records of each:
// opening on its first page, and with every page shown once.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "platform/clock.h"
#include "statistics/aggregates.h"
#include "statistics/zulg_estadisticas.h"
#include "support/sqlite_floor.h"

namespace {

constexpr int kManyRows = 1000000;
const QDate kFirstDay(2024, 1, 1);
constexpr int kDays = 730;  // two years of movements and payments
const QDate kLastDay = kFirstDay.addDays(kDays - 1);

// The window's today: the last day of the data.
class FixedClock final : public Clock {
 public:
  QDate today() const override { return kLastDay; }
  QTime timeOfDay() const override { return QTime(18, 0); }
};

std::string isoDate(const QDate& day) { return day.toString(Qt::ISODate).toStdString(); }

// A working directory with the access log (made as zul-accesos makes it, with its indexes, which
// the desk and the floors both use), the subscribers and the invoices, filled by hand-written
// SQL: `rows` access records and `rows` invoice rows spread evenly over the days (one access in
// 50 still inside, one invoice in 5 a ticket sale, one in 10 unpaid), and a subscriber for every
// hundredth row.
class Installation final {
 public:
  explicit Installation(int rows) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
    enter();
    createAccessLog();
    for (const TableSchema* schema : {&abonadosSchema(), &facturasSchema()}) {
      Table table(QStringLiteral("datos/%1.db").arg(schema->name));
      applyCreationRule(table, *schema);
    }
    fillAccessLog(rows);
    fillInvoices(rows);
    fillSubscribers(rows / 100);
  }
  void enter() const { QDir::setCurrent(m_dir.path()); }

 private:
  static void fillAccessLog(int rows) {
    RawConnection log("datos/accesos.db");
    log.exec("BEGIN");
    sqlite3_stmt* add = log.statement(
        "INSERT INTO accesos (idCard, fechaE, horaE, fechaS, horaS, PuedeSalir) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    const int perDay = std::max(1, rows / kDays);
    for (int i = 0; i < rows; ++i) {
      const std::string day = isoDate(kFirstDay.addDays(std::min(i / perDay, kDays - 1)));
      const int minute = (i * 7) % (24 * 60 - 90);
      const std::string entry = QTime(minute / 60, minute % 60).toString("HH:mm:ss.zzz").toStdString();
      const int out = minute + 30 + i % 60;
      const std::string exit = QTime(out / 60, out % 60).toString("HH:mm:ss.zzz").toStdString();
      const bool inside = i % 50 == 0;
      sqlite3_reset(add);
      sqlite3_bind_int(add, 1, i * 2 + 1);
      sqlite3_bind_text(add, 2, day.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(add, 3, entry.c_str(), -1, SQLITE_TRANSIENT);
      if (inside) {
        sqlite3_bind_null(add, 4);
        sqlite3_bind_null(add, 5);
      } else {
        sqlite3_bind_text(add, 4, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(add, 5, exit.c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_bind_int(add, 6, inside ? 0 : 1);
      log.step(add);
    }
    log.exec("COMMIT");
  }
  static void fillInvoices(int rows) {
    RawConnection invoices("datos/TbFacturas.db");
    invoices.exec("BEGIN");
    sqlite3_stmt* add = invoices.statement(
        "INSERT INTO TbFacturas (idc, fechaE, fechaS, importe, pagado, fechaP) "
        "VALUES (?1, ?2, ?2, ?3, ?4, ?5)");
    for (int i = 0; i < rows; ++i) {
      const std::string day = isoDate(kFirstDay.addDays(i % kDays));
      const bool paid = i % 10 != 3;
      sqlite3_reset(add);
      sqlite3_bind_int(add, 1, i % 5 == 0 ? -1 : 1 + i % 1000);
      sqlite3_bind_text(add, 2, day.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(add, 3, 10000 + i % 997);
      sqlite3_bind_int(add, 4, paid ? 1 : 0);
      if (paid)
        sqlite3_bind_text(add, 5, day.c_str(), -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(add, 5);
      invoices.step(add);
    }
    invoices.exec("COMMIT");
  }
  static void fillSubscribers(int count) {
    RawConnection subscribers("datos/abonados.db");
    subscribers.exec("BEGIN");
    sqlite3_stmt* add = subscribers.statement(
        "INSERT INTO abonados (nombre, estado, dentro) VALUES ('Nombre', ?, ?)");
    for (int i = 0; i < count; ++i) {
      sqlite3_reset(add);
      sqlite3_bind_int(add, 1, i % 4);
      sqlite3_bind_int(add, 2, i % 3 == 0 ? 1 : 0);
      subscribers.step(add);
    }
    subscribers.exec("COMMIT");
  }

  QTemporaryDir m_dir;
};

const Installation& installation(int rows) {
  static std::map<int, std::unique_ptr<Installation>> made;
  auto& slot = made[rows];
  if (!slot) slot = std::make_unique<Installation>(rows);
  slot->enter();
  installClock(std::make_unique<FixedClock>());
  return *slot;
}

const QDate kChosenDay = kFirstDay.addDays(400);

// --- one day's movements per hour ----------------------------------------------------------

void BM_DayMovements(benchmark::State& state) {
  installation(kManyRows);
  for (auto _ : state) benchmark::DoNotOptimize(movementsOn(kChosenDay));
}
BENCHMARK(BM_DayMovements)->Unit(benchmark::kMillisecond);

// The same two counts per hour; each statement prepared once, as a careful program would.
qint64 movementsFloor(RawConnection& log, const std::string& day) {
  qint64 total = 0;
  for (const char* sql :
       {"SELECT CAST(substr(horaE, 1, 2) AS INTEGER), COUNT(*) FROM accesos WHERE fechaE = ? "
        "GROUP BY 1",
        "SELECT CAST(substr(horaS, 1, 2) AS INTEGER), COUNT(*) FROM accesos WHERE fechaS = ? "
        "GROUP BY 1"}) {
    sqlite3_stmt* perHour = log.statement(sql);
    sqlite3_bind_text(perHour, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    while (log.step(perHour)) total += sqlite3_column_int64(perHour, 1);
  }
  return total;
}

void BM_DayMovementsFloorSql(benchmark::State& state) {
  installation(kManyRows);
  const std::string day = isoDate(kChosenDay);
  for (auto _ : state) {
    RawConnection log("datos/accesos.db");
    benchmark::DoNotOptimize(movementsFloor(log, day));
  }
}
BENCHMARK(BM_DayMovementsFloorSql)->Unit(benchmark::kMillisecond);

// --- a year of daily revenue ---------------------------------------------------------------

const QDate kYearFrom(2024, 6, 1);
const QDate kYearTo = kYearFrom.addYears(1).addDays(-1);

void BM_YearRevenue(benchmark::State& state) {
  installation(kManyRows);
  for (auto _ : state) benchmark::DoNotOptimize(revenueBetween(kYearFrom, kYearTo));
}
BENCHMARK(BM_YearRevenue)->Unit(benchmark::kMillisecond);

qint64 revenueFloor(RawConnection& invoices, const std::string& from, const std::string& to) {
  sqlite3_stmt* perDay = invoices.statement(
      "SELECT fechaP, SUM(CASE WHEN idc = -1 THEN 0 ELSE importe END), SUM(CASE WHEN idc = -1 "
      "THEN importe ELSE 0 END) FROM TbFacturas WHERE fechaP >= ? AND fechaP <= ? GROUP BY "
      "fechaP ORDER BY fechaP");
  sqlite3_bind_text(perDay, 1, from.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(perDay, 2, to.c_str(), -1, SQLITE_TRANSIENT);
  qint64 total = 0;
  while (invoices.step(perDay)) total += sqlite3_column_int64(perDay, 1) + sqlite3_column_int64(perDay, 2);
  return total;
}

void BM_YearRevenueFloorSql(benchmark::State& state) {
  installation(kManyRows);
  for (auto _ : state) {
    RawConnection invoices("datos/TbFacturas.db");
    benchmark::DoNotOptimize(revenueFloor(invoices, isoDate(kYearFrom), isoDate(kYearTo)));
  }
}
BENCHMARK(BM_YearRevenueFloorSql)->Unit(benchmark::kMillisecond);

// --- the window opening on its first page, and every page shown once --------------------------

// The window on screen, its first page filled; with everyPage, each other page shown once after.
void showWindow(bool everyPage) {
  TfEstadisticas window(nullptr);
  window.show();
  if (everyPage)
    for (const char* page : {"TabIngresos", "TabAbonados"})
      window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))
          ->setCurrentWidget(window.findChild<QWidget*>(QLatin1String(page)));
  benchmark::DoNotOptimize(&window);
}

void BM_OpenWindow(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) showWindow(false);
}
BENCHMARK(BM_OpenWindow)->Arg(10000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

// What the first page reads: vehicles inside (tickets and subscribers) and today's movements.
qint64 firstPageFloor(RawConnection& log, RawConnection& subscribers, const std::string& today) {
  qint64 total = 0;
  sqlite3_stmt* inside = log.statement("SELECT COUNT(*) FROM accesos WHERE fechaS IS NULL");
  log.step(inside);
  total += sqlite3_column_int64(inside, 0);
  sqlite3_stmt* marked = subscribers.statement("SELECT COUNT(*) FROM abonados WHERE dentro = 1");
  subscribers.step(marked);
  total += sqlite3_column_int64(marked, 0);
  return total + movementsFloor(log, today);
}

void BM_OpenWindowFloorSql(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  const std::string today = isoDate(kLastDay);
  for (auto _ : state) {
    RawConnection log("datos/accesos.db");
    RawConnection subscribers("datos/abonados.db");
    benchmark::DoNotOptimize(firstPageFloor(log, subscribers, today));
  }
}
BENCHMARK(BM_OpenWindowFloorSql)->Arg(10000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

void BM_OpenWindowEveryPage(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) showWindow(true);
}
BENCHMARK(BM_OpenWindowEveryPage)->Arg(10000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

// Every page's reading: the first page's, the month's revenue, the subscribers by status and the
// unpaid total.
void BM_OpenWindowEveryPageFloorSql(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  const std::string today = isoDate(kLastDay);
  const std::string monthStart = isoDate(QDate(kLastDay.year(), kLastDay.month(), 1));
  for (auto _ : state) {
    RawConnection log("datos/accesos.db");
    RawConnection invoices("datos/TbFacturas.db");
    RawConnection subscribers("datos/abonados.db");
    qint64 total = firstPageFloor(log, subscribers, today);
    total += revenueFloor(invoices, monthStart, today);
    sqlite3_stmt* statuses =
        subscribers.statement("SELECT estado, COUNT(*) FROM abonados GROUP BY 1 ORDER BY 1");
    while (subscribers.step(statuses)) total += sqlite3_column_int64(statuses, 1);
    sqlite3_stmt* unpaid =
        invoices.statement("SELECT COUNT(*), SUM(importe) FROM TbFacturas WHERE pagado = 0");
    invoices.step(unpaid);
    total += sqlite3_column_int64(unpaid, 1);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_OpenWindowEveryPageFloorSql)
    ->Arg(10000)
    ->Arg(kManyRows)
    ->Unit(benchmark::kMillisecond);

}  // namespace
