// Grouped counts and exact sums over table files, checked against rows written through the
// cursor: hour boundaries, empty keys and times, conditional sums, an empty selection, the errors
// that name the field, and a range of days read in runs at once against a plain computation and
// against another program's writes.
#include "data/grouped_query.h"

#include <QProcess>
#include <functional>
#include <map>

#include "engine_rows.h"

namespace {

struct InvoiceRow {
  int idc;
  const char* paidOn;  // "" for an empty date
  const char* horaS;   // "" for an empty time
  Money importe;
};

// Until useEngine is called the tables are SQLite files in datos, which the tests that hand a file
// path to another program depend on.
class GroupedQueryTest : public EngineTableTest {
 protected:
  // The table is closed again when the call returns, with every row posted, so a query made
  // afterwards reads them. An empty list still opens the table, which gives the error tests one
  // without rows.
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
  // The same file name serves both engines; no context is named, so the desk's tables are read.
  static GroupedQuery invoices() { return GroupedQuery(QStringLiteral("datos/TbFacturas.db")); }
};

// The groups on every engine; the errors below are the same text on both, checked on SQLite.
class GroupedQueryRowTest : public GroupedQueryTest,
                            public testing::WithParamInterface<TestEngine> {
 protected:
  // The skip belongs here because it keeps the test body from running. Without a server useEngine
  // returns before it registers PostgreSQL, and the body would run on the main engine under the
  // wrong name.
  void SetUp() override {
    GroupedQueryTest::SetUp();
    if (!useEngine(GetParam())) GTEST_SKIP() << kNoPgTestServer;
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, GroupedQueryRowTest, testing::ValuesIn(kEngines), engineRowName);

TEST_P(GroupedQueryRowTest, CountsPerHourSplitAtTheHourAndReadAnEmptyTimeAsMidnight) {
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
  for (const auto& group : query.groups()) counts << std::pair(group.key.toInt(), group.count);
  // Hour 0 holds 00:00:00 and the empty time, hour 10 holds 10:00:00 and 10:59:00. The 10:30 of 15
  // March is filtered out, or hour 10 would count 3. Hours come in ascending order, and those
  // without rows have no group.
  EXPECT_EQ(counts, (QList<std::pair<int, qint64>>{{0, 2}, {9, 1}, {10, 2}, {23, 1}}));
}

TEST_P(GroupedQueryRowTest, SumsPerDayAreExactAndAConditionTakesItsOwnRowsOnly) {
  // Money counts ten-thousandths. Held as a double, 900,000,000,000 units move in steps of about
  // 0.00012, coarser than this 0.0001, so a floating-point sum would miss the expected total.
  const Money tenThousandth = 1;
  const Money large = 900'000'000'000 * kMoneyScale;  // beyond a double's exact cents
  addInvoices({{5, "01/03/2025", "", large},
               {-1, "01/03/2025", "", tenThousandth},
               {-1, "01/03/2025", "", tenThousandth},
               {7, "03/03/2025", "", 30 * kMoneyScale},
               {7, "", "", 99 * kMoneyScale}});
  GroupedQuery query = invoices();
  query.setFilter(QStringLiteral("[fechaP] >= '01/03/2025' AND [fechaP] <= '31/03/2025'"));
  query.groupBy(QStringLiteral("fechaP"));
  query.addSum(QStringLiteral("importe"));
  // The condition narrows this sum alone: 1 March still counts 3 rows, though two of them have idc
  // -1.
  query.addSum(QStringLiteral("importe"), QStringLiteral("[idc] = '-1'"));
  const auto groups = query.groups();
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0].key, QVariant(QDate(2025, 3, 1)));
  EXPECT_EQ(groups[0].count, 3);
  EXPECT_EQ(groups[0].sums, (QVector<Money>{large + 2 * tenThousandth, 2 * tenThousandth}));
  EXPECT_EQ(groups[1].key, QVariant(QDate(2025, 3, 3)));
  // No row of 3 March meets the condition, and its sum is 0 rather than missing. The invoice
  // without a date fails the range, so it adds no third group.
  EXPECT_EQ(groups[1].sums, (QVector<Money>{30 * kMoneyScale, 0}));
}

TEST_P(GroupedQueryRowTest, EmptyKeysFormTheFirstGroup) {
  addInvoices({{1, "02/03/2025", "", 1}, {1, "", "", 1}, {1, "", "", 1}});
  GroupedQuery query = invoices();
  query.groupBy(QStringLiteral("fechaP"));
  const auto groups = query.groups();
  ASSERT_EQ(groups.size(), 2);
  // The dated row was written first, so the empty key leads by the query's order and not by the
  // order of insertion.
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
  // SUM over no rows is NULL in SQL; here it has to arrive as 0.
  EXPECT_EQ(groups[0].sums, QVector<Money>{0});
  // Each run reads the file as it stands now.
  addInvoices({{1, "03/03/2025", "", 7}});
  // The same query object runs again with its filter and sum kept, and picks up the new row of 3
  // March only.
  groups = query.groups();
  EXPECT_EQ(groups[0].count, 1);
  EXPECT_EQ(groups[0].sums, QVector<Money>{7});
}

// A range of days read in runs: the same groups as a plain computation over the rows, for ranges
// of every length, ends on days with rows, other terms beside, and filters that are no range.
// Late 2024 to early 2026: none to two rows a day, sales and subscribers, every seventh unpaid.
QList<PaidInvoice> paidRows() {
  QList<PaidInvoice> rows;
  // Runs on across days, so the idc, unpaid and amount patterns shift against the calendar. The
  // day number modulo 3 gives the rows of a day: 25 December has one (n = 0, idc -1), the 26th
  // two, the 27th none, and the 28th has n = 3, which is unpaid with idc 4 and importe 10111.
  int n = 0;
  for (QDate day(2024, 12, 25); day <= QDate(2026, 1, 5); day = day.addDays(1))
    for (int i = 0; i < day.day() % 3; ++i, ++n)
      rows << PaidInvoice{n % 4 == 0 ? -1 : 1 + n % 9, n % 7 == 3 ? QDate() : day, 10000 + n * 37};
  return rows;
}

// The same selection written twice, as a filter and in C++. Expected groups come from the function
// alone, so the two must be changed together.
struct SplitCase {
  const char* name;
  const char* filter;
  std::function<bool(const PaidInvoice&)> selects;
};

// Both ends are included. An unpaid row is outside every range, as a NULL date is in SQL.
bool within(const PaidInvoice& row, QDate first, QDate last) {
  return row.paidOn.isValid() && row.paidOn >= first && row.paidOn <= last;
}

using GroupedQuerySplitTest = EngineCaseTest<SplitCase>;

TEST_P(GroupedQuerySplitTest, GivesTheGroupsOfThePlainComputation) {
  const SplitCase& c = testCase();
  const QList<PaidInvoice> rows = paidRows();
  addPaidInvoices(*openTable(facturasSchema()), rows);
  std::map<QDate, GroupedQuery::Group> expected;  // the unpaid (null date) first
  for (const PaidInvoice& row : rows) {
    if (!c.selects(row)) continue;
    GroupedQuery::Group& group = expected[row.paidOn];
    group.key = row.paidOn.isValid() ? QVariant(row.paidOn) : QVariant();
    // Adds two zeros at the first row of a group and changes nothing at later ones, so the second
    // sum exists even on a day with no idc of -1.
    group.sums.resize(2);
    ++group.count;
    group.sums[0] += row.importe;
    if (row.idc == -1) group.sums[1] += row.importe;
  }
  GroupedQuery query(QStringLiteral("datos/TbFacturas.db"));
  query.setFilter(QLatin1String(c.filter));
  query.groupBy(QStringLiteral("fechaP"));
  // Asked for in every case, including filters that give no range of days, where the groups must
  // come out the same.
  query.splitByDays();
  query.addSum(QStringLiteral("importe"));
  query.addSum(QStringLiteral("importe"), QStringLiteral("[idc] = '-1'"));
  const QList<GroupedQuery::Group> groups = query.groups();
  // Has to stop the test on a mismatch: the loop below steps through both lists together and would
  // run past the end of the expected groups.
  ASSERT_EQ(groups.size(), qsizetype(expected.size()));
  auto want = expected.begin();
  for (const GroupedQuery::Group& group : groups) {
    const GroupedQuery::Group& day = (want++)->second;
    EXPECT_EQ(group.key, day.key);
    EXPECT_EQ(group.count, day.count) << day.key.toString().toStdString();
    EXPECT_EQ(group.sums, day.sums) << day.key.toString().toStdString();
  }
}

// The 37 days from 5 February to 13 March are a prime number, so they cannot be cut into equal
// runs longer than a day. In EndsLeftOut, 1 and 31 January both have a paid row, so an end wrongly
// included would show as an extra group. A range that ends before it starts gives no groups at
// all.
const SplitCase kSplitCases[] = {
    {"AYear", "[fechaP] >= '01/01/2025' AND [fechaP] <= '31/12/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 1, 1), QDate(2025, 12, 31)); }},
    {"OneDay", "[fechaP] >= '14/03/2025' AND [fechaP] <= '14/03/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 3, 14), QDate(2025, 3, 14)); }},
    {"FewerDaysThanRuns", "[fechaP] >= '01/03/2025' AND [fechaP] <= '07/03/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 3, 1), QDate(2025, 3, 7)); }},
    {"AnUnevenNumberOfDays", "[fechaP] >= '05/02/2025' AND [fechaP] <= '13/03/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 2, 5), QDate(2025, 3, 13)); }},
    {"EndsBeforeItStarts", "[fechaP] >= '10/03/2025' AND [fechaP] <= '09/03/2025'",
     [](const PaidInvoice&) { return false; }},
    {"BeyondEveryRow", "[fechaP] >= '01/01/2020' AND [fechaP] <= '31/12/2030'",
     [](const PaidInvoice& r) { return r.paidOn.isValid(); }},
    {"OtherTermsBeside", "[idc] = '-1' AND [fechaP] >= '01/01/2025' AND [fechaP] <= '30/06/2025'",
     [](const PaidInvoice& r) {
       // Every selected row has idc -1, so both sums of a day are equal here.
       return r.idc == -1 && within(r, QDate(2025, 1, 1), QDate(2025, 6, 30));
     }},
    {"EndsNamedTheOtherWayRound", "[fechaP] <= '30/06/2025' AND [fechaP] >= '02/02/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 2, 2), QDate(2025, 6, 30)); }},
    {"AnOpenEnd", "[fechaP] >= '01/12/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 12, 1), QDate(9999, 12, 31)); }},
    {"EndsLeftOut", "[fechaP] > '01/01/2025' AND [fechaP] < '31/01/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 1, 2), QDate(2025, 1, 30)); }},
    {"TwoLowerEnds",
     "[fechaP] >= '01/01/2025' AND [fechaP] >= '01/02/2025' AND [fechaP] <= '28/02/2025'",
     [](const PaidInvoice& r) { return within(r, QDate(2025, 2, 1), QDate(2025, 2, 28)); }},
    {"EmptyDates", "[fechaP] = ''", [](const PaidInvoice& r) { return !r.paidOn.isValid(); }},
    {"EveryRow", "", [](const PaidInvoice&) { return true; }},
};

INSTANTIATE_TEST_SUITE_P(Cases, GroupedQuerySplitTest, engineCases(kSplitCases),
                         engineCaseName<SplitCase>);

// Another desk moves a payment from a January day to a December day and back, committing each
// move, while the year is read in runs at once: every reading is of one state of the table, so
// the total never counts the payment twice or misses it.
TEST_F(GroupedQueryTest, RunsReadAtOnceNeverMixTwoStatesOfTheTable) {
  // The payment that will move. Its amount identifies it, since the 40000 rows added below have an
  // importe of 1.
  addInvoices({{1, "05/01/2025", "", 5000000}});
  const QString file = pathOf(QStringLiteral("datos/TbFacturas.db"));
  // Returns as soon as the program is started. The caller must keep the pointer while it runs,
  // because destroying a QProcess kills its process.
  auto another = [&](int times, const char* sql) {
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(ZUL_GATE_WRITER),
                   {file, QStringLiteral("repeat"), QString::number(times), QLatin1String(sql)});
    return process;
  };
  // i % 365 runs from 0 to 364, so the dates go from 1 January to 31 December 2025 and every row
  // falls inside the filter.
  const auto filled =
      another(1,
              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
              "WHERE i < 40000) INSERT INTO TbFacturas (idc, importe, fechaP) "
              "SELECT i, 1, date('2025-01-01', '+' || (i % 365) || ' days') FROM n");
  // The rows must be committed before the first reading, or its count would fall short.
  ASSERT_TRUE(filled->waitForFinished(60000));
  ASSERT_EQ(filled->exitCode(), 0) << filled->readAllStandardError().toStdString();

  GroupedQuery query = invoices();
  query.setFilter(QStringLiteral("[fechaP] >= '01/01/2025' AND [fechaP] <= '31/12/2025'"));
  query.groupBy(QStringLiteral("fechaP"));
  query.splitByDays();
  query.addSum(QStringLiteral("importe"));
  // Each run flips the payment between 5 January and 20 December, both inside the year, so a
  // correct total stays the same. If January were read before a move and December after it, the
  // payment would appear twice: 40002 rows and a total of 10040000.
  const auto moves = another(600,
                             "UPDATE TbFacturas SET fechaP = CASE fechaP WHEN '2025-01-05' THEN "
                             "'2025-12-20' ELSE '2025-01-05' END WHERE importe = 5000000");
  int readings = 0;
  // Reads for as long as the writer runs, and at least once if it has already finished.
  while (moves->state() != QProcess::NotRunning || readings == 0) {
    qint64 count = 0;
    Money total = 0;
    for (const auto& group : query.groups()) {
      count += group.count;
      total += group.sums[0];
    }
    ASSERT_EQ(count, 40001) << "reading " << readings;
    ASSERT_EQ(total, 40000 + 5000000) << "reading " << readings;
    ++readings;
    // No event loop runs here, so this call lets QProcess notice that the program has ended; with
    // a timeout of 0 it does not block. Without it state() would stay at running and the loop
    // would not end.
    moves->waitForFinished(0);
  }
  // The writer exits with 2 when a statement fails, for instance when readings keep the file
  // locked beyond its busy timeout of 8 seconds.
  EXPECT_EQ(moves->exitCode(), 0) << moves->readAllStandardError().toStdString();
}

struct ErrorCase {
  const char* name;
  std::function<void(GroupedQuery&)> setUp;
  const char* field;  // the field the error names
};

class GroupedQueryErrorTest : public GroupedQueryTest,
                              public testing::WithParamInterface<ErrorCase> {};

TEST_P(GroupedQueryErrorTest, NamesTheFieldAtFault) {
  // Creates the table without rows. Without it the query would meet the missing file first, and
  // with no rows the error has to come from the fields and values alone.
  addInvoices({});
  GroupedQuery query = invoices();
  // Outside the try: the setters are expected to accept the wrong setting, and groups() to report
  // it.
  GetParam().setUp(query);
  try {
    query.groups();
    ADD_FAILURE() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), QStringLiteral("TbFacturas"));
    EXPECT_EQ(e.field(), QLatin1String(GetParam().field)) << e.message().toStdString();
  }
}

// Two cases name a field the table lacks; the others name a real field whose type does not fit the
// hour, the sum or the value.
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
                    // The summed field is valid, so the error must name the field inside the
                    // condition.
                    q.addSum(QStringLiteral("importe"), QStringLiteral("[cliente] = '1'"));
                  },
                  "cliente"},
        ErrorCase{"FilterValueTheFieldCannotHold",
                  [](GroupedQuery& q) { q.setFilter(QStringLiteral("[fechaP] = 'ayer'")); },
                  "fechaP"}),
    [](const auto& info) { return testName(info.param.name); });

TEST_F(GroupedQueryTest, AMissingFileIsTheTablesError) {
  // The access log is not created in this test, so its context finds no file. The table name in
  // the message is the file name without folder and extension.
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
