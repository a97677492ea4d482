#pragma once

#include <QDate>
#include <array>

#include "values/money.h"

// A small sample installation in the working directory's datos/: subscriber types, a tariff with
// minute and day rows, subscribers with vehicles and their cards, paid and unpaid invoices.
// Dates are laid out around today, and the invoices cost what a renewal would charge
// (periodAmounts, indexed by the billing period code).
//
// Only an installation without any of the desk's tables is filled: demoDataMayFill() says so,
// and createDemoData() refuses (EngineError) rather than add to existing data.
bool demoDataMayFill();
void createDemoData(const QDate& today, const std::array<Money, 4>& periodAmounts);
