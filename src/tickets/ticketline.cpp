/*
 * Fills in the lines of ticket templates and writes amounts and moments in the regional formats.
 * Both expanders pass the line through one ReplaceFirst after another, each working on the
 * previous result, so a line without placeholders comes back unchanged.
 */
#include "tickets/ticketline.h"

#include <QLocale>

#include "cash/closing.h"
#include "platform/regional.h"

namespace {

constexpr Money kHundredth = kMoneyScale / 100;

}  // namespace

QString ReplaceFirst(const QString& text, const QString& placeholder, const QString& value) {
  const qsizetype at = text.indexOf(placeholder);
  // An empty placeholder would be found at position 0 and put the value in front of the text.
  if (at < 0 || placeholder.isEmpty()) return text;
  return text.first(at) + value + text.sliced(at + placeholder.size());
}

QString ExpandTicketLine(const QString& line, qint64 number, Money amount, qint64 stayCode,
                         DateTime entry, DateTime exit) {
  QString text = ReplaceFirst(line, QStringLiteral("[idt]"), QString::number(number));
  text = ReplaceFirst(text, QStringLiteral("[pvp]"), ticketAmountText(amount));
  text = ReplaceFirst(text, QStringLiteral("[mm]"), QString::number(stayCode));
  text = ReplaceFirst(text, QStringLiteral("[fechaE]"), ticketDateTimeText(entry));
  return ReplaceFirst(text, QStringLiteral("[fechaS]"), ticketDateTimeText(exit));
}

QString ExpandClosingLine(const QString& line, const ClosingRecord& c) {
  // The brackets are part of each key, so "[tk]" does not match inside "[ntk]".
  const std::pair<const char*, QString> values[] = {
      {"[puesto]", c.desk},
      {"[ncierre]", QString::number(c.id)},
      {"[desde]", ticketDateTimeText(c.from)},
      {"[hasta]", ticketDateTimeText(c.to)},
      {"[ntk]", QString::number(c.tickets)},
      {"[tk]", ticketAmountText(c.ticketsTotal)},
      {"[nfac]", QString::number(c.invoices)},
      {"[fac]", ticketAmountText(c.invoicesTotal)},
      {"[esperado]", ticketAmountText(c.expected())},
      {"[contado]", ticketAmountText(c.counted)},
      {"[dif]", ticketAmountText(c.difference())},
  };
  QString text = line;
  for (const auto& [placeholder, value] : values)
    text = ReplaceFirst(text, QLatin1String(placeholder), value);
  return text;
}

QString ticketAmountText(Money amount) {
  // Unsigned, so that the smallest amount has a magnitude too.
  const bool negative = amount < 0;
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  // Half a hundredth added before the division rounds the magnitude: -2.505 becomes 251 hundredths
  // and prints as -2.51 where the separator is a point.
  const std::uint64_t hundredths = (magnitude + kHundredth / 2) / kHundredth;
  const std::uint64_t units = hundredths / 100;

  QString text;
  if (units > 0) {
    const QString digits = QString::number(units);
    for (qsizetype i = 0; i < digits.size(); ++i) {
      // A separator goes before a digit when a multiple of three digits is left: in 1234567,
      // before the 2 and before the 5.
      if (i > 0 && (digits.size() - i) % 3 == 0) text += thousandsSeparator();
      text += digits[i];
    }
  }
  text += decimalSeparator();
  text += QString::number(hundredths % 100).rightJustified(2, u'0');
  // An amount that rounds to zero gets no minus sign: -0.004 prints as .00.
  return negative && hundredths > 0 ? u'-' + text : text;
}

QString ticketDateTimeText(DateTime value) {
  const QLocale locale = regionalLocale();
  QString text = locale.toString(dateTimeToDate(value), shortDateFormat());
  const QTime time = dateTimeToTime(value);
  if (time != QTime(0, 0)) text += u' ' + locale.toString(time, longTimeFormat());
  return text;
}
