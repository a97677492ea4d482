#pragma once

#include <QString>
#include <optional>

#include "values/datetime.h"

// A ticket number as the cashier types it: decimal digits only, blanks around them allowed; any
// other character (a sign, a letter, a NUL) makes it no number.
std::optional<int> ticketNumberFromText(const QString& text);

// A date-time as the desk's labels show it, in the regional formats: a value below 1 (a time of
// day alone) as a long time, a whole number (a date alone) as a short date, any other as both.
QString deskDateTimeText(DateTime value);
