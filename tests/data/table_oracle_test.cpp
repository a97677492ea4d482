/*
 * Keeps a plain C++ list of the rows stored through a Table and checks that the cursor gives them
 * in the order worked out from that list. fill and store write random rows and record them in
 * m_rows with the id the table gave; expectedIds filters and sorts the list; expectVisits counts,
 * walks and jumps through the table and compares. The scan test calls configure, open, fill and
 * then expectVisits, and m_rows has to follow every insert, edit and delete or the expected order
 * is wrong. The master and detail test uses the same helpers with one expected list per master
 * row.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <optional>

#include "engine_rows.h"

// The cursor checked against an oracle: random rows with repeated and empty keys, sorted in
// plain C++ by the rules the table layer promises (empty values first in ascending order and
// last in descending order, equal keys in id order, case-insensitive text folded), compared with
// what first/next, last/prior, recNo, moveToRecNo and rowsAt visit, on every engine.

namespace {

struct Rec {
  // Stays 0 until store reads back the number the table assigned; expectedIds needs it to order
  // rows with equal keys.
  int id = 0;
  std::optional<int> grupo;
  std::optional<int> clave;
  std::optional<QString> nombre;
  std::optional<QDate> fecha;
  std::optional<bool> pagado;
};

enum class Col { Grupo, Clave, Nombre, Fecha };

struct OrderKey {
  Col col;
  bool descending;
};

// A case says the same thing twice, once for the table and once for the oracle: order must match
// the index or field names, and passes must accept exactly the rows that filter accepts. A change
// to one side needs the same change to the other.
struct OracleCase {
  const char* name;
  const char* indexName;        // empty: primary order
  const char* indexFieldNames;  // instead of an index name
  std::vector<OrderKey> order;
  const char* filter;  // empty: none
  std::function<bool(const Rec&)> passes;
};

void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

// Case folding as the collation does it for the letters used here; ñ sorts after n.
QString folded(const QString& text) {
  // The tilde sorts after every ASCII letter, so "ñu" becomes "n~u" and lands after "nz" but still
  // before "o". A plain replacement by "n" would make "ñu" equal to "nu".
  return text.toCaseFolded().replace(QStringLiteral("ñ"), QStringLiteral("n~"));
}

template <typename T>
int compareOptional(const std::optional<T>& a, const std::optional<T>& b) {
  if (!a && !b) return 0;
  // An empty value is smaller than any other, which puts it first in ascending order; expectedIds
  // turns the sign round for descending keys and so moves it to the end without a rule of its own.
  if (!a) return -1;
  if (!b) return 1;
  return *a < *b ? -1 : *b < *a ? 1 : 0;
}

int compareOn(Col col, const Rec& a, const Rec& b) {
  switch (col) {
    case Col::Grupo:
      return compareOptional(a.grupo, b.grupo);
    case Col::Clave:
      return compareOptional(a.clave, b.clave);
    case Col::Nombre: {
      auto fold = [](const std::optional<QString>& n) {
        return n ? std::optional<QString>(folded(*n)) : std::nullopt;
      };
      return compareOptional(fold(a.nombre), fold(b.nombre));
    }
    case Col::Fecha:
      return compareOptional(a.fecha, b.fecha);
  }
  return 0;
}

QVector<int> expectedIds(const std::vector<Rec>& rows, const std::vector<OrderKey>& order,
                         const std::function<bool(const Rec&)>& passes) {
  std::vector<Rec> visible;
  // A null passes, as in the cases without a filter, lets each row through.
  for (const Rec& r : rows)
    if (!passes || passes(r)) visible.push_back(r);
  std::sort(visible.begin(), visible.end(), [&](const Rec& a, const Rec& b) {
    for (const OrderKey& key : order) {
      const int c = compareOn(key.col, a, b);
      if (c != 0) return key.descending ? c > 0 : c < 0;
    }
    // Ids ascend even when the keys descend, because this comparison is outside the loop that
    // reverses signs. As ids are unique, no two rows compare equal and the result does not depend
    // on std::sort being stable.
    return a.id < b.id;
  });
  QVector<int> ids;
  for (const Rec& r : visible) ids << r.id;
  return ids;
}

const TableSchema& detalleSchema() {
  // No index starts with clave, which is only the second field of iGrupo, so a case that orders by
  // clave alone has no index that fits it.
  static const TableSchema schema{
      QStringLiteral("detalle"),
      {{"id", FieldType::AutoInc},
       {"grupo", FieldType::Integer},
       {"clave", FieldType::Integer},
       {"nombre", FieldType::Text, 20},
       {"fecha", FieldType::Date},
       {"pagado", FieldType::Boolean}},
      {{"Primary", "id", IndexOptions(IndexOption::Primary) | IndexOption::Unique},
       {"iGrupo", "grupo;clave", {}},
       {"iNombre", "nombre", IndexOption::CaseInsensitive},
       {"iFecha", "fecha", IndexOption::Descending},
       {"iNombreFecha", "nombre;fecha",
        IndexOptions(IndexOption::CaseInsensitive) | IndexOption::Descending}}};
  return schema;
}

const TableSchema& gruposSchema() {
  static const TableSchema schema{
      QStringLiteral("grupos"),
      {{"idg", FieldType::AutoInc}, {"titulo", FieldType::Text, 10}},
      {{"Primary", "idg", IndexOptions(IndexOption::Primary) | IndexOption::Unique}}};
  return schema;
}

// The three spellings of "ana" fold to one key, so their order must come from the ids, while "nu",
// "nz", "ñu" and "o" pin the place of ñ.
const QStringList kNames{"ana", "Ana", "ANA", "ñu", "Ñu", "nu", "nz", "o", "Zoe", "bea", "Bea"};

class OracleFixture : public EngineTableTest {
 protected:
  Rec randomRec(QRandomGenerator& random) {
    Rec r;
    // False once in emptyOneIn draws on average, when bounded gives 0: maybe(6) leaves about one
    // grupo in six empty. The draws share one generator, so adding or reordering them changes the
    // rows of each seed.
    auto maybe = [&](int emptyOneIn) { return random.bounded(emptyOneIn) != 0; };
    // The upper bound is excluded, so the groups are 1 to 4, the ids of the four master rows in
    // DetailFollowsItsMaster.
    if (maybe(6)) r.grupo = int(random.bounded(1, 5));
    if (maybe(5)) r.clave = int(random.bounded(10));
    if (maybe(7)) r.nombre = kNames[random.bounded(int(kNames.size()))];
    // Offsets 0 to 59 run from 1 January to 1 March 2005, which leaves rows on both sides of the
    // February range in the date filter case.
    if (maybe(5)) r.fecha = QDate(2005, 1, 1).addDays(random.bounded(60));
    if (maybe(8)) r.pagado = random.bounded(2) == 1;
    return r;
  }

  // The table must already be in insert or edit. All five fields are written, the empty ones as an
  // invalid QVariant, so that an edit also clears values the row had before. The id is read
  // straight after post, before the cursor can move to another row.
  void store(Table& table, Rec& r) {
    auto set = [&](const char* name, const QVariant& value) {
      table.fieldByName(name).setValue(value);
    };
    set("grupo", r.grupo ? QVariant(*r.grupo) : QVariant());
    set("clave", r.clave ? QVariant(*r.clave) : QVariant());
    set("nombre", r.nombre ? QVariant(*r.nombre) : QVariant());
    set("fecha", r.fecha ? QVariant(*r.fecha) : QVariant());
    set("pagado", r.pagado ? QVariant(*r.pagado) : QVariant());
    table.post();
    r.id = table.fieldByName("id").asInteger();
  }

  void fill(Table& table, int count, QRandomGenerator& random) {
    for (int i = 0; i < count; ++i) {
      Rec r = randomRec(random);
      table.insert();
      store(table, r);
      m_rows.push_back(r);
    }
  }

  // Called before open, so that the rows are added and read with the order and filter already in
  // force.
  static void configure(Table& table, const OracleCase& c) {
    if (*c.indexFieldNames) table.setIndexFieldNames(QString::fromLatin1(c.indexFieldNames));
    if (*c.indexName) table.setIndexName(QString::fromLatin1(c.indexName));
    if (*c.filter) {
      table.setFilter(QString::fromUtf8(c.filter));
      table.setFiltered(true);
    }
  }

  // Every way of visiting the view gives the oracle's order.
  static void expectVisits(Table& table, const QVector<int>& expected, QRandomGenerator& random) {
    SCOPED_TRACE(testing::Message() << expected.size() << " rows expected");
    auto id = [&] { return table.fieldByName("id").asInteger(); };
    // Before the view is counted: counts up to a limit, from its start and past a known position,
    // and rows and moves past its end.
    const int n = int(expected.size());
    const int idColumn = int(table.fieldNames().indexOf("id"));
    // With -1 the cursor is not moved. Otherwise it stands a third of the way in, and the count
    // must still cover the view from its start: with 240 rows and the cursor at 80, a limit of 120
    // gives 120 and a limit of 245 gives 240.
    for (const int at : {-1, n / 3}) {
      for (const int limit : {1, n / 2, n, n + 5}) {
        table.refresh();  // forgets the count and the position
        if (at >= 0) table.moveToRecNo(at);
        EXPECT_EQ(table.recordCountUpTo(limit), qMin(n, limit))
            << "up to " << limit << " from " << at;
      }
    }
    table.refresh();
    QVector<int> tail;
    // Asks for ten rows where at most two are left: with 240 rows it starts at 238, and the block
    // must end there without an error or padding.
    for (const auto& row : table.rowsAt(qMax(0, n - 2), 10)) tail << row[idColumn].toInt();
    EXPECT_EQ(tail, expected.mid(qMax(0, n - 2)));
    table.refresh();
    table.moveToRecNo(n + 3);
    if (n > 0) {
      EXPECT_EQ(id(), expected.last()) << "moveToRecNo past the end";
    }
    QVector<int> forward;
    for (table.first(); !table.eof(); table.next()) {
      // Record numbers start at 0, so the number of the current row equals the count of rows
      // already visited.
      EXPECT_EQ(table.recNo(), forward.size());
      forward << id();
      // Stops a cursor that never reaches eof, which would otherwise hang the run. ASSERT returns
      // only from this function, so the calling test goes on.
      ASSERT_LE(forward.size(), expected.size() + 1) << "walk does not end";
    }
    EXPECT_EQ(forward, expected);
    QVector<int> backward;
    for (table.last(); !table.bof(); table.prior()) {
      backward.prepend(id());
      ASSERT_LE(backward.size(), expected.size() + 1) << "walk does not end";
    }
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(table.recordCount(), expected.size());
    EXPECT_EQ(table.isEmpty(), expected.isEmpty());
    // The probes below draw a position under the row count, which needs at least one row.
    if (expected.isEmpty()) return;
    for (int probe = 0; probe < 6; ++probe) {
      const int from = int(random.bounded(int(expected.size())));
      const int count = int(random.bounded(1, 40));
      QVector<int> block;
      for (const auto& row : table.rowsAt(from, count)) block << row[idColumn].toInt();
      // Near the end both sides are cut alike, as mid also returns only what is left: 30 rows from
      // 230 of 240 are 10.
      EXPECT_EQ(block, expected.mid(from, count)) << "rowsAt(" << from << ", " << count << ")";
      const int target = int(random.bounded(int(expected.size())));
      table.moveToRecNo(target);
      EXPECT_EQ(id(), expected[target]) << "moveToRecNo(" << target << ")";
      // After the refresh the number has to be worked out again for the row the cursor is on, and
      // must come out the same.
      table.refresh();
      EXPECT_EQ(table.recNo(), target);
    }
  }

  std::vector<Rec> m_rows;
};

class OracleTest : public OracleFixture,
                   public testing::WithParamInterface<std::tuple<TestEngine, OracleCase>> {
 protected:
  void SetUp() override {
    OracleFixture::SetUp();
    if (!useEngine(std::get<0>(GetParam()))) GTEST_SKIP() << kNoPgTestServer;
  }
};

TEST_P(OracleTest, CursorVisitsTheRowsOfAFullOrderedScan) {
  const OracleCase& c = std::get<1>(GetParam());
  for (const quint32 seed : {11u, 29u, 83u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    startOver();
    // Has to go with startOver, or the rows of the previous seed would stay in the expected list.
    m_rows.clear();
    QRandomGenerator random(seed);
    auto table = tableOf(detalleSchema());
    configure(*table, c);
    table->open();
    // The rows go in through the open cursor, with the case's order and filter on, so a row may be
    // posted that the view does not show.
    fill(*table, 240, random);
    expectVisits(*table, expectedIds(m_rows, c.order, c.passes), random);

    // Rows added, changed and removed through the cursor: the order still holds.
    fill(*table, 40, random);
    for (int i = 0; i < 30; ++i) {
      const auto at = m_rows.begin() + random.bounded(int(m_rows.size()));
      // The picked row may be hidden by the filter, and locate sees only filtered rows, so the
      // filter is off while the row is sought and changed.
      table->setFiltered(false);
      ASSERT_TRUE(table->locate("id", at->id));
      // Even turns delete and odd turns edit, 15 of each, so 240 + 40 - 15 = 265 rows remain for
      // the second check.
      if (i % 2 == 0) {
        table->deleteRecord();
        m_rows.erase(at);
      } else {
        table->edit();
        Rec changed = randomRec(random);
        changed.id = at->id;
        store(*table, changed);
        *at = changed;
      }
      // On again only for cases that have a filter text; the others never had one.
      table->setFiltered(*c.filter != 0);
    }
    expectVisits(*table, expectedIds(m_rows, c.order, c.passes), random);
    table->close();
  }
}

// Empty values fail each of the filters, also "<>", so the predicates test for a value first or
// compare the optional itself. The text filter respects case although its index does not: "ana"
// and "ANA" pass, "Ana" does not.
const OracleCase kCases[] = {
    {"primary", "", "", {}, "", nullptr},
    {"two fields with empties",
     "iGrupo",
     "",
     {{Col::Grupo, false}, {Col::Clave, false}},
     "",
     nullptr},
    {"case-insensitive text", "iNombre", "", {{Col::Nombre, false}}, "", nullptr},
    {"descending date", "iFecha", "", {{Col::Fecha, true}}, "", nullptr},
    {"descending case-insensitive pair",
     "iNombreFecha",
     "",
     {{Col::Nombre, true}, {Col::Fecha, true}},
     "",
     nullptr},
    {"index by field names",
     "",
     "grupo;clave",
     {{Col::Grupo, false}, {Col::Clave, false}},
     "",
     nullptr},
    {"order without index", "", "clave", {{Col::Clave, false}}, "", nullptr},
    {"filter on boolean",
     "iGrupo",
     "",
     {{Col::Grupo, false}, {Col::Clave, false}},
     "[pagado]=true",
     [](const Rec& r) { return r.pagado == true; }},
    {"filter on integer range",
     "iFecha",
     "",
     {{Col::Fecha, true}},
     "[clave] >= '3' AND [clave] < 8",
     [](const Rec& r) { return r.clave && *r.clave >= 3 && *r.clave < 8; }},
    {"filter on dates",
     "",
     "",
     {},
     "[fecha] >= '01/02/2005' AND [fecha] <= '15/02/2005'",
     [](const Rec& r) {
       // Dates in filter text are written day first: '01/02/2005' is 1 February.
       return r.fecha && *r.fecha >= QDate(2005, 2, 1) && *r.fecha <= QDate(2005, 2, 15);
     }},
    {"filter on text",
     "iNombre",
     "",
     {{Col::Nombre, false}},
     "[nombre] <> 'Ana'",
     [](const Rec& r) { return r.nombre && *r.nombre != "Ana"; }},
};

INSTANTIATE_TEST_SUITE_P(Orders, OracleTest,
                         testing::Combine(testing::ValuesIn(kEngines), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return engineRowName({std::get<0>(info.param), info.index}) + "_" +
                                  testName(std::get<1>(info.param).name);
                         });

class OracleRowTest : public OracleFixture, public testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override {
    OracleFixture::SetUp();
    if (!useEngine(GetParam())) GTEST_SKIP() << kNoPgTestServer;
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, OracleRowTest, testing::ValuesIn(kEngines), engineRowName);

// A detail follows its master's cursor: for every master row, exactly its rows, in index order,
// and a row inserted through the detail takes the master's key.
TEST_P(OracleRowTest, DetailFollowsItsMaster) {
  auto master = openTable(gruposSchema());
  for (const char* title : {"uno", "dos", "tres", "cuatro"}) {
    master->insert();
    master->fieldByName("titulo").setAsString(QString::fromLatin1(title));
    master->post();
  }
  QRandomGenerator random(7);
  {
    // The loader has a scope of its own, so it is gone before the detail opens. It has no master,
    // so its rows take random groups, and those with an empty grupo must appear under no master
    // row.
    auto loader = openTable(detalleSchema());
    fill(*loader, 200, random);
  }
  auto detail = tableOf(detalleSchema());
  // grupo is the first field of this index and is the one tied to the master's idg, which leaves
  // clave to order the rows within a group.
  detail->setIndexName("iGrupo");
  detail->setMasterSource(master.get(), "idg");
  detail->open();
  const std::vector<OrderKey> order{{Col::Grupo, false}, {Col::Clave, false}};
  // The second round checks that the rows added in the first are found when the master comes back
  // to their group.
  for (int round = 0; round < 2; ++round) {
    for (master->first(); !master->eof(); master->next()) {
      const int group = master->fieldByName("idg").asInteger();
      SCOPED_TRACE(testing::Message() << "group " << group << " round " << round);
      expectVisits(*detail,
                   expectedIds(m_rows, order, [&](const Rec& r) { return r.grupo == group; }),
                   random);
      // Only clave is typed. The detail fills grupo itself, and the remaining fields stay empty in
      // the table as in the oracle's copy.
      Rec added;
      added.clave = int(random.bounded(10));
      detail->insert();
      EXPECT_EQ(detail->fieldByName("grupo").asInteger(), group);
      detail->fieldByName("clave").setAsInteger(*added.clave);
      detail->post();
      added.id = detail->fieldByName("id").asInteger();
      added.grupo = group;
      m_rows.push_back(added);
    }
  }
  // A master with no current row shows no detail rows.
  master->insert();
  EXPECT_TRUE(detail->isEmpty());
  EXPECT_EQ(detail->recordCount(), 0);
  // Cancelling puts the master back on a stored row, and the detail must follow without being
  // reopened; each group has rows by now, since both rounds added one.
  master->cancel();
  EXPECT_FALSE(detail->isEmpty());
  master->close();
  EXPECT_EQ(detail->recordCount(), 0);
}

}  // namespace
