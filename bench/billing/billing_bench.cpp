// Billing at scale, each case beside its floor of hand-written SQLite on the same files in the
// same run (the emission in the same iteration, support/beside.h): the monthly emission over
// 10,000 and 100,000 subscribers (half with paid history, some unpaid), "Calcular" over 1,000,000
// invoice rows (beside the same sums read by hand in runs at once, and by one reader in one
// statement), and the billing information opening its unpaid grid at 1,000 and at 1,000,000
// invoice rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "billing/zulg_gfact.h"
#include "billing/zulg_ifact.h"
#include "data/engine.h"
#include "data/schema.h"
#include "data/table.h"
#include "platform/date_edit.h"
#include "platform/location.h"
#include "support/beside.h"
#include "support/revenue_floor.h"
#include "support/sqlite_floor.h"

namespace {

const QStringList kFiles{QStringLiteral("datos/abonados.db"), QStringLiteral("datos/TbFacturas.db"),
                         QStringLiteral("datos/emisiones.db")};

class Folder final : public ProgramLocation {
 public:
  explicit Folder(QString path) : m_path(std::move(path)) {}
  QString executableDirectory() const override { return m_path; }

 private:
  QString m_path;
};

// A working directory with the subscribers and invoices tables, filled by hand-written SQL, the
// emission's record, empty, and a ZUL.INI with the period amounts.
class Installation final {
 public:
  // subscribers: every twentieth in "Baja", half with a paid invoice ending on 1 March 2025,
  // every tenth with an unpaid one. sales: further invoice rows, a fifth of them ticket sales,
  // paid over 2024 and 2025 except every tenth.
  Installation(int subscribers, int sales) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
    QFile ini(QDir(m_dir.path()).filePath(QStringLiteral("ZUL.INI")));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[ZUL_g]\nImporteMensual=30\nImporteBimestral=40\nImporteTrimestral=50\n"
                  "ImporteAnual=60\n") < 0)
      throw std::runtime_error("no ZUL.INI");
    ini.close();
    enter();
    for (const TableSchema* schema : {&abonadosSchema(), &facturasSchema(), &emisionesSchema()}) {
      Table table(QStringLiteral("datos/%1.db").arg(schema->name));
      applyCreationRule(table, *schema);
    }
    fill(subscribers, sales);
    for (const QString& file : kFiles) {
      QFile::remove(file + QStringLiteral(".template"));
      QFile::copy(file, file + QStringLiteral(".template"));
    }
  }
  // The working directory, and the folder of ZUL.INI with the period amounts.
  void enter() const {
    QDir::setCurrent(m_dir.path());
    installProgramLocation(std::make_unique<Folder>(m_dir.path()));
  }
  // The files as they were made, before any run wrote to them.
  void restore() const {
    enter();
    for (const QString& file : kFiles) {
      for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
      QFile::copy(file + QStringLiteral(".template"), file);
    }
  }

 private:
  static void fill(int subscribers, int sales) {
    RawConnection abonados("datos/abonados.db");
    abonados.exec("BEGIN");
    // ?1 reuses the first parameter, so the id also builds both names, and the two later marks are
    // parameters 2 and 3.
    sqlite3_stmt* addSubscriber = abonados.statement(
        "INSERT INTO abonados (ida, nombre, apellidos, estado, fperiodo) "
        "VALUES (?, 'Nombre' || ?1, 'Apellido' || ?1, ?, ?)");
    for (int i = 1; i <= subscribers; ++i) {
      sqlite3_reset(addSubscriber);
      sqlite3_bind_int(addSubscriber, 1, i);
      sqlite3_bind_int(addSubscriber, 2, i % 20 == 0 ? 3 : 0);
      sqlite3_bind_int(addSubscriber, 3, i % 4);
      abonados.step(addSubscriber);
    }
    abonados.exec("COMMIT");
    RawConnection invoices("datos/TbFacturas.db");
    invoices.exec("BEGIN");
    sqlite3_stmt* addInvoice = invoices.statement(
        "INSERT INTO TbFacturas (idc, fechaE, fechaS, importe, pagado, fechaP) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    // A null paidOn makes the row unpaid. sqlite3_reset keeps earlier bindings, so fechaP has to
    // be bound to NULL explicitly or it would carry the previous row's date.
    auto add = [&](int idc, const char* from, const char* to, int importe, const char* paidOn) {
      sqlite3_reset(addInvoice);
      sqlite3_bind_int(addInvoice, 1, idc);
      sqlite3_bind_text(addInvoice, 2, from, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(addInvoice, 3, to, -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(addInvoice, 4, importe);
      sqlite3_bind_int(addInvoice, 5, paidOn ? 1 : 0);
      if (paidOn)
        sqlite3_bind_text(addInvoice, 6, paidOn, -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(addInvoice, 6);
      invoices.step(addInvoice);
    };
    for (int i = 1; i <= subscribers; ++i) {
      // The two conditions never meet, since a number ending in 5 is odd. Of subscribers 1 to 10,
      // the five even ones get a paid invoice, 5 gets an unpaid one, and 1, 3, 7 and 9 get none.
      if (i % 2 == 0) add(i, "2025-02-01", "2025-03-01", 300000, "2025-02-03");
      if (i % 10 == 5) add(i, "2025-02-01", "2025-03-01", 300000, nullptr);
    }
    for (int i = 0; i < sales; ++i) {
      // Ticket sales carry idc -1. The others cycle through the subscribers: with 100 of them, i =
      // 101 gives idc 2. qMax keeps the modulus from being zero.
      const int idc = i % 5 == 0 ? -1 : 1 + i % qMax(1, subscribers);
      // Offsets run from 0 to 729, and 2024 is a leap year, so the last day reached is 30 December
      // 2025.
      const std::string day =
          QDate(2024, 1, 1).addDays(i % 730).toString(Qt::ISODate).toStdString();
      // Rows with i % 10 == 3 stay unpaid. Such an i is never a multiple of 5, so unpaid sales
      // always belong to a subscriber.
      add(idc, day.c_str(), day.c_str(), 10000 + i % 997, i % 10 == 3 ? nullptr : day.c_str());
    }
    invoices.exec("COMMIT");
  }

  QTemporaryDir m_dir;
};

Installation& installation(int subscribers, int sales) {
  static std::map<std::pair<int, int>, std::unique_ptr<Installation>> made;
  // A new key starts as a null pointer. If the constructor throws, the slot stays null and the
  // next request builds again.
  auto& slot = made[{subscribers, sales}];
  if (!slot) slot = std::make_unique<Installation>(subscribers, sales);
  // Entered on every request, because another case may have left a different directory current.
  slot->enter();
  return *slot;
}

// --- The emission -------------------------------------------------------------------------------

// The emission window with March 2025 picked, its tables open, shown as a press of its menu
// button leaves it.
std::unique_ptr<TgFact> emissionWindow() {
  auto window = std::make_unique<TgFact>(nullptr);
  window->show();
  window->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(2);
  window->findChild<QComboBox*>(QStringLiteral("ComboBox2"))->setCurrentIndex(2025 - 2002);
  QApplication::processEvents();
  return window;
}

// The emission of March 2025 by hand-written statements, with the same reads and writes as the
// window's run: the month's record read and started with the highest invoice number, then per
// 1,000 subscribers their suspensions and invoices and the record of how far the run has gone,
// committed subscribers, invoices, record in that order.
void emitByHand() {
  const qint64 amounts[] = {300000, 400000, 500000, 600000};
  const char* const ends[] = {"2025-04-01", "2025-05-01", "2025-06-01", "2026-04-01"};
  RawConnection abonados("datos/abonados.db");
  RawConnection invoices("datos/TbFacturas.db");
  RawConnection record("datos/emisiones.db");
  if (record.step(
          record.statement("SELECT terminada FROM emisiones WHERE anio = 2025 AND mes = 3")))
    throw std::runtime_error("the month's record is there already");
  sqlite3_stmt* lastInvoice = invoices.statement("SELECT max(id) FROM TbFacturas");
  invoices.step(lastInvoice);
  sqlite3_stmt* start = record.statement(
      "INSERT INTO emisiones (anio, mes, ultimoAbonado, ultimaFacturaPrevia, terminada) VALUES "
      "(2025, 3, 0, ?, 0)");
  sqlite3_bind_int64(start, 1, sqlite3_column_int64(lastInvoice, 0));
  record.step(start);
  for (int after = 0;;) {
    for (RawConnection* db : {&abonados, &invoices, &record}) db->exec("BEGIN IMMEDIATE");
    sqlite3_stmt* chunk = abonados.statement(
        "SELECT ida, estado, fperiodo FROM abonados WHERE ida > ? ORDER BY ida LIMIT 1000");
    sqlite3_bind_int(chunk, 1, after);
    std::vector<std::array<int, 3>> rows;
    while (abonados.step(chunk))
      rows.push_back({sqlite3_column_int(chunk, 0), sqlite3_column_int(chunk, 1),
                      sqlite3_column_int(chunk, 2)});
    for (const auto& [ida, estado, fperiodo] : rows) {
      after = ida;
      if (estado != 0) continue;
      sqlite3_stmt* unpaid =
          invoices.statement("SELECT 1 FROM TbFacturas WHERE idc = ? AND pagado = 0 LIMIT 1");
      sqlite3_bind_int(unpaid, 1, ida);
      if (invoices.step(unpaid)) {
        sqlite3_stmt* suspend = abonados.statement("UPDATE abonados SET estado = 2 WHERE ida = ?");
        sqlite3_bind_int(suspend, 1, ida);
        abonados.step(suspend);
        continue;
      }
      sqlite3_stmt* latest = invoices.statement(
          "SELECT fechaS FROM TbFacturas WHERE idc = ? ORDER BY fechaS DESC LIMIT 1");
      sqlite3_bind_int(latest, 1, ida);
      const bool due = !invoices.step(latest) ||
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(latest, 0))) <=
                           "2025-03-01";
      if (!due) continue;
      sqlite3_stmt* add = invoices.statement(
          "INSERT INTO TbFacturas (idc, pagado, fechaE, fechaS, importe) VALUES (?, 0, "
          "'2025-03-01', ?, ?)");
      sqlite3_bind_int(add, 1, ida);
      sqlite3_bind_text(add, 2, ends[fperiodo & 3], -1, SQLITE_STATIC);
      sqlite3_bind_int64(add, 3, amounts[fperiodo & 3]);
      invoices.step(add);
    }
    const bool finished = rows.size() < 1000;
    sqlite3_stmt* progress = record.statement(
        "UPDATE emisiones SET ultimoAbonado = ?, terminada = ? WHERE anio = 2025 AND mes = 3");
    sqlite3_bind_int(progress, 1, after);
    sqlite3_bind_int(progress, 2, finished ? 1 : 0);
    record.step(progress);
    for (RawConnection* db : {&abonados, &invoices, &record}) db->exec("COMMIT");
    if (finished) break;
  }
}

// What a run leaves in the three files, to tell that both sides did the same.
std::string emissionOutcome() {
  std::string outcome;
  const auto add = [&](const char* file, const char* sql) {
    RawConnection db(file);
    sqlite3_stmt* statement = db.statement(sql);
    while (db.step(statement))
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        outcome += std::string(text ? text : "NULL") + '|';
      }
  };
  add("datos/abonados.db", "SELECT count(*), total(estado), total(ida * estado) FROM abonados");
  add("datos/TbFacturas.db",
      "SELECT count(*), max(id), total(idc), total(importe), total(pagado), min(fechaE), "
      "max(fechaS), total(julianday(fechaS)), total(julianday(fechaE)), count(horaE), "
      "count(fechaP) "
      "FROM TbFacturas");
  add("datos/emisiones.db", "SELECT * FROM emisiones");
  return outcome;
}

// The run over every subscriber beside the floor, each from the files as they were made. The
// window's run includes closing it, as the floor closes its connections.
void BM_Emission(benchmark::State& state) {
  const Installation& inst = installation(static_cast<int>(state.range(0)), 0);
  std::unique_ptr<TgFact> window;
  besidePrepared(
      state,
      [&] {
        inst.restore();
        window = emissionWindow();
      },
      [&] {
        window->BitBtn1Click();
        window.reset();
      },
      [&] { inst.restore(); }, emitByHand);
  inst.restore();
  emissionWindow()->BitBtn1Click();
  const std::string byTheWindow = emissionOutcome();
  inst.restore();
  emitByHand();
  if (emissionOutcome() != byTheWindow) state.SkipWithError("the emission and its floor disagree");
}
BENCHMARK(BM_Emission)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// --- The billing information ---------------------------------------------------------------------

constexpr int kManyRows = 1000000;

constexpr const char* kDayTotals =
    "SELECT fechaP, SUM(importe), SUM(CASE WHEN idc = -1 THEN importe END) FROM TbFacturas "
    "WHERE fechaP >= ? AND fechaP <= ? GROUP BY fechaP ORDER BY fechaP";

std::pair<qint64, qint64> totalsOf(const std::vector<DayTotals>& days) {
  qint64 all = 0;
  qint64 sales = 0;
  for (const DayTotals& day : days) {
    all += day.all;
    sales += day.sales;
  }
  return {all, sales};
}

// "Calcular" over the whole of 2025, beside its floor: the same work by hand, the sums per payment
// day in runs of days read at once and both totals shown in two labels.
void BM_Totals(benchmark::State& state) {
  installation(100000, kManyRows);
  TiFact window(nullptr);
  window.findChild<DateEdit*>(QStringLiteral("fdesde"))->setDate(QDate(2025, 1, 1));
  window.findChild<DateEdit*>(QStringLiteral("fhasta"))->setDate(QDate(2025, 12, 31));
  QLabel subscribers;
  QLabel occasional;
  beside(
      state, [&] { window.BitBtn1Click(); },
      [&] {
        const auto [all, sales] = totalsOf(dayTotalsAtOnce(QDate(2025, 1, 1), QDate(2025, 12, 31)));
        subscribers.setText(QString::number(all - sales));
        occasional.setText(QString::number(sales));
      });
}
BENCHMARK(BM_Totals)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same sums per payment day in one statement on one connection, as a single reader gets them.
void BM_TotalsOneReaderSql(benchmark::State& state) {
  installation(100000, kManyRows);
  RawConnection invoices("datos/TbFacturas.db");
  for (auto _ : state) {
    sqlite3_stmt* days = invoices.statement(kDayTotals);
    sqlite3_bind_text(days, 1, "2025-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(days, 2, "2025-12-31", -1, SQLITE_STATIC);
    std::vector<DayTotals> totals;
    while (invoices.step(days))
      totals.push_back({reinterpret_cast<const char*>(sqlite3_column_text(days, 0)),
                        sqlite3_column_int64(days, 1), sqlite3_column_int64(days, 2)});
    benchmark::DoNotOptimize(totalsOf(totals));
  }
}
BENCHMARK(BM_TotalsOneReaderSql)->Unit(benchmark::kMillisecond);

// Building and showing the window with its unpaid grid, as a press of "Facturación" does.
void BM_OpenUnpaidGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  // The larger case asks for the same pair of counts as the totals, so one installation serves
  // both.
  installation(rows == kManyRows ? 100000 : 100, rows);
  for (auto _ : state) {
    TiFact window(nullptr);
    window.show();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenUnpaidGrid)->Arg(1000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

// The floor: the same window built by hand, a plain dialog whose table shows the first screenful
// of unpaid invoices with their two names, read by hand-written SQL on connections opened for it.
void BM_OpenUnpaidGridFloorSql(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  installation(rows == kManyRows ? 100000 : 100, rows);
  for (auto _ : state) {
    RawConnection invoices("datos/TbFacturas.db");
    invoices.exec("ATTACH 'datos/abonados.db' AS s");
    QDialog window;
    QTableWidget grid(0, 6, &window);
    grid.setGeometry(8, 60, 560, 300);
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setHorizontalHeaderLabels(
        {"id", "Desde...", "...Hasta", "importe", "Nombre", "Apellidos"});
    sqlite3_stmt* page = invoices.statement(
        "SELECT f.id, f.fechaE, f.fechaS, f.importe, a.nombre, a.apellidos FROM TbFacturas f "
        "LEFT JOIN s.abonados a ON a.ida = f.idc WHERE f.pagado = 0 ORDER BY f.id LIMIT 30");
    while (invoices.step(page)) {
      const int row = grid.rowCount();
      grid.insertRow(row);
      for (int column = 0; column < 6; ++column) {
        const auto* text = sqlite3_column_text(page, column);
        grid.setItem(row, column,
                     new QTableWidgetItem(QString::fromUtf8(reinterpret_cast<const char*>(text))));
      }
    }
    window.resize(576, 400);
    window.show();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenUnpaidGridFloorSql)->Arg(1000)->Arg(kManyRows)->Unit(benchmark::kMillisecond);

}  // namespace
