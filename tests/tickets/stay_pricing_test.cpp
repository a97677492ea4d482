// The stay between two moments, the tariff walk and the amount on the two displays.
#include <gtest/gtest.h>

#include "data/schema.h"
#include "data/table.h"
#include "support/rules_test.h"
#include "tickets/pricing.h"
#include "tickets/stay.h"

namespace {

// Dates and times of day are built apart and added where one moment is needed: a DateTime counts
// days, with the time as its fraction, so day(...) + at(1, 0) is one o'clock that day.
DateTime day(int y, int m, int d) { return dateToDateTime(QDate(y, m, d)); }
DateTime at(int h, int m, int s = 0) { return timeToDateTime(QTime(h, m, s)); }

// The entry comes first here, while StayBetween takes the later moment first; the test below swaps
// the pairs.
struct StayCase {
  const char* name;
  DateTime entryDate, entryTime, laterDate, laterTime;
  Stay stay;
};

// Days are whole spans of 24 hours, not changes of date, and the minutes are what is left: 10:00
// to 09:00 two dates on is 47 hours, 2820 minutes, so 1 day and 1380. Seconds are dropped from the
// elapsed time, not from each clock reading: 10:00:50 to 10:01:10 is 20 seconds and gives 0,
// although the clock's minute changed.
const StayCase kStays[] = {
    {"23:00 yesterday to 01:00", day(2025, 3, 13), at(23, 0), day(2025, 3, 14), at(1, 0), {0, 120}},
    {"10:00 two days ago to 09:00",
     day(2025, 3, 12),
     at(10, 0),
     day(2025, 3, 14),
     at(9, 0),
     {1, 1380}},
    {"seconds are dropped",
     day(2025, 3, 14),
     at(10, 0, 50),
     day(2025, 3, 14),
     at(10, 1, 10),
     {0, 0}},
    {"a whole minute", day(2025, 3, 14), at(10, 0, 10), day(2025, 3, 14), at(10, 1, 50), {0, 1}},
    // 12:18 as a fraction of a day lies a hair below 44,280,000 ms: truncated, it would be 137.
    {"times rounded to the millisecond",
     day(2025, 3, 14),
     at(10, 0),
     day(2025, 3, 14),
     at(12, 18),
     {0, 138}},
    {"under a minute across midnight is no day",
     day(2025, 3, 13),
     at(23, 59, 50),
     day(2025, 3, 14),
     at(0, 0, 10),
     {0, 0}},
    {"the same moment", day(2025, 3, 14), at(9, 30), day(2025, 3, 14), at(9, 30), {0, 0}},
    {"exactly one day", day(2025, 3, 13), at(9, 30), day(2025, 3, 14), at(9, 30), {1, 0}},
    {"exit three days on, 00:10 against 23:50",
     day(2025, 3, 11),
     at(23, 50),
     day(2025, 3, 14),
     at(0, 10),
     {2, 20}},
    {"an empty entry time reads as midnight",
     day(2025, 3, 14),
     0,
     day(2025, 3, 14),
     at(1, 2),
     {0, 62}},
};

class StayTest : public testing::TestWithParam<StayCase> {};

TEST_P(StayTest, CountsDaysAndTheMinutesLeft) {
  const StayCase& c = GetParam();
  EXPECT_EQ(StayBetween(c.laterDate, c.laterTime, c.entryDate, c.entryTime), c.stay);
}

// gtest takes only letters, digits and underscores in a parameter name and wants each to be
// unique, so the descriptive names go through testName.
INSTANTIATE_TEST_SUITE_P(Cases, StayTest, testing::ValuesIn(kStays),
                         [](const auto& info) { return testName(info.param.name); });

// The minutes are added without a limit, so a code does not tell its stay by itself: 0 days and
// 1380 minutes gives 1380, as 1 day and 380 minutes would.
TEST(StayCodeTest, IsDaysTimesAThousandPlusMinutes) {
  EXPECT_EQ((Stay{2, 20}.code()), 2020);
  EXPECT_EQ((Stay{0, 1380}.code()), 1380) << "minutes above 999 are handed over as computed";
}

TEST(MinuteDifferenceTest, IsNegativeWhenTheClockWentBack) {
  EXPECT_EQ(MinuteDifference(at(1, 0), at(23, 0)), -120);
  EXPECT_EQ(MinuteDifference(at(23, 0), at(1, 0)), 1320);
  // Full date-times go in here: 23:00 to 01:00 crosses midnight but lasts two hours, so no whole
  // day has passed.
  EXPECT_EQ(DayDifference(day(2025, 3, 14) + at(1, 0), day(2025, 3, 13) + at(23, 0)), 0);
}

class PriceForStayTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    // The rule is hooked in before open(), because it has to act on the table before that first
    // opening.
    prices.onBeforeOpen = [](Table& table) { applyCreationRule(table, preciosSchema()); };
    // The price walk relies on this order: it takes the first step that is long enough, which is
    // the right one only when the rows run by rising Tiempo.
    prices.setIndexFieldNames(QStringLiteral("Tiempo"));
    prices.open();
  }
  void addStep(int tiempo, double precio) {
    prices.insert();
    prices.fieldByName("Tiempo").setAsInteger(tiempo);
    prices.fieldByName("Precio").setAsMoney(moneyFromDouble(precio));
    prices.post();
  }
  Table prices{QStringLiteral("datos/precios.db")};
};

// Minutes cost the first step at or above them, and days are looked up separately as 9000 plus
// their number; the two prices are added. For 1 day and 10 minutes, step 30 gives 1.00 and step
// 9001 gives 12.00, so 13.00. Zero minutes still cost the first step, which makes 2 days 20.00 +
// 1.00. At 90 minutes no minute step is long enough, so the walk runs on into 9001.
TEST_F(PriceForStayTest, PricesMinutesAndDaysByTheirFirstStep) {
  // Added out of order: the walk follows Tiempo, not the order of entry.
  addStep(9002, 20.00);
  addStep(60, 1.80);
  addStep(30, 1.00);
  addStep(9001, 12.00);
  const struct {
    const char* what;
    int minutes, days;
    double price;
  } cases[] = {
      {"45 minutes", 45, 0, 1.80},
      {"0 minutes", 0, 0, 1.00},
      {"past the minute steps: the first day step", 90, 0, 12.00},
      {"1 day and 10 minutes", 10, 1, 13.00},
      {"2 days and 0 minutes", 0, 2, 21.00},
      {"no step for 3 days: the days cost nothing", 0, 3, 1.00},
      {"a step's own length", 30, 0, 1.00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PriceForStay(prices, c.minutes, c.days), moneyFromDouble(c.price));
  }
}

// With no row to find, both the minutes and the days add nothing, and the result is a plain zero.
TEST_F(PriceForStayTest, AnEmptyTariffCostsNothing) { EXPECT_EQ(PriceForStay(prices, 45, 2), 0); }

// Hundredths are cut, not rounded: 2.505 shows as 2 and 50 and reads back as 2.50, whereas
// ticketAmountText prints the same amount as 2,51. The hundredths are a number, so 7 stands for
// 0.07 and 50 for 0.50.
TEST(DisplayedAmountTest, SplitsUnitsAndHundredthsAndReadsThemBack) {
  const struct {
    double amount;
    DisplayedAmount shown;
    double readBack;
  } cases[] = {
      {2.505, {2, 50}, 2.50}, {123.45, {123, 45}, 123.45}, {0, {0, 0}, 0},
      {5.5, {5, 50}, 5.50},   {0.07, {0, 7}, 0.07},        {10000.99, {10000, 99}, 10000.99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    const DisplayedAmount shown = displayedAmount(moneyFromDouble(c.amount));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(amountShown(shown.units, shown.hundredths), moneyFromDouble(c.readBack));
  }
}

}  // namespace
