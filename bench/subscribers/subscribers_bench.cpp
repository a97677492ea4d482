// The subscriber file at scale: one key release of the incremental search over 100,000
// subscribers beside the same search in hand-written SQL, a cursor move and opening the window at
// 100 and at 100,000 subscribers.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>

#include "data/schema.h"
#include "data/table.h"
#include "subscribers/zulg_abonados.h"
#include "support/floor_sql.h"

namespace {

constexpr int kLarge = 100000;
constexpr int kSmall = 100;

// Surnames placed so that a prefix matches near the start, near the end, or nowhere.
const char* const kEarlyPrefix = "garc";  // row 10: "García Núñez"
const char* const kLatePrefix = "zubi";   // row kLarge - 10: "Zubizarreta"
const char* const kNoPrefix = "qwx";

using floorsql::check;
using floorsql::prepare;

// A working directory whose datos/ holds the window's tables and `subscribers` rows.
class Installation final {
 public:
  explicit Installation(int subscribers) {
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkdir(QStringLiteral("datos")))
      throw std::runtime_error("no temporary folder");
    enter();
    const std::pair<const char*, const TableSchema& (*)()> tables[] = {
        {"datos/abonados.db", abonadosSchema},
        {"datos/vehiculos.db", vehiculosSchema},
        {"datos/cards.db", cardsSchema},
        {"datos/TbFacturas.db", facturasSchema},
        {"datos/tabonados.db", tabonadosSchema}};
    for (const auto& [file, schema] : tables) {
      Table table{QLatin1String(file)};
      applyCreationRule(table, schema());
    }
    fill(subscribers);
  }
  void enter() const { QDir::setCurrent(m_dir.path()); }
  QByteArray abonadosPath() const {
    return QDir(m_dir.path()).filePath("datos/abonados.db").toUtf8();
  }

 private:
  void fill(int subscribers) const {
    sqlite3* db = nullptr;
    check(sqlite3_open(abonadosPath().constData(), &db), db, "open");
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = prepare(db,
                                   "INSERT INTO abonados (dni, nombre, apellidos, telefono1, "
                                   "estado, fperiodo) VALUES (?, ?, ?, ?, 0, 0)");
    for (int i = 1; i <= subscribers; ++i) {
      const QByteArray dni = QByteArray::number(10000000 + i);
      const QByteArray surname = i == 10                 ? QByteArray("García Núñez")
                                 : i == subscribers - 10 ? QByteArray("Zubizarreta")
                                                         : "Apellido" + QByteArray::number(i);
      const QByteArray name = "Nombre" + QByteArray::number(i % 997);
      const QByteArray phone = QByteArray::number(600000000 + i);
      sqlite3_bind_text(insert, 1, dni.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, name.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 3, surname.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 4, phone.constData(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(insert), db, "insert");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
  }

  QTemporaryDir m_dir;
};

Installation& installation(int subscribers) {
  static std::map<int, std::unique_ptr<Installation>> made;
  auto& slot = made[subscribers];
  if (!slot) slot = std::make_unique<Installation>(subscribers);
  slot->enter();
  return *slot;
}

const char* prefixOf(int which) {
  const char* const prefixes[] = {kEarlyPrefix, kLatePrefix, kNoPrefix};
  return prefixes[which];
}

void setSearchLabel(benchmark::State& state) {
  const char* const labels[] = {"early match", "late match", "no match"};
  state.SetLabel(labels[state.range(0)]);
}

// One key release in the search box with "apellidos" selected.
void BM_SearchKeyRelease(benchmark::State& state) {
  installation(kLarge);
  TForm1 form(nullptr);
  form.findChild<QComboBox*>(QStringLiteral("SelIndex"))->setCurrentIndex(1);
  form.findChild<QLineEdit*>(QStringLiteral("Buscador"))
      ->setText(QString::fromLatin1(prefixOf(static_cast<int>(state.range(0)))));
  for (auto _ : state) {
    // Each release starts from the first subscriber, so that the match moves the cursor.
    state.PauseTiming();
    form.TbAbonados->first();
    state.ResumeTiming();
    form.BuscadorKeyUp();
    benchmark::DoNotOptimize(form.TbAbonados->recNo());
  }
  setSearchLabel(state);
}
BENCHMARK(BM_SearchKeyRelease)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The floor: the first subscriber in ida order whose surname begins with the prefix, any case.
void BM_SearchFloorSql(benchmark::State& state) {
  const Installation& inst = installation(kLarge);
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(inst.abonadosPath().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db,
        "open");
  sqlite3_stmt* find =
      prepare(db, "SELECT * FROM abonados WHERE apellidos LIKE ? || '%' ORDER BY ida LIMIT 1");
  const char* prefix = prefixOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    sqlite3_bind_text(find, 1, prefix, -1, SQLITE_STATIC);
    benchmark::DoNotOptimize(sqlite3_step(find));
    sqlite3_reset(find);
  }
  sqlite3_finalize(find);
  sqlite3_close(db);
  setSearchLabel(state);
}
BENCHMARK(BM_SearchFloorSql)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A step to the next subscriber and back, in the shown window, from the middle of the file: the
// same at 100 and at 100,000 subscribers when a move costs nothing that grows with the file.
void BM_NextAndBack(benchmark::State& state) {
  const int subscribers = static_cast<int>(state.range(0));
  installation(subscribers);
  TForm1 form(nullptr);
  form.show();
  QApplication::processEvents();
  form.TbAbonados->moveToRecNo(subscribers / 2);
  for (auto _ : state) {
    form.TbAbonados->next();
    form.TbAbonados->prior();
  }
  if (form.TbAbonados->recNo() != subscribers / 2) state.SkipWithError("the cursor moved away");
}
BENCHMARK(BM_NextAndBack)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

// Building, showing and closing the window, as every press of the menu button does.
void BM_OpenWindow(benchmark::State& state) {
  installation(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TForm1 form(nullptr);
    form.show();
    QApplication::processEvents();
    form.close();
  }
}
BENCHMARK(BM_OpenWindow)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return floorsql::runWindowBenchmarks(argc, argv); }
