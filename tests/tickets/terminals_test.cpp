// The terminal lists of ZUL.INI, the drop-down items and the clipboard command.
#include <gtest/gtest.h>

#include "support/rules_test.h"
#include "tickets/terminals.h"

namespace {

class TerminalsTest : public RulesTest {};

TEST_F(TerminalsTest, KeepsEveryWholeNumberEndedBySemicolonAndReportsEachBadEntry) {
  const struct {
    const char* text;
    QList<int> addresses;
    int rejected;
  } cases[] = {
      {"1;", {1}, 0}, {"3;x;5;", {3, 5}, 1},   {"3;5", {3}, 0},         {"", {}, 0},
      {";;", {}, 2},  {" 7 ;12;", {7, 12}, 0}, {"1.5;a1;-2;", {-2}, 2}, {"99999999999;4;", {4}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const NumberList list = ParseAddressList(QString::fromLatin1(c.text));
    EXPECT_EQ(list.values, c.addresses);
    EXPECT_EQ(list.rejected, c.rejected);
  }
}

TEST(TerminalItemsTest, EntriesFirstThenExits) {
  EXPECT_EQ(terminalItems({1, 3}, {2}), (QStringList{"Entrada ;O1", "Entrada ;O3", "Salida  ;O2"}));
}

TEST(TerminalCommandTest, IsMorvilAndTheItemsLastFiveCharacters) {
  EXPECT_EQ(terminalCommand("Entrada ;O1"), "Morvil:a ;O1");
  EXPECT_EQ(terminalCommand("Salida  ;O2"), "Morvil:  ;O2");
  EXPECT_EQ(terminalCommand("Salida  ;O1234"), "Morvil:O1234");
}

}  // namespace
