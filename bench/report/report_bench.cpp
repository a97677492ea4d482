// The subscriber list report at scale: laying out 10,000 and 100,000 subscribers with two vehicles
// each, beside reading the same rows with hand-written SQL (the floor), with the peak memory of
// each; the preview's first page and its count of every page; the whole list painted into a PDF
// file; and, for comparison, the toolkit's own preview widget, which records every page.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "data/schema.h"
#include "data/table.h"
#include "report/report_preview.h"
#include "report/report_printing.h"
#include "subscribers/zulg_qrLabonados.h"
#include "support/sqlite_floor.h"

namespace {

constexpr int kVehiclesEach = 2;

void bindText(sqlite3_stmt* statement, int column, const QByteArray& text) {
  sqlite3_bind_text(statement, column, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// A working directory whose datos/ holds the subscribers and their vehicles, the vehicles with a
// card and without one in turn.
class Installation final {
 public:
  explicit Installation(int subscribers) : m_subscribers(subscribers) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
    enter();
    for (const TableSchema* schema : {&abonadosSchema(), &vehiculosSchema()}) {
      Table table(QStringLiteral("datos/%1.db").arg(schema->name));
      applyCreationRule(table, *schema);
    }
    fillSubscribers();
    fillVehicles();
  }
  QByteArray path(const char* file) const { return QDir(m_dir.path()).filePath(file).toUtf8(); }
  void enter() const { QDir::setCurrent(m_dir.path()); }

 private:
  template <class Bind>
  void fill(const char* file, const char* sql, int rows, Bind bind) const {
    sqlite3* db = nullptr;
    check(sqlite3_open(path(file).constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = prepare(db, sql);
    for (int i = 1; i <= rows; ++i) {
      bind(insert, i);
      check(sqlite3_step(insert), db, "insert");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
  }

  void fillSubscribers() const {
    fill("datos/abonados.db",
         "INSERT INTO abonados (dni, nombre, apellidos, telefono1, telefono2, estado, fperiodo) "
         "VALUES (?, ?, ?, ?, ?, 0, 0)",
         m_subscribers, [](sqlite3_stmt* insert, int i) {
           bindText(insert, 1, QByteArray::number(10000000 + i) + 'Z');
           bindText(insert, 2, "Nombre" + QByteArray::number(i % 997));
           bindText(insert, 3, "Apellido" + QByteArray::number(i) + " Segundo");
           bindText(insert, 4, QByteArray::number(600000000 + i));
           bindText(insert, 5, QByteArray::number(910000000 + i));
         });
  }

  void fillVehicles() const {
    fill("datos/vehiculos.db",
         "INSERT INTO vehiculos (ida, idCard, matricula, color, modelo, idplaza) "
         "VALUES (?, ?, ?, 'gris', 'Seat Ibiza', ?)",
         m_subscribers * kVehiclesEach, [](sqlite3_stmt* insert, int i) {
           sqlite3_bind_int(insert, 1, (i + 1) / kVehiclesEach);
           if (i % 2)
             sqlite3_bind_null(insert, 2);
           else
             sqlite3_bind_int(insert, 2, i * 64);
           bindText(insert, 3, QByteArray::number(1000 + i % 9000) + "BCD");
           bindText(insert, 4, "P" + QByteArray::number(i % 500));
         });
  }

  int m_subscribers;
  QTemporaryDir m_dir;
};

// The installation of the case's size (its argument), made once, as the working directory.
const Installation& installation(const benchmark::State& state) {
  static std::map<int, std::unique_ptr<Installation>> made;
  std::unique_ptr<Installation>& inst = made[int(state.range(0))];
  if (!inst) inst = std::make_unique<Installation>(int(state.range(0)));
  inst->enter();
  return *inst;
}

void sizes(benchmark::internal::Benchmark* bench) { bench->Arg(10000)->Arg(100000); }

// Resident memory (VmRSS) or its peak since the last reset (VmHWM), from /proc/self/status.
double memoryMiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return 0;
}

// Starts a case's peak (Linux: clear_refs 5 sets VmHWM to the present VmRSS) and notes where the
// case starts from, since memory freed by an earlier case may stay with the process.
void resetPeakMemory(benchmark::State& state) {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  if (refs.open(QIODevice::WriteOnly)) refs.write("5");
  state.counters["start_MiB"] = memoryMiB("VmRSS:");
}

double peakMemoryMiB() { return memoryMiB("VmHWM:"); }

// The layout of the whole report, as the preview and the printer get it page by page.
void BM_LayOutReport(benchmark::State& state) {
  installation(state);
  resetPeakMemory(state);
  int pages = 0;
  for (auto _ : state) {
    TqrLAbonados report(nullptr);
    pages = report.report().layOut([](const ReportPage& page) { benchmark::DoNotOptimize(&page); });
  }
  state.counters["pages"] = pages;
  state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_LayOutReport)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: every subscriber in ida order and their vehicles in idCard order, read as the texts
// the report prints, one prepared statement for the vehicles of each subscriber.
void BM_ReadRowsFloorSql(benchmark::State& state) {
  const Installation& inst = installation(state);
  resetPeakMemory(state);
  sqlite3* subscribersDb = nullptr;
  sqlite3* vehiclesDb = nullptr;
  check(sqlite3_open_v2(inst.path("datos/abonados.db").constData(), &subscribersDb,
                        SQLITE_OPEN_READONLY, nullptr),
        subscribersDb, "open");
  check(sqlite3_open_v2(inst.path("datos/vehiculos.db").constData(), &vehiclesDb,
                        SQLITE_OPEN_READONLY, nullptr),
        vehiclesDb, "open");
  sqlite3_stmt* subscribers =
      prepare(subscribersDb,
              "SELECT ida, dni, nombre, apellidos, telefono1, telefono2 FROM abonados "
              "ORDER BY ida");
  sqlite3_stmt* vehicles =
      prepare(vehiclesDb,
              "SELECT idCard, matricula, color, modelo, idplaza FROM vehiculos "
              "WHERE ida = ? ORDER BY idCard, idc");
  const auto readTexts = [](sqlite3_stmt* row, int columns) {
    QStringList texts;
    for (int c = 0; c < columns; ++c)
      texts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, c)));
    benchmark::DoNotOptimize(texts);
  };
  for (auto _ : state) {
    while (sqlite3_step(subscribers) == SQLITE_ROW) {
      readTexts(subscribers, 6);
      sqlite3_bind_int(vehicles, 1, sqlite3_column_int(subscribers, 0));
      while (sqlite3_step(vehicles) == SQLITE_ROW) readTexts(vehicles, 5);
      sqlite3_reset(vehicles);
    }
    sqlite3_reset(subscribers);
  }
  sqlite3_finalize(subscribers);
  sqlite3_finalize(vehicles);
  sqlite3_close(subscribersDb);
  sqlite3_close(vehiclesDb);
  state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_ReadRowsFloorSql)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview window of "Impr." built and shown, then `browse` run on it.
template <class Browse>
void previewCase(benchmark::State& state, Browse browse) {
  installation(state);
  resetPeakMemory(state);
  for (auto _ : state) {
    TqrLAbonados report(nullptr);
    report.report().openData();
    ReportPreview preview(report.report(), nullptr);
    preview.show();
    browse(preview);
    benchmark::DoNotOptimize(preview.pagePicture().constBits());
  }
  state.counters["peak_MiB"] = peakMemoryMiB();
}

// The first page as the user first sees it; the pages after it are still being found.
void BM_PreviewFirstPage(benchmark::State& state) {
  // The first search for further pages comes after.
  previewCase(state, [](ReportPreview&) { QCoreApplication::processEvents(); });
}
BENCHMARK(BM_PreviewFirstPage)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every page found, then the last shown: memory stays that of one page.
void BM_PreviewLastPage(benchmark::State& state) {
  int pages = 0;
  previewCase(state, [&pages](ReportPreview& preview) {
    pages = preview.pageCount();
    preview.showPage(pages);
  });
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewLastPage)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole report painted page by page into a PDF file: memory stays that of one page.
void BM_ExportPdf(benchmark::State& state) {
  installation(state);
  resetPeakMemory(state);
  qint64 bytes = 0;
  for (auto _ : state) {
    TqrLAbonados report(nullptr);
    if (!exportPdf(report.report(), QStringLiteral("listado.pdf"))) state.SkipWithError("no PDF");
    bytes = QFile(QStringLiteral("listado.pdf")).size();
  }
  state.counters["pdf_MiB"] = double(bytes) / (1024 * 1024);
  state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_ExportPdf)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

// For comparison: the toolkit's preview widget lays out and records every page as a picture before
// it shows the first, and keeps them all.
void BM_ToolkitPreviewAllPages(benchmark::State& state) {
  installation(state);
  resetPeakMemory(state);
  int pages = 0;
  for (auto _ : state) {
    TqrLAbonados report(nullptr);
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, report.report());
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* target) { printReport(report.report(), *target); });
    preview.updatePreview();
    pages = preview.pageCount();
  }
  state.counters["pages"] = pages;
  state.counters["peak_MiB"] = peakMemoryMiB();
}
BENCHMARK(BM_ToolkitPreviewAllPages)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
