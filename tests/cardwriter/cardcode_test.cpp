#include <gtest/gtest.h>

#include "cardwriter/cardcode.h"

namespace {

TEST(CardCode, IsTwentyTheNumberInEightDigitsAndZeroZero) {
  const struct {
    int number;
    const char* code;
  } cases[] = {
      {1088, "200000108800"},     {7, "200000000700"},    {0, "200000000000"},
      {99999999, "209999999900"}, {1090, "200000109000"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildCardCode(c.number), QByteArray(c.code)) << c.number;
}

TEST(CardCode, HoldsNumbersFromZeroToEightNines) {
  const struct {
    int number;
    bool fits;
  } cases[] = {{0, true}, {99999999, true}, {100000000, false}, {-1, false}, {-64, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(cardNumberFits(c.number), c.fits) << c.number;
    if (!c.fits) {
      EXPECT_TRUE(cardNumberRefusal(c.number).contains(QString::number(c.number)));
    }
  }
}

TEST(CardNumber, VersionBitsChangeAloneAndWrapAfterThirtyOne) {
  const struct {
    int number;
    int nextNumber;
  } cases[] = {
      {1088, 1090},                            // owner 17, version 0 -> 1
      {1088 + 31 * 2, 1088},                   // version 31 -> 0
      {1024 * 64 + 5 * 2, 1024 * 64 + 6 * 2},  // owner bits above bit 15 stay
      {1562499 * 64 + 31 * 2, 1562499 * 64},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(isTicketCard(c.number));
    EXPECT_EQ(withCardVersion(c.number, nextCardVersion(cardVersion(c.number))), c.nextNumber)
        << c.number;
  }
  EXPECT_EQ(newCardNumber(17), 1088);
  EXPECT_TRUE(isTicketCard(2 * 500 + 1));
}

}  // namespace
