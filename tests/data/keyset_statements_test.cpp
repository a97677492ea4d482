/*
 * Compares the SQL that KeysetStatements builds for walking a table in order with texts written
 * out by hand. The arms are conditions that together cover the rows on one side of a key; each
 * case in kArmCases is rendered by shown() and compared whole, so the order of the arms counts
 * too. The second test covers the parts around them: the view, the ORDER BY and the SELECT. Order
 * columns refer to the columns of vehicles() by position, so the two must change together.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "data/keyset_statements.h"
#include "data/sqlite_dialect.h"

// The keyset texts of a cursor, built from the schema and the order alone: no database.

namespace {

StoredSchema vehicles() {
  StoredSchema s;
  s.table = "vehiculos";
  // The positions matter: ida is 1, idCard 2 and fecha 3 in the order columns below, and idc at 0
  // is the row id.
  for (const char* name : {"idc", "ida", "idCard", "fecha"})
    s.columns << StoredColumn{name, FieldType::Integer};
  s.rowIdColumn = 0;
  return s;
}

// Each holds a column position, whether it descends, and a collation. The default one stands for
// the rowid, which settles ties between equal values.
const OrderColumn kIda{1, false, {}}, kIdCard{2, false, {}}, kFechaDesc{3, true, "ZUL_CI"},
    kRowId{};

// The key has one value for each order column, the rowid included. The first linkCount columns are
// fixed by the master row and appear in no arm.
struct ArmCase {
  const char* what;
  QVector<OrderColumn> order;
  bool unique;
  int linkCount;
  Key key;
  bool backward;
  bool inclusive;
  // Each arm as "condition [bound order columns]", nearest first.
  QStringList expected;
};

// The numbers are positions in the order, not in the schema. In [0,2] the middle value is null and
// needs no binding.
QString shown(const KeysetArm& arm) {
  QStringList bound;
  for (int j : arm.keyValues) bound << QString::number(j);
  return arm.condition + " [" + bound.join(',') + "]";
}

const QVariant kNull;

// Forward past (5, 7, 40) come the later rowids of the same ida and idCard, then the larger
// idCards of ida 5, then the larger idas. Nulls sort first, so going backward adds IS NULL arms,
// because a "<" comparison never matches a null. A descending column turns both round: forward is
// "<" and the nulls come last. Only the arm that reaches the rowid changes with inclusive, here
// from "<" to "<=".
const ArmCase kArmCases[] = {
    {"forward past a full key",
     {kIda, kIdCard, kRowId},
     false,
     0,
     {5, 7, 40},
     false,
     false,
     {R"("ida" = ? AND "idCard" = ? AND rowid > ? [0,1,2])", R"("ida" = ? AND "idCard" > ? [0,1])",
      R"("ida" > ? [0])"}},
    {"backward, at the key",
     {kIda, kIdCard, kRowId},
     false,
     0,
     {5, 7, 40},
     true,
     true,
     {R"("ida" = ? AND "idCard" = ? AND rowid <= ? [0,1,2])", R"("ida" = ? AND "idCard" < ? [0,1])",
      R"("ida" = ? AND "idCard" IS NULL [0])", R"("ida" < ? [0])", R"("ida" IS NULL [])"}},
    {"an empty value sorts first",
     {kIda, kIdCard, kRowId},
     false,
     0,
     {5, kNull, 40},
     false,
     false,
     {R"("ida" = ? AND "idCard" IS NULL AND rowid > ? [0,2])",
      R"("ida" = ? AND "idCard" IS NOT NULL [0])", R"("ida" > ? [0])"}},
    {"a detail walks inside its master's rows",
     {kIda, kIdCard, kRowId},
     false,
     1,
     {5, 7, 40},
     false,
     false,
     {R"("idCard" = ? AND rowid > ? [1,2])", R"("idCard" > ? [1])"}},
    {"a unique index needs no tie arm",
     {kIdCard, kRowId},
     true,
     0,
     {7, 40},
     false,
     false,
     {R"("idCard" > ? [0])"}},
    {"descending in its collation",
     {kFechaDesc, kRowId},
     false,
     0,
     {9, 40},
     false,
     false,
     {R"("fecha" COLLATE ZUL_CI = ? COLLATE ZUL_CI AND rowid > ? [0,1])",
      R"("fecha" COLLATE ZUL_CI < ? COLLATE ZUL_CI [0])", R"("fecha" COLLATE ZUL_CI IS NULL [])"}},
};

TEST(KeysetStatementsTest, ArmsCoverTheRowsPastAKeyInOrder) {
  const SqliteDialect dialect;
  const StoredSchema schema = vehicles();
  for (const ArmCase& c : kArmCases) {
    SCOPED_TRACE(c.what);
    const KeysetStatements statements(dialect, schema, c.order, c.unique, c.linkCount);
    QStringList arms;
    for (const KeysetArm& arm : statements.arms(c.key, c.backward, c.inclusive)) arms << shown(arm);
    EXPECT_EQ(arms.join('\n').toStdString(), c.expected.join('\n').toStdString());
  }
}

TEST(KeysetStatementsTest, TheViewJoinsTheLinkAndTheFilter) {
  const SqliteDialect dialect;
  const StoredSchema schema = vehicles();
  const QVector<OrderColumn> order{kIda, kIdCard, kRowId};
  const KeysetStatements linked(dialect, schema, order, false, 1);
  // The link's value comes before the filter's in the list, as their placeholders do in the text.
  const SqlCondition filter{R"("fecha" >= ?)", {20050301}};
  // Without a master row, or with a null in its key, the detail must be empty: "1 = 0" selects
  // nothing and binds nothing, and the filter is dropped.
  struct Case {
    const char* what;
    bool active;
    QVariantList link;
    QString sql;
    QVariantList values;
  } cases[] = {
      {"master row", true, {5}, R"("ida" = ? AND "fecha" >= ?)", {5, 20050301}},
      {"empty master key", true, {kNull}, "1 = 0", {}},
      {"no master row", false, {}, "1 = 0", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SqlCondition view = linked.view(c.active, c.link, filter);
    EXPECT_EQ(view.sql.toStdString(), c.sql.toStdString());
    EXPECT_EQ(view.values, c.values);
  }
  const KeysetStatements plain(dialect, schema, order, false, 0);
  // With no link columns an inactive master does not matter, and the view has no condition at all.
  EXPECT_EQ(plain.view(false, {}, {}).sql.toStdString(), "");
  // Skips the first order column and reverses the rest, the rowid too, so that ties are also
  // walked backward.
  EXPECT_EQ(plain.orderBy(1, true).toStdString(), R"("idCard" DESC, rowid DESC)");
  EXPECT_EQ(plain.select({"", R"("ida" = ?)"}, plain.orderBy(0, false), true).toStdString(),
            R"(SELECT rowid, "idc", "ida", "idCard", "fecha" FROM "vehiculos" WHERE "ida" = ? )"
            R"(ORDER BY "ida", "idCard", rowid LIMIT ? OFFSET ?)");
}

}  // namespace
