#pragma once

#include <QtGlobal>

#include "values/money.h"

class Table;

// Tariff steps at or above this Tiempo price whole days: 9000 + n is a stay of n days.
inline constexpr int kDayStep = 9000;

// The price of a stay from the tariff `prices` (precios, in ascending Tiempo): the minutes by the
// first step whose Tiempo is at least the minutes, the days, when there are any, by the first
// step at least 9000 + days; a part that no step covers costs 0. The cursor stays where the last
// walk stopped.
Money PriceForStay(Table& prices, int minutes, int days);

// An amount as the two number displays show it: whole units and hundredths, fractions of a
// hundredth dropped (2.505 shows 2 and 50).
struct DisplayedAmount {
  qint64 units = 0;
  qint64 hundredths = 0;
  bool operator==(const DisplayedAmount&) const = default;
};
DisplayedAmount displayedAmount(Money amount);
// The amount the two displays show, back as money (5 and 50 give 5.50).
Money amountShown(qint64 units, qint64 hundredths);
