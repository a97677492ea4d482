// Date-times as day counts from 30 December 1899: the date in the whole part, the time of day in
// the fraction.
#include <gtest/gtest.h>

#include <limits>

#include "values/datetime.h"

namespace {

TEST(DateTimeTest, DatesCountDaysFromDayZero) {
  const struct {
    QDate date;
    DateTime days;
  } cases[] = {
      {QDate(1899, 12, 30), 0},    {QDate(1900, 1, 1), 2},      {QDate(1899, 12, 29), -1},
      {QDate(2005, 3, 15), 38426}, {QDate(2024, 2, 29), 45351},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dateToDateTime(c.date), c.days) << c.date.toString().toStdString();
    EXPECT_EQ(dateTimeToDate(c.days), c.date) << c.days;
    // The time of day leaves the date; before day 0 it counts away from zero.
    EXPECT_EQ(dateTimeToDate(c.days + (c.days < 0 ? -0.75 : 0.75)), c.date) << c.days;
  }
}

TEST(DateTimeTest, TimesAreTheFractionOfADay) {
  const struct {
    QTime time;
    DateTime fraction;
  } cases[] = {{QTime(0, 0), 0}, {QTime(12, 0), 0.5}, {QTime(18, 0), 0.75}, {QTime(6, 0), 0.25}};
  for (const auto& c : cases) {
    EXPECT_EQ(timeToDateTime(c.time), c.fraction) << c.time.toString().toStdString();
    EXPECT_EQ(dateTimeToTime(38426 + c.fraction), c.time);
    // Before day 0 the time of day stays a positive fraction.
    EXPECT_EQ(dateTimeToTime(-3 - c.fraction), c.time);
  }
  EXPECT_EQ(dateTimeToTime(timeToDateTime(QTime(10, 30, 15, 250))), QTime(10, 30, 15, 250));
  EXPECT_EQ(dateTimeToTime(0.99999999999), QTime(23, 59, 59, 999)) << "never the next day";
}

TEST(DateTimeTest, NoValueGivesNoDateAndDayZero) {
  EXPECT_EQ(dateToDateTime(QDate()), 0);
  EXPECT_EQ(timeToDateTime(QTime()), 0);
  for (const DateTime far : {1e12, -1e12, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(dateTimeToDate(far).isValid()) << far;
}

}  // namespace
