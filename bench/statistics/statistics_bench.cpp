// Statistics at scale, each case beside its floor of hand-written SQLite on the same files in the
// same run: the vehicles inside now and one day's movements per hour over 1,000,000 access
// records, a year of daily revenue over 1,000,000 invoice rows, and the statistics window at
// 10,000 and 1,000,000 records of each: opening on its first page, and with every page shown once.
// The vehicles inside are counted on logs where one record in 5000 or in 50 has no exit, and on
// one whose gate side never wrote an exit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPieSeries>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QValueAxis>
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
#include "support/revenue_floor.h"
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

// One access record in insideEvery has no exit yet (1: none has one).
constexpr int kInsideEvery = 50;

// A working directory with the access log (made as zul-accesos makes it, with its indexes, which
// the desk and the floors both use), the subscribers and the invoices, filled by hand-written
// SQL: `rows` access records and `rows` invoice rows spread evenly over the days (one access in
// insideEvery still inside, one invoice in 5 a ticket sale, one in 10 unpaid), and a subscriber
// for every hundredth row.
class Installation final {
 public:
  Installation(int rows, int insideEvery) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
    enter();
    createAccessLog();
    for (const TableSchema* schema : {&abonadosSchema(), &facturasSchema()}) {
      Table table(QStringLiteral("datos/%1.db").arg(schema->name));
      applyCreationRule(table, *schema);
    }
    fillAccessLog(rows, insideEvery);
    fillInvoices(rows);
    fillSubscribers(rows / 100);
  }
  void enter() const { QDir::setCurrent(m_dir.path()); }

 private:
  static void fillAccessLog(int rows, int insideEvery) {
    RawConnection log("datos/accesos.db");
    log.exec("BEGIN");
    sqlite3_stmt* add = log.statement(
        "INSERT INTO accesos (idCard, fechaE, horaE, fechaS, horaS, PuedeSalir) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    const int perDay = std::max(1, rows / kDays);
    for (int i = 0; i < rows; ++i) {
      const std::string day = isoDate(kFirstDay.addDays(std::min(i / perDay, kDays - 1)));
      const int minute = (i * 7) % (24 * 60 - 90);
      const std::string entry =
          QTime(minute / 60, minute % 60).toString("HH:mm:ss.zzz").toStdString();
      const int out = minute + 30 + i % 60;
      const std::string exit = QTime(out / 60, out % 60).toString("HH:mm:ss.zzz").toStdString();
      const bool inside = i % insideEvery == 0;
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

const Installation& installation(int rows, int insideEvery = kInsideEvery) {
  static std::map<std::pair<int, int>, std::unique_ptr<Installation>> made;
  auto& slot = made[{rows, insideEvery}];
  if (!slot) slot = std::make_unique<Installation>(rows, insideEvery);
  slot->enter();
  installClock(std::make_unique<FixedClock>());
  return *slot;
}

const QDate kChosenDay = kFirstDay.addDays(400);

qint64 countOf(RawConnection& db, const char* sql) {
  sqlite3_stmt* count = db.statement(sql);
  db.step(count);
  return sqlite3_column_int64(count, 0);
}

// --- the vehicles inside now ------------------------------------------------------------------

void BM_VehiclesInside(benchmark::State& state) {
  installation(kManyRows, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(occupancyNow());
}
BENCHMARK(BM_VehiclesInside)->Arg(5000)->Arg(kInsideEvery)->Arg(1)->Unit(benchmark::kMillisecond);

// The records without exit from the shorter end of iFechaS: those records while they are few,
// else every record less those with an exit while those are few, else those records one by one.
constexpr char kTicketsInside[] =
    "SELECT CASE WHEN e.n < 10000 THEN e.n WHEN (SELECT COUNT(*) FROM (SELECT 1 FROM accesos WHERE "
    "fechaS IS NOT NULL LIMIT 10000)) < 10000 THEN (SELECT COUNT(*) FROM accesos) - (SELECT "
    "COUNT(*) FROM (SELECT 1 FROM accesos WHERE fechaS IS NOT NULL LIMIT 10000)) ELSE (SELECT "
    "COUNT(*) FROM accesos WHERE fechaS IS NULL) END FROM (SELECT COUNT(*) AS n FROM (SELECT 1 "
    "FROM accesos WHERE fechaS IS NULL LIMIT 10000)) AS e";
constexpr char kSubscribersInside[] = "SELECT COUNT(*) FROM abonados WHERE dentro = 1";

void BM_VehiclesInsideFloorSql(benchmark::State& state) {
  installation(kManyRows, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    RawConnection log("datos/accesos.db");
    RawConnection subscribers("datos/abonados.db");
    benchmark::DoNotOptimize(countOf(log, kTicketsInside) +
                             countOf(subscribers, kSubscribersInside));
  }
}
BENCHMARK(BM_VehiclesInsideFloorSql)
    ->Arg(5000)
    ->Arg(kInsideEvery)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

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

void BM_YearRevenueFloorSql(benchmark::State& state) {
  installation(kManyRows);
  for (auto _ : state) benchmark::DoNotOptimize(dayTotalsAtOnce(kYearFrom, kYearTo));
}
BENCHMARK(BM_YearRevenueFloorSql)->Unit(benchmark::kMillisecond);

// --- the window opening on its first page, and every page shown once --------------------------

// The window on screen, its first page filled and painted; with everyPage, each other page shown
// and painted once after.
void showWindow(bool everyPage) {
  TfEstadisticas window(nullptr);
  window.show();
  QApplication::processEvents();
  if (everyPage)
    for (const char* page : {"TabIngresos", "TabAbonados"}) {
      window.findChild<QTabWidget*>(QStringLiteral("PageControl1"))
          ->setCurrentWidget(window.findChild<QWidget*>(QLatin1String(page)));
      QApplication::processEvents();
    }
  benchmark::DoNotOptimize(&window);
}

void BM_OpenWindow(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) showWindow(false);
}
BENCHMARK(BM_OpenWindow)->Arg(10000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

// The floors build the window by hand: a plain dialog with the same three pages, each filled from
// hand-written SQL on connections opened for it, the counts as labels and the numbers as charts.
QChart* barChart(const QStringList& categories,
                 const QList<std::pair<QString, QList<qreal>>>& sets) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  auto* series = new QBarSeries;
  for (const auto& [label, values] : sets) {
    auto* set = new QBarSet(label);
    set->append(values);
    series->append(set);
  }
  chart->addSeries(series);
  auto* x = new QBarCategoryAxis;
  x->append(categories);
  chart->addAxis(x, Qt::AlignBottom);
  series->attachAxis(x);
  auto* y = new QValueAxis;
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(y);
  return chart;
}

QWidget* page(const QStringList& labels, QChart* chart) {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  for (const QString& text : labels) layout->addWidget(new QLabel(text));
  layout->addWidget(new QChartView(chart));
  return widget;
}

// Vehicles inside (tickets and subscribers) and the day's entries and exits per hour.
QWidget* firstPageByHand(RawConnection& log, RawConnection& subscribers, const std::string& day) {
  const qint64 tickets = countOf(log, kTicketsInside);
  const qint64 members = countOf(subscribers, kSubscribersInside);
  QList<std::pair<QString, QList<qreal>>> sets;
  for (const auto& [label, sql] :
       {std::pair{"Entradas",
                  "SELECT CAST(substr(horaE, 1, 2) AS INTEGER), COUNT(*) FROM accesos WHERE fechaE "
                  "= ? GROUP BY 1"},
        std::pair{"Salidas",
                  "SELECT CAST(substr(horaS, 1, 2) AS INTEGER), COUNT(*) FROM accesos WHERE fechaS "
                  "= ? GROUP BY 1"}}) {
    QList<qreal> perHour(24, 0);
    sqlite3_stmt* hours = log.statement(sql);
    sqlite3_bind_text(hours, 1, day.c_str(), -1, SQLITE_TRANSIENT);
    while (log.step(hours)) {
      const int hour = sqlite3_column_int(hours, 0);
      if (hour >= 0 && hour < 24) perHour[hour] = qreal(sqlite3_column_int64(hours, 1));
    }
    sets.append({QLatin1String(label), perHour});
  }
  QStringList hours;
  for (int hour = 0; hour < 24; ++hour) hours << QString::number(hour);
  return page({QStringLiteral("Vehículos dentro: %1").arg(tickets + members),
               QStringLiteral("Tickets sin salida: %1").arg(tickets),
               QStringLiteral("Abonados dentro: %1").arg(members)},
              barChart(hours, sets));
}

// Each day's revenue of the range, subscribers apart from occasional sales.
QWidget* revenuePageByHand(const QDate& from, const QDate& to) {
  QStringList days;
  QList<qreal> subscribers, occasional;
  for (const DayTotals& day : dayTotalsAtOnce(from, to)) {
    days << QString::fromStdString(day.day);
    subscribers << (day.all - day.sales) / 10000.0;
    occasional << day.sales / 10000.0;
  }
  return page({}, barChart(days, {{QStringLiteral("Abonados"), subscribers},
                                  {QStringLiteral("Ocasionales"), occasional}}));
}

// The subscribers by status, and the unpaid invoices' count and total.
QWidget* subscribersPageByHand(RawConnection& subscribers, RawConnection& invoices) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  auto* pie = new QPieSeries;
  sqlite3_stmt* statuses =
      subscribers.statement("SELECT estado, COUNT(*) FROM abonados GROUP BY 1 ORDER BY 1");
  while (subscribers.step(statuses))
    pie->append(QString::number(sqlite3_column_int(statuses, 0)),
                qreal(sqlite3_column_int64(statuses, 1)));
  chart->addSeries(pie);
  sqlite3_stmt* unpaid =
      invoices.statement("SELECT COUNT(*), SUM(importe) FROM TbFacturas WHERE pagado = 0");
  invoices.step(unpaid);
  return page({QStringLiteral("Facturas impagadas: %1").arg(sqlite3_column_int64(unpaid, 0)),
               QStringLiteral("Total impagado: %1").arg(sqlite3_column_int64(unpaid, 1) / 10000.0)},
              chart);
}

// The window by hand on its first page; with everyPage, each other page filled and shown once.
void showWindowByHand(bool everyPage) {
  const std::string today = isoDate(kLastDay);
  RawConnection log("datos/accesos.db");
  RawConnection subscribers("datos/abonados.db");
  QDialog window;
  auto* pages = new QTabWidget(&window);
  pages->addTab(firstPageByHand(log, subscribers, today), QStringLiteral("Ocupación"));
  window.resize(720, 540);
  pages->resize(window.size());
  window.show();
  QApplication::processEvents();
  if (!everyPage) return;
  RawConnection invoices("datos/TbFacturas.db");
  pages->addTab(revenuePageByHand(QDate(kLastDay.year(), kLastDay.month(), 1), kLastDay),
                QStringLiteral("Ingresos"));
  pages->addTab(subscribersPageByHand(subscribers, invoices), QStringLiteral("Abonados"));
  for (int i = 1; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QApplication::processEvents();
  }
}

void BM_OpenWindowFloorSql(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) showWindowByHand(false);
}
BENCHMARK(BM_OpenWindowFloorSql)->Arg(10000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

void BM_OpenWindowEveryPage(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) showWindow(true);
}
BENCHMARK(BM_OpenWindowEveryPage)->Arg(10000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

void BM_OpenWindowEveryPageFloorSql(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) showWindowByHand(true);
}
BENCHMARK(BM_OpenWindowEveryPageFloorSql)
    ->Arg(10000)
    ->Arg(kManyRows)
    ->Unit(benchmark::kMillisecond);

}  // namespace
