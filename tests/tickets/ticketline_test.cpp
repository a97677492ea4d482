// The text of a ticket line: placeholders, the amount and the date-time in the regional formats.
#include <gtest/gtest.h>

#include "support/rules_test.h"
#include "tickets/ticketline.h"

namespace {

class TicketLineTest : public RulesTest {};

DateTime at(QDate date, QTime time) { return dateToDateTime(date) + timeToDateTime(time); }

TEST_F(TicketLineTest, ReplaceFirstReplacesOnlyTheFirstOccurrence) {
  EXPECT_EQ(ReplaceFirst("[idt] y [idt]", "[idt]", "15"), "15 y [idt]");
  EXPECT_EQ(ReplaceFirst("sin marca", "[idt]", "15"), "sin marca");
  EXPECT_EQ(ReplaceFirst("a[idt]", "[idt]", ""), "a");
}

TEST_F(TicketLineTest, AmountHasTwoDecimalsAndGroupedThousands) {
  const struct {
    Money amount;
    const char* comma;  // decimal comma locale
    const char* point;  // decimal point locale
  } cases[] = {
      {0, ",00", ".00"},
      {5000, ",50", ".50"},
      {25000, "2,50", "2.50"},
      {25050, "2,51", "2.51"},  // half a hundredth rounds away from zero
      {25049, "2,50", "2.50"},
      {9999, "1,00", "1.00"},
      {12345000, "1.234,50", "1,234.50"},
      {1234567890000, "123.456.789,00", "123,456,789.00"},
      {-25000, "-2,50", "-2.50"},
      {-49, ",00", ".00"},
  };
  for (const auto& c : cases) {
    useDecimalComma();
    EXPECT_EQ(ticketAmountText(c.amount), c.comma) << c.amount;
    useDecimalPoint();
    EXPECT_EQ(ticketAmountText(c.amount), c.point) << c.amount;
  }
}

// The fixture's Spanish regional settings: short date d/M/yy, long time H:mm:ss.
TEST_F(TicketLineTest, DateTimeLeavesTheTimeOutAtMidnight) {
  const struct {
    DateTime value;
    const char* text;
  } cases[] = {
      {at(QDate(2025, 3, 14), QTime(18, 5, 9)), "14/3/2025 18:05:09"},
      {at(QDate(2025, 3, 14), QTime(0, 0)), "14/3/2025"},
      {at(QDate(2025, 3, 14), QTime(0, 0, 1)), "14/3/2025 0:00:01"},
      {0, "30/12/1899"},  // the exit of an entry ticket
  };
  for (const auto& c : cases) EXPECT_EQ(ticketDateTimeText(c.value), c.text) << c.text;
}

TEST_F(TicketLineTest, ExpandsEachPlaceholderOnce) {
  const DateTime entry = at(QDate(2025, 3, 14), QTime(9, 30));
  const DateTime exit = at(QDate(2025, 3, 15), QTime(11, 0));
  const QString line = ExpandTicketLine("[idt]/[idt] [pvp] [mm] [fechaE] [fechaS] [mm]", 15, 25000,
                                        1090, entry, exit);
  EXPECT_EQ(line, "15/[idt] 2,50 1090 " + ticketDateTimeText(entry) + ' ' +
                      ticketDateTimeText(exit) + " [mm]");
}

// An entry ticket: amount 0, stay 0, exit date-time 0.
TEST_F(TicketLineTest, EntryTicketShowsTheSeparatorWithZerosAndStayZero) {
  EXPECT_EQ(ExpandTicketLine("Importe: [pvp] Estancia: [mm]", 15, 0, 0, 0, 0),
            "Importe: ,00 Estancia: 0");
  useDecimalPoint();
  EXPECT_EQ(ExpandTicketLine("[pvp]", 15, 0, 0, 0, 0), ".00");
}

}  // namespace
