// The payment box's amount: shown as a plain number, read back in the regional format.
#include <gtest/gtest.h>

#include <limits>

#include "subscribers/amounttext.h"

namespace {

TEST(PlainAmountTextTest, NoTrailingZerosNoGrouping) {
  const struct {
    Money amount;
    char separator;
    const char* text;
  } cases[] = {
      {305000, '.', "30.5"},   {305000, ',', "30,5"},
      {250000, ',', "25"},     {1, '.', "0.0001"},
      {0, ',', "0"},           {12345678900000, ',', "1234567890"},
      {-305000, ',', "-30,5"}, {std::numeric_limits<Money>::min(), '.', "-922337203685477.5808"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plainAmountText(c.amount, QLatin1Char(c.separator)), QLatin1String(c.text))
        << c.amount;
}

TEST(ParseAmountTest, ReadsTheRegionalNumberFormat) {
  const struct {
    const char* text;
    char separator;
    std::optional<Money> amount;
  } cases[] = {
      {"25", ',', 250000},
      {"30,5", ',', 305000},
      {"30.5", '.', 305000},
      {" 12,25 ", ',', 122500},
      {"-5", ',', -50000},
      {"2,49996", ',', 25000},  // rounded to the nearest ten-thousandth
      {"1e3", '.', 10000000},
      // Not a number in that format.
      {"30.5", ',', std::nullopt},
      {"1,5", '.', std::nullopt},
      {"1.000,5", ',', std::nullopt},
      {"1,000.5", '.', std::nullopt},
      {"treinta", ',', std::nullopt},
      {"12a", ',', std::nullopt},
      {"", ',', std::nullopt},
      {"   ", ',', std::nullopt},
      // Numbers that no amount can hold.
      {"inf", '.', std::nullopt},
      {"nan", '.', std::nullopt},
      {"1e300", '.', std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseAmount(QString::fromLatin1(c.text), QLatin1Char(c.separator)), c.amount)
        << '"' << c.text << "\" with " << c.separator;
}

}  // namespace
