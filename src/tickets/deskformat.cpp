/*
 * Reads ticket numbers from typed text and words date-times for labels.
 */
#include "tickets/deskformat.h"

#include <cmath>

#include "data/fields.h"

std::optional<int> ticketNumberFromText(const QString& text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok, 10);
  // Empty text, "12a" or a number too large for int gives no value, so it cannot be mistaken for
  // ticket 0.
  if (!ok) return std::nullopt;
  return number;
}

QString deskDateTimeText(DateTime value) {
  const QString time = fieldDisplayText(FieldType::Time, dateTimeToTime(value));
  if (value < 1) return time;
  const QString date = fieldDisplayText(FieldType::Date, dateTimeToDate(value));
  if (value == std::trunc(value)) return date;
  return date + u' ' + time;
}
