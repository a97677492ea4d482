/*
 * Measures a stay as whole days plus leftover minutes, comparing clock times in whole
 * milliseconds.
 */
#include "tickets/stay.h"

#include <cmath>

namespace {

constexpr qint64 kMsPerDay = 86400000;
constexpr qint64 kMsPerMinute = 60000;

qint64 msOfDay(DateTime time) { return std::llround(time * static_cast<double>(kMsPerDay)); }

}  // namespace

int DayDifference(DateTime later, DateTime earlier) {
  return static_cast<int>(std::trunc(later - earlier));
}

int MinuteDifference(DateTime later, DateTime earlier) {
  const qint64 a = msOfDay(later);
  const qint64 b = msOfDay(earlier);
  if (a >= b) return static_cast<int>((a - b) / kMsPerMinute);
  // 22:00 to 01:30 is 120 minutes up to midnight plus 90 after it, returned as -210.
  return -static_cast<int>((kMsPerDay - b + a) / kMsPerMinute);
}

Stay StayBetween(DateTime laterDate, DateTime laterTime, DateTime earlierDate,
                 DateTime earlierTime) {
  Stay stay{DayDifference(laterDate, earlierDate), MinuteDifference(laterTime, earlierTime)};
  // The clock times are compared again because the sign of the minutes can be lost: 23:59:50 to
  // 00:00:10 gives 0 minutes, yet the day must still be given back.
  if (msOfDay(laterTime) < msOfDay(earlierTime)) {
    stay.minutes = -stay.minutes;
    stay.days -= 1;
  }
  return stay;
}

Stay stayOfLength(int days, int hours, int minutes) {
  constexpr int kMinutesPerDay = 24 * 60;
  // Widened before multiplying, so that a large day count does not overflow an int.
  const qint64 total = qint64(days) * kMinutesPerDay + qint64(hours) * 60 + minutes;
  return {int(total / kMinutesPerDay), int(total % kMinutesPerDay)};
}
