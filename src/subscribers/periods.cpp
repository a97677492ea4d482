/*
 * Works out where a billing period ends and what it costs, by table lookup on the period code.
 */
#include "periods.h"

namespace {

constexpr int kMonthsPerPeriod[] = {1, 2, 3, 13};
constexpr int kShortPeriodDays = 15;

bool isPeriodCode(int periodCode) { return periodCode >= 0 && periodCode <= 3; }

}  // namespace

QDate PeriodEnd(const QDate& start, int periodCode) {
  if (!isPeriodCode(periodCode)) return start.addDays(kShortPeriodDays);
  // Code 3 from 20 November 2024 counts 13 months from 1 November and gives 1 December 2025.
  return QDate(start.year(), start.month(), 1).addMonths(kMonthsPerPeriod[periodCode]);
}

Money PeriodAmount(const PeriodAmountTable& amounts, int periodCode) {
  return isPeriodCode(periodCode) ? amounts[static_cast<std::size_t>(periodCode)] : 0;
}

Money wholeUnits(Money amount) { return amount / kMoneyScale * kMoneyScale; }
