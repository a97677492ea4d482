#pragma once

#include <QDate>
#include <array>

#include "values/money.h"

// The configured price of one period for each billing period code of abonados.fperiodo:
// 0 monthly, 1 every two months, 2 every three months, 3 yearly.
using PeriodAmountTable = std::array<Money, 4>;

// End of a period that starts on start, for the billing period code periodCode: the first day
// of the month reached 1, 2, 3 or 13 months after the start's month (the day plays no part);
// start plus 15 days for any other code.
QDate PeriodEnd(const QDate& start, int periodCode);

// The price of one period of periodCode; 0 for a code outside 0 to 3.
Money PeriodAmount(const PeriodAmountTable& amounts, int periodCode);

// An amount without its fraction of a currency unit, truncated toward zero (85.75 gives 85).
Money wholeUnits(Money amount);
