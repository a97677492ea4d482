#include "platform/regional.h"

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
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

QString longTimeFormat() {
  return withoutTimeZone(regionalLocale().timeFormat(QLocale::LongFormat));
}
