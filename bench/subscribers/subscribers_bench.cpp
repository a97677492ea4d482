// The subscriber file at scale: one key release of the incremental search at 10,000, 100,000 and
// 1,000,000 subscribers beside the same search and position count in hand-written SQL, a cursor
// move and opening the window at 100 and at 100,000 subscribers.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cctype>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/schema.h"
#include "data/table.h"
#include "subscribers/zulg_abonados.h"
#include "support/beside.h"
#include "support/sqlite_floor.h"

namespace {

constexpr int kLarge = 100000;
constexpr int kSmall = 100;
constexpr int kSearchSizes[] = {10000, kLarge, 1000000};

// Surnames placed so that a prefix matches near the start, near the end, or nowhere.
const char* const kEarlyPrefix = "garc";  // row 10: "García Núñez"
const char* const kLatePrefix = "zubi";   // row kLarge - 10: "Zubizarreta"
const char* const kNoPrefix = "qwx";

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
  state.SetLabel(labels[state.range(1)]);
}

// The floor: the same search by hand. The first subscriber in ida order whose surname begins with
// the prefix, read from the surname index over the upper- and lower-case forms of its first two
// letters (the prefixes here are plain ASCII, so LIKE compares them as the desk does); then its
// position, counted as the desk counts it: the rows before it when they are few, else the
// subscribers' count (read once, as the desk keeps it until a write) less the rows from it on.
class SearchFloor final {
 public:
  SearchFloor(const QByteArray& path, const char* prefix)
      : m_db(path.toStdString()), m_prefix(prefix) {
    for (const char first : {char(std::toupper(prefix[0])), char(std::tolower(prefix[0]))})
      for (const char second : {char(std::toupper(prefix[1])), char(std::tolower(prefix[1]))})
        m_starts.push_back({first, second});
    countAll();
  }
  void countAll() {
    sqlite3_stmt* all = m_db.statement("SELECT count(*) FROM abonados");
    m_db.step(all);
    m_total = sqlite3_column_int(all, 0);
  }
  void run() {
    sqlite3_stmt* find = m_db.statement(
        "SELECT ida FROM abonados WHERE (apellidos >= ?1 AND apellidos < ?2 OR apellidos >= ?3 "
        "AND apellidos < ?4 OR apellidos >= ?5 AND apellidos < ?6 OR apellidos >= ?7 AND "
        "apellidos < ?8) AND apellidos LIKE ?9 || '%' ORDER BY ida LIMIT 1");
    int slot = 1;
    for (std::string start : m_starts) {
      sqlite3_bind_text(find, slot++, start.c_str(), 2, SQLITE_TRANSIENT);
      ++start.back();
      sqlite3_bind_text(find, slot++, start.c_str(), 2, SQLITE_TRANSIENT);
    }
    sqlite3_bind_text(find, 9, m_prefix, -1, SQLITE_STATIC);
    m_found = m_db.step(find) ? sqlite3_column_int(find, 0) : 0;
    if (m_found == 0) return;
    m_position = count("SELECT count(*) FROM (SELECT 1 FROM abonados WHERE ida < ? LIMIT 64)");
    if (m_position < 64) return;
    const int fromIt =
        count("SELECT count(*) FROM (SELECT 1 FROM abonados WHERE ida >= ? LIMIT 64)");
    m_position =
        fromIt < 64 ? m_total - fromIt : count("SELECT count(*) FROM abonados WHERE ida < ?");
  }
  int found() const { return m_found; }
  int position() const { return m_position; }

 private:
  int count(const char* sql) {
    sqlite3_stmt* statement = m_db.statement(sql);
    sqlite3_bind_int(statement, 1, m_found);
    m_db.step(statement);
    return sqlite3_column_int(statement, 0);
  }

  RawConnection m_db;
  const char* m_prefix;
  std::vector<std::string> m_starts;
  int m_total = 0;
  int m_found = 0;
  int m_position = -1;
};

void setSearchArgs(benchmark::internal::Benchmark* b) {
  for (const int size : kSearchSizes)
    for (int which = 0; which < 3; ++which) b->Args({size, which});
}

// One key release in the search box with "apellidos" selected, from the first subscriber, so
// that a match moves the cursor, and the grid's position of the row found.
void BM_SearchKeyRelease(benchmark::State& state) {
  const Installation& inst = installation(static_cast<int>(state.range(0)));
  const char* prefix = prefixOf(static_cast<int>(state.range(1)));
  TForm1 form(nullptr);
  form.findChild<QComboBox*>(QStringLiteral("SelIndex"))->setCurrentIndex(1);
  form.findChild<QLineEdit*>(QStringLiteral("Buscador"))->setText(QString::fromLatin1(prefix));
  SearchFloor floor(inst.abonadosPath(), prefix);
  besideAfter(
      state, [&] { form.TbAbonados->first(); },
      [&] {
        form.BuscadorKeyUp();
        benchmark::DoNotOptimize(form.TbAbonados->recNo());
      },
      [&] { floor.run(); });
  const bool moved = form.TbAbonados->fieldByName(QStringLiteral("ida")).asInteger() != 1;
  if ((floor.found() != 0) != moved ||
      (moved && (form.TbAbonados->fieldByName(QStringLiteral("ida")).asInteger() != floor.found() ||
                 form.TbAbonados->recNo() != floor.position())))
    state.SkipWithError("the desk and the floor found different rows");
  setSearchLabel(state);
}
BENCHMARK(BM_SearchKeyRelease)
    ->Apply(setSearchArgs)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The late match's key release after another desk changed a subscriber: the desk sees the write
// and counts its view anew, as the floor does.
void BM_SearchKeyReleaseAfterWrite(benchmark::State& state) {
  const Installation& inst = installation(static_cast<int>(state.range(0)));
  TForm1 form(nullptr);
  form.findChild<QComboBox*>(QStringLiteral("SelIndex"))->setCurrentIndex(1);
  form.findChild<QLineEdit*>(QStringLiteral("Buscador"))->setText(QString::fromLatin1(kLatePrefix));
  SearchFloor floor(inst.abonadosPath(), kLatePrefix);
  RawConnection otherDesk(inst.abonadosPath().toStdString());
  int phone = 0;
  besideAfter(
      state,
      [&] {
        form.TbAbonados->first();
        sqlite3_stmt* write =
            otherDesk.statement("UPDATE abonados SET telefono2 = ? WHERE ida = 500");
        sqlite3_bind_int(write, 1, ++phone);
        otherDesk.step(write);
      },
      [&] {
        form.BuscadorKeyUp();
        benchmark::DoNotOptimize(form.TbAbonados->recNo());
      },
      [&] {
        floor.countAll();
        floor.run();
      });
  if (form.TbAbonados->recNo() != floor.position())
    state.SkipWithError("the desk and the floor found different positions");
}
BENCHMARK(BM_SearchKeyReleaseAfterWrite)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (const int size : kSearchSizes) b->Arg(size);
    })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
