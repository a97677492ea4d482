/*
 * Checks the arithmetic of card numbers and the code written for them. Bit 0 marks a ticket card;
 * for other cards bits 1 to 5 hold a version and the bits above them the owner, so an owner's
 * first number is owner * 64. BuildCardCode() turns a number into twelve digits, and
 * cardNumberFits() tells whether its eight-digit field can hold it.
 */
#include <gtest/gtest.h>

#include <limits>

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
    // The limit is the eight digits of the code: 100000000 needs nine.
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
  // For 1150, which is 1088 + 62, the version is 31; the next is 0, and the number returns to 1088
  // with owner 17 intact.
  for (const auto& c : cases) {
    EXPECT_FALSE(isTicketCard(c.number));
    EXPECT_EQ(withCardVersion(c.number, nextCardVersion(cardVersion(c.number))), c.nextNumber)
        << c.number;
  }
  EXPECT_EQ(newCardNumber(17), 1088);
  EXPECT_TRUE(isTicketCard(2 * 500 + 1));
}

// A stored version outside 0 to 31 (another program wrote it) still steps to one of 0 to 31, the
// same that the number carries in its bits.
TEST(CardNumber, TheNextVersionIsAlwaysZeroToThirtyOne) {
  const struct {
    int version;
    int next;
  } cases[] = {{0, 1},
               {30, 31},
               {31, 0},
               {-1, 0},
               {-2, 31},
               {-33, 0},
               {32, 1},
               {std::numeric_limits<int>::max(), 0},
               {std::numeric_limits<int>::min(), 1}};
  // The result is the low five bits of version + 1: -2 gives -1, whose low bits are 31. For the
  // largest int that sum would overflow an int, yet the step must still give 0.
  for (const auto& c : cases) {
    EXPECT_EQ(nextCardVersion(c.version), c.next) << c.version;
    EXPECT_EQ(cardVersion(withCardVersion(1088, nextCardVersion(c.version))), c.next) << c.version;
  }
}

// Owners from 2^25 on give numbers beyond 32 bits; no owner's number wraps round.
TEST(CardNumber, AnOwnersFirstNumberNeverWraps) {
  // Owner 1562499 is the last that fits, as 1562500 * 64 is 100000000.
  EXPECT_EQ(newCardNumber(1562499), 99999936);
  EXPECT_FALSE(cardNumberFits(newCardNumber(1562500)));
  EXPECT_EQ(newCardNumber(33554432), 2147483648LL);
  EXPECT_FALSE(cardNumberFits(newCardNumber(33554432)));
  EXPECT_FALSE(cardNumberFits(newCardNumber(std::numeric_limits<int>::max())));
}

}  // namespace
