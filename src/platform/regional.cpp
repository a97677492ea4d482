#include "platform/regional.h"

#include <QRegularExpression>
#include <optional>

namespace {

std::optional<QLocale>& fixedLocale() {
  static std::optional<QLocale> locale;
  return locale;
}

// The long time of the regional settings has no time zone; Qt's long format may end in one
// ("HH:mm:ss t", "H:mm:ss (t)"). Drops every unquoted 't' run with the blanks and brackets
// around it.
QString withoutTimeZone(const QString& format) {
  QString result;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    if (c == u'\'') quoted = !quoted;
    if (quoted || c != u't') {
      result += c;
      continue;
    }
    while (!result.isEmpty() && (result.back() == u' ' || result.back() == u'(')) result.chop(1);
    while (i + 1 < format.size() && format.at(i + 1) == u't') ++i;
    if (i + 1 < format.size() && format.at(i + 1) == u')') ++i;
  }
  return result.trimmed();
}

// The year a two-digit year names: the one of its century nearest to the reference year.
int wholeYear(int twoDigits, int referenceYear) {
  const int first = referenceYear - 50;
  return first + ((twoDigits - first) % 100 + 100) % 100;
}

}  // namespace

void setRegionalLocale(const QLocale& locale) { fixedLocale() = locale; }

QLocale regionalLocale() { return fixedLocale().value_or(QLocale::system()); }

QChar decimalSeparator() {
  const QString point = regionalLocale().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point.front();
}

QChar thousandsSeparator() {
  const QString group = regionalLocale().groupSeparator();
  return group.isEmpty() ? QChar(u',') : group.front();
}

QString shortDateFormat() {
  // A two-digit year hides its century and reads back in the 1900s: the year is shown whole, as
  // the desk's regional settings always gave it.
  QString format = regionalLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy")))
    format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

QString longTimeFormat() {
  return withoutTimeZone(regionalLocale().timeFormat(QLocale::LongFormat));
}

QDate readShortDate(const QString& typed, int referenceYear) {
  const QString format = regionalLocale().dateFormat(QLocale::ShortFormat);
  QString order;  // 'd', 'M' and 'y' as the format has them
  for (const QChar c : format)
    if ((c == u'd' || c == u'M' || c == u'y') && !order.contains(c)) order += c;
  // A format that names the month in letters reads only as it is written.
  if (order.size() != 3 || format.contains(QLatin1String("MMM")))
    return regionalLocale().toDate(typed.trimmed(), shortDateFormat());
  static const QRegularExpression kWhole(
      QStringLiteral("^(\\d+)[/.\\- ]+(\\d+)[/.\\- ]+(\\d+)\\.?$"));
  const QRegularExpressionMatch parts = kWhole.match(typed.trimmed());
  if (!parts.hasMatch()) return {};
  int day = 0;
  int month = 0;
  int year = 0;
  for (int i = 0; i < 3; ++i) {
    const QString digits = parts.captured(i + 1);
    const QChar which = order.at(i);
    if (which == u'y') {
      if (digits.size() != 2 && digits.size() != 4) return {};
      year = digits.size() == 2 ? wholeYear(digits.toInt(), referenceYear) : digits.toInt();
    } else {
      if (digits.size() > 2) return {};
      (which == u'd' ? day : month) = digits.toInt();
    }
  }
  return QDate(year, month, day);
}
