#include "amounttext.h"

#include <QLocale>
#include <cmath>

namespace {

// Largest amount in currency units that still fits the 64-bit fixed point.
constexpr double kMaxAmountUnits = 9.2e14;

}  // namespace

QString plainAmountText(Money amount, QChar decimalSeparator) {
  const bool negative = amount < 0;
  // Unsigned so that the smallest amount has a magnitude too.
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  QString text = QString::number(magnitude / kMoneyScale);
  if (const auto fraction = magnitude % kMoneyScale; fraction != 0) {
    QString digits = QString::number(fraction).rightJustified(4, QLatin1Char('0'));
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += decimalSeparator + digits;
  }
  return negative ? QLatin1Char('-') + text : text;
}

std::optional<Money> parseAmount(const QString& text, QChar decimalSeparator) {
  QString number = text.trimmed();
  // The point is the C reading's separator: with another regional separator it is no number.
  if (decimalSeparator != QLatin1Char('.')) {
    if (number.contains(QLatin1Char('.'))) return std::nullopt;
    number.replace(decimalSeparator, QLatin1Char('.'));
  }
  QLocale reading = QLocale::c();
  reading.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = reading.toDouble(number, &ok);
  if (!ok || !std::isfinite(value) || std::fabs(value) > kMaxAmountUnits) return std::nullopt;
  return moneyFromDouble(value);
}
