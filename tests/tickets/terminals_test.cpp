// The terminal lists of ZUL.INI, the drop-down items and the clipboard command.
#include <gtest/gtest.h>

#include "tickets/terminals.h"

namespace {

TEST(ParseAddressListTest, KeepsEveryWholeNumberEndedBySemicolonAndGivesBackEachBadEntry) {
  // An entry counts only once its semicolon is there: in "3;5" the 5 is left out and is not
  // reported as bad either, while ";;" holds two empty bad entries. Blanks around a number are
  // ignored, and a number too large for an int is bad.
  const struct {
    QString text;
    QList<int> addresses;
    QStringList bad;
  } cases[] = {
      {"1;", {1}, {}},
      {"3;x;5;", {3, 5}, {"x"}},
      {"3;5", {3}, {}},
      {"", {}, {}},
      {";;", {}, {"", ""}},
      {" 7 ;12;", {7, 12}, {}},
      {"1.5;a1;-2;", {-2}, {"1.5", "a1"}},
      {"99999999999;4;", {4}, {"99999999999"}},
      {QStringLiteral("3\u0000 5;"), {}, {QStringLiteral("3\u0000 5")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const AddressList list = ParseAddressList(c.text);
    EXPECT_EQ(list.addresses, c.addresses);
    EXPECT_EQ(list.badEntries, c.bad);
  }
}

TEST(BadAddressesMessageTest, NamesEveryBadEntryInOneMessageWithControlCharactersShown) {
  EXPECT_EQ(badAddressesMessage({}), QString());
  // The zero character would be invisible in a message, so it is shown as its symbol, U+2400.
  EXPECT_EQ(badAddressesMessage({"x", QStringLiteral("3\u0000 5"), ""}),
            QStringLiteral("La configuración de direcciones VUMO'S es incorrecta: «x», "
                           "«3\u2400 5», «»."));
}

TEST(TerminalItemsTest, EntriesFirstThenExits) {
  // "Salida" is padded with two spaces, so both kinds of item have the semicolon in the same
  // column.
  EXPECT_EQ(terminalItems({1, 3}, {2}), (QStringList{"Entrada ;O1", "Entrada ;O3", "Salida  ;O2"}));
}

// The cut is by length, not at the semicolon: a one-digit address brings along the end of the
// word, "a ;O1", while a four-digit one fills all five places and loses the semicolon.
TEST(TerminalCommandTest, IsMorvilAndTheItemsLastFiveCharacters) {
  EXPECT_EQ(terminalCommand("Entrada ;O1"), "Morvil:a ;O1");
  EXPECT_EQ(terminalCommand("Salida  ;O2"), "Morvil:  ;O2");
  EXPECT_EQ(terminalCommand("Salida  ;O1234"), "Morvil:O1234");
}

}  // namespace
