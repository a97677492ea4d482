/*
 * Builds a CSV file in memory: csvFile() picks the separator once, passes each field through
 * csvField() and joins the results.
 */
#include "platform/csv.h"

namespace {

QString csvField(const QString& text, QChar separator) {
  const bool quoted = text.contains(separator) || text.contains(u'"') || text.contains(u'\n') ||
                      text.contains(u'\r');
  if (!quoted) return text;
  QString escaped = text;
  // Inner quotes are doubled before the outer pair goes on: a"b becomes "a""b".
  escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + escaped + u'"';
}

}  // namespace

QChar csvSeparator(QChar decimalSeparator) {
  // With a decimal comma, 1,5 stays one unquoted field.
  return decimalSeparator == u',' ? QChar(u';') : QChar(u',');
}

QByteArray csvFile(const QList<QStringList>& records, QChar decimalSeparator) {
  const QChar separator = csvSeparator(decimalSeparator);
  QString text;
  for (const QStringList& record : records) {
    QStringList fields;
    for (const QString& field : record) fields << csvField(field, separator);
    text += fields.join(separator) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}
