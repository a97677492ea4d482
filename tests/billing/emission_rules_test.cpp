// The emission's rules: the due test, the invoice row and the lists.
#include <gtest/gtest.h>

#include "billing/emission.h"
#include "support/rules_test.h"

namespace {

// One latest invoice end against one month start; name becomes part of the test's name through
// testName().
struct DueCase {
  const char* name;
  QDate latestEnd;  // invalid: no invoice, the empty date
  QDate monthStart;
  bool due;
};

class DueTest : public testing::TestWithParam<DueCase> {};

TEST_P(DueTest, ALatestInvoiceEndingOnOrBeforeTheMonthStartIsDue) {
  const DueCase& c = GetParam();
  // An invalid date stands for a subscriber without invoices and is passed as 0, which the
  // NoInvoice case expects to be due even for January 2002.
  const DateTime end = c.latestEnd.isValid() ? dateToDateTime(c.latestEnd) : 0;
  EXPECT_EQ(isInvoiceDue(end, c.monthStart), c.due);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DueTest,
    testing::Values(DueCase{"EndsOnTheFirst", QDate(2025, 3, 1), QDate(2025, 3, 1), true},
                    DueCase{"EndsOnTheSecond", QDate(2025, 3, 2), QDate(2025, 3, 1), false},
                    DueCase{"EndedLastYear", QDate(2024, 12, 31), QDate(2025, 3, 1), true},
                    DueCase{"NoInvoice", QDate(), QDate(2002, 1, 1), true}),
    [](const auto& info) { return testName(info.param.name); });

// The end date and amount expected for one period code; the start is expected to be monthStart
// itself.
struct InvoiceCase {
  const char* name;
  int fperiodo;
  QDate monthStart;
  QDate fechaS;
  Money importe;
};

class InvoiceRowTest : public testing::TestWithParam<InvoiceCase> {};

TEST_P(InvoiceRowTest, StartsOnTheMonthAndTakesThePeriodsEndAndAmount) {
  const InvoiceCase& c = GetParam();
  // Indexed by fperiodo: code 0 takes 305000, 2 takes 857500 and 3 takes 3000000.
  const PeriodAmountTable amounts{305000, 550000, 857500, 3000000};
  InvoiceRecord expected;
  expected.idc = 42;
  expected.pagado = false;
  expected.fechaE = c.monthStart;
  expected.fechaS = c.fechaS;
  expected.importe = c.importe;
  // Compares whole records, so a field not set above must keep its default in monthlyInvoice() as
  // well.
  EXPECT_EQ(monthlyInvoice(42, c.fperiodo, c.monthStart, amounts), expected);
}

// December and November check that the end crosses into the next year. Codes outside 0 to 3, on
// either side, are expected to give an end 15 days after the start, 1 to 16 March, and an amount
// of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceRowTest,
    testing::Values(
        InvoiceCase{"MonthlyInDecember", 0, QDate(2025, 12, 1), QDate(2026, 1, 1), 305000},
        InvoiceCase{"Quarterly", 2, QDate(2025, 11, 1), QDate(2026, 2, 1), 857500},
        InvoiceCase{"AnnualIsThirteenMonths", 3, QDate(2025, 3, 1), QDate(2026, 4, 1), 3000000},
        InvoiceCase{"CodeOutsideTheList", 7, QDate(2025, 3, 1), QDate(2025, 3, 16), 0},
        InvoiceCase{"NegativeCode", -1, QDate(2025, 3, 1), QDate(2025, 3, 16), 0}),
    [](const auto& info) { return testName(info.param.name); });

// The position in the list is the year minus 2002, and emissionMonthStart() takes positions, not
// years or month numbers. For 2026 the list has 26 items, so the last position, 25, with month
// position 11 gives 1 December 2027.
TEST(EmissionListsTest, YearsRunFrom2002ToTheYearAfterTheCurrentOne) {
  const QStringList years = emissionYears(2026);
  EXPECT_EQ(years.first(), QStringLiteral("2002"));
  EXPECT_EQ(years.last(), QStringLiteral("2027"));
  for (int item = 0; item < years.size(); ++item)
    EXPECT_EQ(years[item].toInt(), item + 2002) << item;
  EXPECT_EQ(*emissionMonthStart(11, int(years.size()) - 1), QDate(2027, 12, 1));
}

// A position of -1 for the month, the year or both must give no date, while 0 is a valid position:
// 0 and 0 are January 2002.
TEST(EmissionListsTest, AMissingMonthOrYearGivesNoMonthStart) {
  EXPECT_EQ(emissionMonths().size(), 12);
  EXPECT_EQ(emissionMonthStart(-1, 3), std::nullopt);
  EXPECT_EQ(emissionMonthStart(2, -1), std::nullopt);
  EXPECT_EQ(emissionMonthStart(-1, -1), std::nullopt);
  EXPECT_EQ(*emissionMonthStart(0, 0), QDate(2002, 1, 1));
}

}  // namespace
