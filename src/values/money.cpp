/*
 * Converts amounts between floating point, text and a 64-bit count of ten-thousandths. Text never
 * passes through a double: readDecimal splits it into digits and a power of ten, and parseMoney
 * shifts those digits into whole ten-thousandths, so that "0,1" becomes exactly 1000. moneyText
 * goes the other way with integer division alone.
 */
#include "values/money.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kScaleDigits = 4;
// A larger exponent than any amount can use; reading stops there, so the count cannot overflow.
constexpr int kExponentCap = 1000;

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The parts of a number as written: its digits without the decimal mark, and the power of ten
// that scales them (digits "305" with -1 for "30,5").
struct DecimalText {
  bool negative = false;
  QString digits;
  int exponent = 0;
};

std::optional<DecimalText> readDecimal(QStringView text, QStringView marks,
                                       MoneyNotation notation) {
  DecimalText number;
  qsizetype i = 0;
  // Both calls append to the same digits, so the decimal mark vanishes from them; the count
  // returned tells how many came after it.
  const auto digitsFrom = [&] {
    const qsizetype start = i;
    while (i < text.size() && isAsciiDigit(text[i])) number.digits += text[i++];
    return i - start;
  };
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) number.negative = text[i++] == u'-';
  qsizetype mantissa = digitsFrom();
  if (i < text.size() && marks.contains(text[i])) {
    ++i;
    const qsizetype fraction = digitsFrom();
    mantissa += fraction;
    number.exponent = -static_cast<int>(fraction);
  }
  // Digits on one side of the mark are enough: "5," and ",5" pass, a lone mark or sign does not.
  if (mantissa == 0) return std::nullopt;
  if (notation == MoneyNotation::Scientific && i < text.size() &&
      (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
      negativeExponent = text[i++] == u'-';
    int exponent = 0;
    const qsizetype start = i;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i)
      exponent = qMin(exponent * 10 + (text[i].unicode() - '0'), kExponentCap);
    if (i == start) return std::nullopt;
    number.exponent += negativeExponent ? -exponent : exponent;
  }
  // Anything left over refuses the whole text: the second mark in "1.234,5", or the E of "1E2" in
  // Plain notation.
  if (i != text.size()) return std::nullopt;
  return number;
}

}  // namespace

Money moneyFromDouble(double amount) {
  const double scaled = std::round(amount * static_cast<double>(kMoneyScale));
  // Tested first, since NaN fails both comparisons below and would reach the cast.
  if (std::isnan(scaled)) return 0;
  // Out-of-range amounts saturate instead of overflowing the conversion.
  if (scaled >= 9.2e18) return std::numeric_limits<Money>::max();
  if (scaled <= -9.2e18) return std::numeric_limits<Money>::min();
  return static_cast<Money>(scaled);
}

double moneyToDouble(Money amount) {
  return static_cast<double>(amount) / static_cast<double>(kMoneyScale);
}

std::optional<Money> parseMoney(QStringView text, QStringView decimalMarks,
                                MoneyNotation notation) {
  const auto number = readDecimal(text.trimmed(), decimalMarks, notation);
  if (!number) return std::nullopt;
  QString digits = number->digits;
  qsizetype leadingZeros = 0;
  while (leadingZeros < digits.size() && digits[leadingZeros] == u'0') ++leadingZeros;
  digits.remove(0, leadingZeros);
  // The digits that count whole ten-thousandths, and the first one dropped, which rounds.
  const int shift = number->exponent + kScaleDigits;
  bool roundUp = false;
  if (shift < 0) {
    // With "1,23456" the digits are 123456 and shift is -1: five are kept, the dropped 6 rounds
    // up, and the result is 12346. A negative kept means less than a tenth of a ten-thousandth, so
    // nothing rounds.
    const qsizetype kept = digits.size() + shift;
    roundUp = kept >= 0 && digits[kept] >= u'5';
    digits.truncate(qMax<qsizetype>(kept, 0));
  } else if (!digits.isEmpty()) {
    // Nineteen digits fit in 64 unsigned bits. The check also keeps a large exponent from building
    // a long run of zeros. "1,5E2" has shift 5 and gives 1500000.
    if (digits.size() + shift > 19) return std::nullopt;
    digits += QString(shift, u'0');
  }
  const quint64 magnitude = (digits.isEmpty() ? 0 : digits.toULongLong()) + (roundUp ? 1 : 0);
  if (magnitude > static_cast<quint64>(kMaxMoneyUnits) * kMoneyScale) return std::nullopt;
  const auto value = static_cast<Money>(magnitude);
  return number->negative ? -value : value;
}

QString moneyText(Money amount, QChar decimalMark, int minDecimals) {
  const bool negative = amount < 0;
  // Unsigned, so that the smallest amount has a magnitude too.
  const auto magnitude =
      negative ? 0 - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
  QString text = QString::number(magnitude / kMoneyScale);
  // Padding keeps the place of small fractions: 5 becomes "0005" and prints as 0.0005, not 0.5.
  QString fraction = QString::number(magnitude % kMoneyScale).rightJustified(kScaleDigits, u'0');
  while (fraction.size() > minDecimals && fraction.endsWith(u'0')) fraction.chop(1);
  if (!fraction.isEmpty()) text += decimalMark + fraction;
  return negative ? u'-' + text : text;
}
