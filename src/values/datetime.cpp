#include "values/datetime.h"

#include <cmath>

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

QDate epoch() { return QDate(1899, 12, 30); }

}  // namespace

DateTime dateToDateTime(const QDate& date) {
  return date.isValid() ? static_cast<DateTime>(epoch().daysTo(date)) : 0.0;
}

QDate dateTimeToDate(DateTime value) {
  // Far beyond any calendar date, or not a number: no date rather than an overflowing conversion.
  if (!(std::fabs(value) < 1e11)) return {};
  return epoch().addDays(static_cast<qint64>(std::trunc(value)));
}

DateTime timeToDateTime(const QTime& time) {
  return time.isValid() ? time.msecsSinceStartOfDay() / kMillisecondsPerDay : 0.0;
}

QTime dateTimeToTime(DateTime value) {
  // Days before day 0 keep their time of day as a positive fraction.
  const double fraction = std::fabs(value - std::trunc(value));
  const auto ms = static_cast<int>(std::llround(fraction * kMillisecondsPerDay));
  return QTime::fromMSecsSinceStartOfDay(qMin(ms, 86399999));
}
