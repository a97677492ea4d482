// Grouped counts and exact sums over table files, checked against rows written through the
// cursor: hour boundaries, empty keys and times, conditional sums, an empty selection, and the
// errors that name the field.
#include "data/grouped_query.h"

#include <functional>

#include "engine_rows.h"

namespace {

// One row for addInvoices. importe is given in raw Money units, so a plain 1 is a ten-thousandth
// and 30 * kMoneyScale is thirty whole units.
struct InvoiceRow {
  int idc;
  const char* paidOn;  // "" for an empty date
  const char* horaS;   // "" for an empty time
  Money importe;
};

class GroupedQueryTest : public EngineTableTest {
 protected:
  // Opens the table through its schema, which creates the file when it is absent. An empty list
  // therefore still leaves an empty table, and a second call in one test adds to the rows of the
  // first.
  void addInvoices(const QList<InvoiceRow>& rows) {
    auto invoices = openTable(facturasSchema());
    for (const InvoiceRow& row : rows) {
      invoices->append();
      invoices->fieldByName(QStringLiteral("idc")).setAsInteger(row.idc);
      invoices->fieldByName(QStringLiteral("fechaP")).setAsString(QLatin1String(row.paidOn));
      invoices->fieldByName(QStringLiteral("horaS")).setAsString(QLatin1String(row.horaS));
      invoices->fieldByName(QStringLiteral("importe")).setAsMoney(row.importe);
      invoices->post();
    }
  }
  // Names the same file that addInvoices writes, with no filter, grouping or sum set yet.
  static GroupedQuery invoices() { return GroupedQuery(QStringLiteral("datos/TbFacturas.db")); }
};

// The groups on every engine; the errors below are the same text on both, checked on SQLite.
class GroupedQueryRowTest : public GroupedQueryTest,
                            public testing::WithParamInterface<TestEngine> {
 protected:
  // The base fixture is set up first, then the engine is chosen. A skip here keeps the test body
  // from running, so a machine without a PostgreSQL server still passes the SQLite rows.
  void SetUp() override {
    GroupedQueryTest::SetUp();
    if (!useEngine(GetParam())) GTEST_SKIP() << kNoPgTestServer;
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, GroupedQueryRowTest, testing::ValuesIn(kEngines), engineRowName);

TEST_P(GroupedQueryRowTest, CountsPerHourSplitAtTheHourAndReadAnEmptyTimeAsMidnight) {
  // 09:59:59 and 10:00:00 lie on either side of an hour boundary. The last row falls on another
  // day, and would raise hour 10 from 2 to 3 if the filter were ignored.
  addInvoices({{1, "14/03/2025", "09:59:59", 1},
               {1, "14/03/2025", "10:00:00", 1},
               {1, "14/03/2025", "10:59:00", 1},
               {1, "14/03/2025", "23:59:59", 1},
               {1, "14/03/2025", "00:00:00", 1},
               {1, "14/03/2025", "", 1},
               {1, "15/03/2025", "10:30:00", 1}});
  GroupedQuery query = invoices();
  query.setFilter(QStringLiteral("[fechaP] = '14/03/2025'"));
  query.groupByHour(QStringLiteral("horaS"));
  QList<std::pair<int, qint64>> counts;
  // A null key would also read as 0 here, but it would then stand as a separate pair. The single
  // {0, 2} shows that the empty time and 00:00:00 share one group.
  for (const auto& group : query.groups()) counts << std::pair(group.key.toInt(), group.count);
  // Hours come in ascending order, and an hour without rows has no group.
  EXPECT_EQ(counts, (QList<std::pair<int, qint64>>{{0, 2}, {9, 1}, {10, 2}, {23, 1}}));
}

TEST_P(GroupedQueryRowTest, SumsPerDayAreExactAndAConditionTakesItsOwnRowsOnly) {
  const Money tenThousandth = 1;
  // Near 900,000,000,000 neighbouring doubles are about 0.00012 apart, so a sum kept in doubles
  // could not hold the two ten-thousandths added to it.
  const Money large = 900'000'000'000 * kMoneyScale;  // beyond a double's exact cents
  addInvoices({{5, "01/03/2025", "", large},
               {-1, "01/03/2025", "", tenThousandth},
               {-1, "01/03/2025", "", tenThousandth},
               {7, "03/03/2025", "", 30 * kMoneyScale},
               {7, "", "", 99 * kMoneyScale}});
  GroupedQuery query = invoices();
  // The row without a date meets neither bound, so its 99 must not show up in any group.
  query.setFilter(QStringLiteral("[fechaP] >= '01/03/2025' AND [fechaP] <= '31/03/2025'"));
  query.groupBy(QStringLiteral("fechaP"));
  query.addSum(QStringLiteral("importe"));
  // The condition narrows this sum alone. The first day still counts 3 rows and its plain sum
  // takes all of them, while this one takes the two rows with idc -1.
  query.addSum(QStringLiteral("importe"), QStringLiteral("[idc] = '-1'"));
  const auto groups = query.groups();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].key, QVariant(QDate(2025, 3, 1)));
  EXPECT_EQ(groups[0].count, 3);
  // The sums stand in the order of the addSum calls.
  EXPECT_EQ(groups[0].sums, (QVector<Money>{large + 2 * tenThousandth, 2 * tenThousandth}));
  EXPECT_EQ(groups[1].key, QVariant(QDate(2025, 3, 3)));
  // No row of this day meets the condition, and the sum is then 0, not an empty value.
  EXPECT_EQ(groups[1].sums, (QVector<Money>{30 * kMoneyScale, 0}));
}

TEST_P(GroupedQueryRowTest, EmptyKeysFormTheFirstGroup) {
  addInvoices({{1, "02/03/2025", "", 1}, {1, "", "", 1}, {1, "", "", 1}});
  GroupedQuery query = invoices();
  query.groupBy(QStringLiteral("fechaP"));
  const auto groups = query.groups();
  ASSERT_EQ(groups.size(), 2);
  // An empty date is a null key and sorts before every date. SQLite puts nulls first by default
  // and PostgreSQL puts them last, so the order must hold on both.
  EXPECT_TRUE(groups[0].key.isNull());
  EXPECT_EQ(groups[0].count, 2);
  EXPECT_EQ(groups[1].key, QVariant(QDate(2025, 3, 2)));
}

TEST_P(GroupedQueryRowTest, WithoutGroupingOneGroupEvenWhenNothingIsSelected) {
  addInvoices({{1, "02/03/2025", "", 5}});
  GroupedQuery query = invoices();
  query.setFilter(QStringLiteral("[fechaP] = '03/03/2025'"));
  query.addSum(QStringLiteral("importe"));
  auto groups = query.groups();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0].count, 0);
  // SQL's own sum over no rows is NULL; the query must turn it into 0.
  EXPECT_EQ(groups[0].sums, QVector<Money>{0});
  // Each run reads the file as it stands now.
  addInvoices({{1, "03/03/2025", "", 7}});
  // The query object keeps its filter and sum between runs, so only the new row of 03/03/2025 is
  // selected, with its 7.
  groups = query.groups();
  EXPECT_EQ(groups[0].count, 1);
  EXPECT_EQ(groups[0].sums, QVector<Money>{7});
}

// A faulty query: setUp puts the mistake into an otherwise plain query.
struct ErrorCase {
  const char* name;
  std::function<void(GroupedQuery&)> setUp;
  const char* field;  // the field the error names
};

class GroupedQueryErrorTest : public GroupedQueryTest,
                              public testing::WithParamInterface<ErrorCase> {};

TEST_P(GroupedQueryErrorTest, NamesTheFieldAtFault) {
  // Creates the empty table, so that the error is about the field and not about a missing file.
  addInvoices({});
  GroupedQuery query = invoices();
  // Outside the try block: the setters must accept the mistake, and groups() is what reports it.
  GetParam().setUp(query);
  try {
    query.groups();
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), QStringLiteral("TbFacturas"));
    EXPECT_EQ(e.field(), QLatin1String(GetParam().field)) << e.message().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupedQueryErrorTest,
    testing::Values(
        ErrorCase{"UnknownGroupField", [](GroupedQuery& q) { q.groupBy(QStringLiteral("mes")); },
                  "mes"},
        ErrorCase{"HourOfADate", [](GroupedQuery& q) { q.groupByHour(QStringLiteral("fechaP")); },
                  "fechaP"},
        ErrorCase{"SumOfABoolean", [](GroupedQuery& q) { q.addSum(QStringLiteral("pagado")); },
                  "pagado"},
        ErrorCase{"ConditionOnAnUnknownField",
                  [](GroupedQuery& q) {
                    // The condition of a sum is checked against the table's fields just as the
                    // main filter is.
                    q.addSum(QStringLiteral("importe"), QStringLiteral("[cliente] = '1'"));
                  },
                  "cliente"},
        ErrorCase{"FilterValueTheFieldCannotHold",
                  [](GroupedQuery& q) { q.setFilter(QStringLiteral("[fechaP] = 'ayer'")); },
                  "fechaP"}),
    [](const auto& info) { return testName(info.param.name); });

TEST_F(GroupedQueryTest, AMissingFileIsTheTablesError) {
  // No table was created in this test. The expected message takes the name accesos from the file,
  // not from the second argument.
  GroupedQuery query(QStringLiteral("datos/accesos.db"), QStringLiteral("AccesosZUL"));
  try {
    query.groups();
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("No existe el archivo datos/accesos.db de la tabla accesos."));
  }
}

}  // namespace
