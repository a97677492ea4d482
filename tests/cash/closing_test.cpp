// The cash closing: what one desk took since its last closing, counted exactly once.
#include <gtest/gtest.h>

#include "cash/closing.h"
#include "cash/journal.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/rules_test.h"

namespace {

// All rows fall on this one day, so only the desk and the time decide which closing a payment
// belongs to.
const QDate kDay(2026, 3, 14);

class ClosingTest : public RulesTest {
 protected:
  // Each onBeforeOpen hook is set before open() because it is what applies the creation rule to
  // the table about to be opened. The invoices table is local: it is opened once under its rule
  // and no row is ever added to it here.
  void SetUp() override {
    RulesTest::SetUp();
    Table invoices{QString::fromLatin1(kInvoicesFile)};
    invoices.onBeforeOpen = [](Table& t) { applyCreationRule(t, facturasSchema()); };
    invoices.open();
    journal.onBeforeOpen = applyJournalCreationRule;
    journal.open();
    closings.onBeforeOpen = applyClosingsCreationRule;
    closings.open();
  }

  // Stores one settled payment row directly, without going through the payment writes, so a test
  // controls the desk and the time of each row.
  void pay(const char* desk, PaymentKind kind, Money amount, QTime time) {
    journal.append();
    journal.fieldByName(QLatin1String(diario::kDesk)).setAsString(QLatin1String(desk));
    journal.fieldByName(QLatin1String(diario::kDay)).setAsDateTime(dateToDateTime(kDay));
    journal.fieldByName(QLatin1String(diario::kTime)).setAsDateTime(timeToDateTime(time));
    journal.fieldByName(QLatin1String(diario::kKind)).setAsInteger(int(kind));
    journal.fieldByName(QLatin1String(diario::kAmount)).setAsMoney(amount);
    // Only a number that differs from row to row; no invoice with that id exists in these tests.
    journal.fieldByName(QLatin1String(diario::kInvoice)).setAsInteger(journal.recordCount() + 1);
    journal.fieldByName(QLatin1String(diario::kPending)).setAsBoolean(false);
    journal.post();
  }

  Table journal{QString::fromLatin1(kJournalFile)};
  Table closings{QString::fromLatin1(kClosingsFile)};
};

TEST_F(ClosingTest, CountsTheDesksOwnPaymentsByKindSinceItsLastClosing) {
  pay("1", PaymentKind::Ticket, 18000, QTime(9, 0));
  pay("2", PaymentKind::Ticket, 99999, QTime(9, 5));
  pay("1", PaymentKind::Ticket, 25000, QTime(9, 10));
  pay("1", PaymentKind::Invoice, 305000, QTime(9, 20));
  pay("1", PaymentKind::Ticket, 12345, QTime(9, 30));

  // Desk 1 has three tickets, 18000 + 25000 + 12345 = 55345, and one invoice of 305000, so 360345
  // is expected. The 99999 of desk 2 must stay out.
  ClosingRecord first = openClosing(QStringLiteral("1"), kDay, QTime(12, 0));
  EXPECT_EQ(first.tickets, 3);
  EXPECT_EQ(first.ticketsTotal, 18000 + 25000 + 12345);
  EXPECT_EQ(first.invoices, 1);
  EXPECT_EQ(first.invoicesTotal, 305000);
  EXPECT_EQ(first.expected(), 18000 + 25000 + 12345 + 305000);
  // With no earlier closing for the desk, the period starts at its first payment, 9:00.
  EXPECT_EQ(first.from, dateToDateTime(kDay) + timeToDateTime(QTime(9, 0)));
  // The difference is counted minus expected: 350345 - 360345 = -10000, negative when money is
  // missing.
  first.counted = first.expected() - 10000;
  EXPECT_EQ(first.difference(), -10000);
  first.id = recordClosing(closings, first);

  // Reading the row back checks what the table holds, not the record still in memory.
  closings.refresh();
  closings.last();
  const ClosingRecord stored = currentClosing(closings);
  EXPECT_EQ(stored.tickets, 3);
  EXPECT_EQ(stored.counted, first.counted);
  EXPECT_EQ(stored.difference(), -10000);
  EXPECT_EQ(closings.fieldByName(QLatin1String(cierres::kDifference)).asMoney(), -10000);

  // Nothing is open right after; a payment taken then is the next closing's, and only it.
  EXPECT_TRUE(openClosing(QStringLiteral("1"), kDay, QTime(12, 1)).isEmpty());
  // A closing with no payments is refused, so no empty row is stored.
  EXPECT_THROW(recordClosing(closings, openClosing(QStringLiteral("1"), kDay, QTime(12, 1))),
               EngineError);
  pay("1", PaymentKind::Ticket, 7000, QTime(12, 5));
  const ClosingRecord second = openClosing(QStringLiteral("1"), kDay, QTime(13, 0));
  EXPECT_EQ(second.tickets, 1);
  EXPECT_EQ(second.ticketsTotal, 7000);
  // The start is the end of the stored closing, not the 12:05 of the only payment in it.
  EXPECT_EQ(second.from, stored.to) << "a closing starts where the last one ended";

  // The closing recorded for desk 1 leaves the 9:05 payment of desk 2 still open.
  const ClosingRecord other = openClosing(QStringLiteral("2"), kDay, QTime(13, 0));
  EXPECT_EQ(other.tickets, 1);
  EXPECT_EQ(other.ticketsTotal, 99999);
}

TEST_F(ClosingTest, TwoClosingsFromTheSameStartRecordOneOnly) {
  pay("1", PaymentKind::Ticket, 18000, QTime(9, 0));
  const ClosingRecord a = openClosing(QStringLiteral("1"), kDay, QTime(12, 0));
  pay("1", PaymentKind::Ticket, 25000, QTime(12, 0, 1));
  // Nothing has been recorded yet, so this closing starts where the first did and holds both rows,
  // 9:00 and 12:00:01.
  const ClosingRecord b = openClosing(QStringLiteral("1"), kDay, QTime(12, 0, 2));
  EXPECT_EQ(b.tickets, 2);
  recordClosing(closings, a);
  EXPECT_THROW(recordClosing(closings, b), EngineError) << "it would count the first row twice";
  // The recorded closing ended at 12:00, so the payment one second later is still open and is
  // counted here alone.
  const ClosingRecord next = openClosing(QStringLiteral("1"), kDay, QTime(12, 1));
  EXPECT_EQ(next.tickets, 1);
  EXPECT_EQ(next.ticketsTotal, 25000) << "the row after the recorded closing is not missed";
}

}  // namespace
