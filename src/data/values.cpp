#include "data/values.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

QDate epoch() { return QDate(1899, 12, 30); }

}  // namespace

Money moneyFromDouble(double amount) {
  const double scaled = std::round(amount * static_cast<double>(kMoneyScale));
  if (std::isnan(scaled)) return 0;
  // Out-of-range amounts saturate instead of overflowing the conversion.
  if (scaled >= 9.2e18) return std::numeric_limits<Money>::max();
  if (scaled <= -9.2e18) return std::numeric_limits<Money>::min();
  return static_cast<Money>(scaled);
}

double moneyToDouble(Money amount) {
  return static_cast<double>(amount) / static_cast<double>(kMoneyScale);
}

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
