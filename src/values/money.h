#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

// Money: a signed count of ten-thousandths of the currency unit; sums are exact.
using Money = std::int64_t;
inline constexpr Money kMoneyScale = 10000;

// A floating-point amount times 10000, rounded to nearest; out-of-range amounts saturate.
Money moneyFromDouble(double amount);
double moneyToDouble(Money amount);

// How amount text is written. Plain: digits with one optional decimal mark, as typed in a field
// or a filter literal. Scientific: the same with an optional exponent ("1,5E2"), as ZUL.INI and
// the payment box take it.
enum class MoneyNotation { Plain, Scientific };

// The largest amount read, in currency units: what the 64-bit count of ten-thousandths holds.
inline constexpr std::int64_t kMaxMoneyUnits = 920'000'000'000'000;

// Amount text read exactly, rounded half away from zero to the nearest ten-thousandth:
// surrounding blanks and a sign allowed, any of decimalMarks as the decimal mark, no thousands
// separator. Empty when the text is not such a number or the amount is beyond kMaxMoneyUnits.
std::optional<Money> parseMoney(QStringView text, QStringView decimalMarks,
                                MoneyNotation notation = MoneyNotation::Plain);

// An amount as a plain decimal number with the given decimal mark: no currency sign, no
// thousands separator, no trailing zeros past minDecimals (30.50 gives "30.5", or "30.50" with
// two; 25.00 gives "25").
QString moneyText(Money amount, QChar decimalMark, int minDecimals = 0);
