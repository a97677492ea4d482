// Period ends and amounts of the four billing periods, and the short period of any other code.
#include <gtest/gtest.h>

#include "subscribers/periods.h"

namespace {

// One expected result: PeriodEnd called with start and periodCode must return end. The three
// suites below feed these rows to the single test body, so a new example needs only a new row.
struct PeriodEndCase {
  int periodCode;
  QDate start;
  QDate end;
};

class PeriodEndTest : public testing::TestWithParam<PeriodEndCase> {};

// The name holds for codes 0 to 3. Rows with another code end 15 days after the start, so 10 May
// gives 25 May.
TEST_P(PeriodEndTest, EndsOnTheFirstOfTheMonthReached) {
  const PeriodEndCase& c = GetParam();
  EXPECT_EQ(PeriodEnd(c.start, c.periodCode), c.end);
}

// Codes 0, 1, 2 and 3 end on the first of the month that lies 1, 2, 3 and 13 months after the
// start's month; the start day plays no part. Code 3 from 1 March 2005 therefore ends on 1 April
// 2006, not 1 March, and from 10 December 2005 on 1 January 2007.
INSTANTIATE_TEST_SUITE_P(Examples, PeriodEndTest,
                         testing::Values(PeriodEndCase{0, QDate(2005, 3, 15), QDate(2005, 4, 1)},
                                         PeriodEndCase{1, QDate(2005, 11, 20), QDate(2006, 1, 1)},
                                         PeriodEndCase{2, QDate(2005, 10, 1), QDate(2006, 1, 1)},
                                         PeriodEndCase{3, QDate(2005, 3, 1), QDate(2006, 4, 1)},
                                         PeriodEndCase{3, QDate(2005, 12, 10), QDate(2007, 1, 1)},
                                         PeriodEndCase{-1, QDate(2005, 5, 10),
                                                       QDate(2005, 5, 25)}));

// Each code around the turn of the year, where the month and the year carry.
INSTANTIATE_TEST_SUITE_P(MonthByMonth, PeriodEndTest,
                         testing::Values(PeriodEndCase{0, QDate(2005, 11, 30), QDate(2005, 12, 1)},
                                         PeriodEndCase{0, QDate(2005, 12, 31), QDate(2006, 1, 1)},
                                         PeriodEndCase{0, QDate(2005, 1, 31), QDate(2005, 2, 1)},
                                         PeriodEndCase{1, QDate(2005, 10, 31), QDate(2005, 12, 1)},
                                         PeriodEndCase{1, QDate(2005, 12, 1), QDate(2006, 2, 1)},
                                         PeriodEndCase{1, QDate(2005, 1, 1), QDate(2005, 3, 1)},
                                         PeriodEndCase{2, QDate(2005, 9, 30), QDate(2005, 12, 1)},
                                         PeriodEndCase{2, QDate(2005, 11, 2), QDate(2006, 2, 1)},
                                         PeriodEndCase{2, QDate(2005, 12, 31), QDate(2006, 3, 1)},
                                         PeriodEndCase{2, QDate(2005, 2, 28), QDate(2005, 5, 1)},
                                         PeriodEndCase{3, QDate(2005, 11, 30), QDate(2006, 12, 1)},
                                         PeriodEndCase{3, QDate(2005, 1, 1), QDate(2006, 2, 1)},
                                         PeriodEndCase{3, QDate(2008, 2, 29), QDate(2009, 3, 1)}));

// Any other code is 15 days from the start, day of month included and across the year.
INSTANTIATE_TEST_SUITE_P(OtherCodes, PeriodEndTest,
                         testing::Values(PeriodEndCase{4, QDate(2005, 5, 10), QDate(2005, 5, 25)},
                                         PeriodEndCase{-1, QDate(2005, 12, 20), QDate(2006, 1, 4)},
                                         PeriodEndCase{100, QDate(2008, 2, 20),
                                                       QDate(2008, 3, 6)}));

// The period code is the position in the table. The four amounts differ, so an entry taken from
// the wrong position fails.
TEST(PeriodAmountTest, EntryOfTheCodeAndNothingOutsideTheFour) {
  const PeriodAmountTable amounts{305000, 600000, 857500, 3200000};
  const struct {
    int periodCode;
    // Codes -1 and 4 lie just outside either end of the table and must give 0 rather than read
    // past it.
    Money amount;
  } cases[] = {{0, 305000}, {1, 600000}, {2, 857500}, {3, 3200000}, {-1, 0}, {4, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(PeriodAmount(amounts, c.periodCode), c.amount) << "code " << c.periodCode;
}

// Money counts ten-thousandths of a unit, so 857500 is 85.75 and becomes 850000. The negative row
// tells truncation from rounding down, which would give -860000.
TEST(WholeUnitsTest, DropsTheFractionTowardZero) {
  const struct {
    // 9999 is the largest amount below one unit and drops to 0, while 300000 has no fraction and
    // stays as it is.
    Money amount;
    Money whole;
  } cases[] = {{857500, 850000}, {9999, 0}, {-857500, -850000}, {300000, 300000}};
  for (const auto& c : cases) EXPECT_EQ(wholeUnits(c.amount), c.whole) << c.amount;
}

}  // namespace
