/*
 * Turns what the cashier types into a ticket number, and a date-time into label text.
 */
#include "tickets/deskformat.h"

#include <cmath>

#include "data/fields.h"

std::optional<int> ticketNumberFromText(const QString& text) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  // Checked here: the conversion alone would stop at a NUL and read "3\0 5" as 3.
  for (const QChar c : digits)
    if (c < u'0' || c > u'9') return std::nullopt;
  // Digits alone can still exceed an int: 2147483648 clears ok and gives no number.
  bool ok = false;
  const int number = digits.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return number;
}

QString deskDateTimeText(DateTime value) {
  const QString time = fieldDisplayText(FieldType::Time, dateTimeToTime(value));
  // Tested before the whole-number case: 0 is whole too, but must read as a time, not as a date.
  if (value < 1) return time;
  const QString date = fieldDisplayText(FieldType::Date, dateTimeToDate(value));
  if (value == std::trunc(value)) return date;
  return date + u' ' + time;
}
