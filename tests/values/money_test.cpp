// Amount text: written as a plain number, read back exactly in either notation and with either
// regional decimal mark.
#include <gtest/gtest.h>

#include <limits>

#include "values/money.h"

namespace {

// Money counts ten-thousandths, so 305000 is 30.5. With a minimum of 0 the trailing zeros go, and
// the mark with them when no decimal is left: 250000 is "25". A minimum of 2 pads with zeros but
// cuts nothing, so 305001 stays "30,5001". The smallest 64-bit value has a row because its
// absolute value does not fit the type: code that negated the amount before writing its digits
// would overflow.
TEST(MoneyTextTest, NoGroupingNoTrailingZerosPastTheMinimum) {
  const struct {
    Money amount;
    char mark;
    int minDecimals;
    const char* text;
  } cases[] = {
      {305000, '.', 0, "30.5"},
      {305000, ',', 0, "30,5"},
      {250000, ',', 0, "25"},
      {1, '.', 0, "0.0001"},
      {0, ',', 0, "0"},
      {12345678900000, ',', 0, "1234567890"},
      {-305000, ',', 0, "-30,5"},
      {std::numeric_limits<Money>::min(), '.', 0, "-922337203685477.5808"},
      // As grids show money: at least two decimals.
      {305000, ',', 2, "30,50"},
      {250000, '.', 2, "25.00"},
      {305001, ',', 2, "30,5001"},
      {0, ',', 2, "0,00"},
      {-5000, '.', 2, "-0.50"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(moneyText(c.amount, QLatin1Char(c.mark), c.minDecimals), QLatin1String(c.text))
        << c.amount << " with " << c.minDecimals;
}

constexpr auto kPlain = MoneyNotation::Plain;
constexpr auto kScientific = MoneyNotation::Scientific;

// Rounding happens after the exponent is applied: "5e-5" is half a ten-thousandth and becomes 1,
// "1e-5" is a tenth of one and becomes 0.
TEST(ParseMoneyTest, ReadsTheNumberInTheGivenMarksAndNotation) {
  const struct {
    const char* text;
    // Each character listed here is accepted as the decimal mark, but a number holds one mark at
    // most: "1.2.3" fails even with both listed.
    const char* marks;
    MoneyNotation notation;
    // No value means the text was refused, which differs from zero: "0.000049999" is read and
    // rounds to 0, while a blank text is refused.
    std::optional<Money> amount;
  } cases[] = {
      {"25", ",", kScientific, 250000},
      {"30,5", ",", kScientific, 305000},
      {"30.5", ".", kScientific, 305000},
      {" 12,25 ", ",", kScientific, 122500},
      {"-5", ",", kScientific, -50000},
      {"+5", ",", kPlain, 50000},
      {".5", ".", kScientific, 5000},
      {"5,", ",", kPlain, 50000},
      {"2,49996", ",", kScientific, 25000},
      {"1e3", ".", kScientific, 10000000},
      {"1,5E2", ",", kScientific, 1500000},
      {"25E-1", ",", kScientific, 25000},
      {"0e999999", ".", kScientific, 0},
      // Filter literals take either mark.
      {"12,5", ".,", kPlain, 125000},
      {"12.5", ".,", kPlain, 125000},
      // Rounded half away from zero on the first digit past the ten-thousandths, exactly.
      {"0,00005", ",", kScientific, 1},
      {"-0.00005", ".", kPlain, -1},
      {"0.000049999", ".", kPlain, 0},
      {"1.00005", ".", kPlain, 10001},
      {"0.00015", ".", kScientific, 2},
      {"5e-5", ".", kScientific, 1},
      {"1e-5", ".", kScientific, 0},
      {"999999999999.99999", ".", kPlain, 9999999999999999 + 1},
      // The other regional mark, thousands separators, text and blanks are no number.
      {"30.5", ",", kScientific, std::nullopt},
      {"1,5", ".", kScientific, std::nullopt},
      {"1.000,5", ",", kScientific, std::nullopt},
      {"1,000.5", ".", kScientific, std::nullopt},
      {"1.2.3", ".,", kPlain, std::nullopt},
      {"treinta", ",", kScientific, std::nullopt},
      {"12a", ",", kScientific, std::nullopt},
      {"١٢", ".", kPlain, std::nullopt},  // digits of another script
      {"１２", ",", kScientific, std::nullopt},
      {"30.5 EUR", ".", kScientific, std::nullopt},
      {"", ",", kScientific, std::nullopt},
      {"   ", ",", kPlain, std::nullopt},
      {".", ".", kScientific, std::nullopt},
      {"-", ".", kPlain, std::nullopt},
      {"1e", ".", kScientific, std::nullopt},
      {"e5", ".", kScientific, std::nullopt},
      {"inf", ".", kScientific, std::nullopt},
      {"nan", ".", kScientific, std::nullopt},
      // Typed text and filters take no exponent.
      {"1e3", ".", kPlain, std::nullopt},
      // Amounts no 64-bit count of ten-thousandths can hold.
      {"1e300", ".", kScientific, std::nullopt},
      {"1e400", ".", kScientific, std::nullopt},
      {"920000000000001", ".", kPlain, std::nullopt},
      {"99999999999999999999", ".", kPlain, std::nullopt},
  };
  // The text is decoded as UTF-8 because two rows hold digits outside Latin-1.
  for (const auto& c : cases)
    EXPECT_EQ(parseMoney(QString::fromUtf8(c.text), QString::fromLatin1(c.marks), c.notation),
              c.amount)
        << '"' << c.text << "\" with " << c.marks;
}

TEST(ParseMoneyTest, LargestAmountIsReadAtTheLimitOnly) {
  // The limit is in whole units, so the amount expected back is the limit times kMoneyScale.
  const QString limit = QString::number(kMaxMoneyUnits);
  EXPECT_EQ(parseMoney(limit, u".", kPlain), kMaxMoneyUnits * kMoneyScale);
  EXPECT_EQ(parseMoney(u'-' + limit, u".", kPlain), -kMaxMoneyUnits * kMoneyScale);
  // One ten-thousandth above the limit is refused, not cut down to it.
  EXPECT_EQ(parseMoney(limit + QStringLiteral(".0001"), u".", kPlain), std::nullopt);
}

TEST(ParseMoneyTest, WrittenTextReadsBack) {
  // 123456789012345 is 12345678901.2345, which needs all four decimals; the last amount is the
  // largest that parseMoney accepts.
  for (const Money amount :
       {Money{0}, Money{1}, Money{-305000}, Money{123456789012345}, kMaxMoneyUnits * kMoneyScale}) {
    // The same mark must serve for writing and reading: "-30,5" read with only the point allowed
    // would be no number.
    for (const char mark : {'.', ','}) {
      const QString text = moneyText(amount, QLatin1Char(mark));
      EXPECT_EQ(parseMoney(text, QString(QLatin1Char(mark))), amount) << text.toStdString();
    }
  }
}

}  // namespace
