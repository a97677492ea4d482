// The payment journal: a payment's rows stored whole with its journal row, and the pending rows
// a stopped desk leaves settled by what reached TbFacturas.
#include <gtest/gtest.h>

#include "cash/journal.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/rules_test.h"

namespace {

const QDate kDay(2026, 3, 14);
// The milliseconds matter: a sale is matched to its journal row by its exact moment, and one test
// stores a second sale just 1 ms later.
const QTime kTime(10, 20, 30, 400);

class JournalTest : public RulesTest {
 protected:
  // The creation rules are hooked in before each open(). Both tables stay open for the whole test,
  // since the helpers and the payment writes work through them.
  void SetUp() override {
    RulesTest::SetUp();
    invoices.onBeforeOpen = [](Table& t) { applyCreationRule(t, facturasSchema()); };
    invoices.open();
    journal.onBeforeOpen = applyJournalCreationRule;
    journal.open();
  }

  // Stores an invoice row and returns the id read back from it after post(). A time or date left
  // at its default is invalid, so its field is not written and stays null, as in an invoice not
  // yet paid.
  int addInvoice(int idc, Money amount, bool paid, QDate fechaS, QTime horaS = {},
                 QDate fechaP = {}) {
    invoices.append();
    invoices.fieldByName(QStringLiteral("idc")).setAsInteger(idc);
    invoices.fieldByName(QStringLiteral("importe")).setAsMoney(amount);
    invoices.fieldByName(QStringLiteral("pagado")).setAsBoolean(paid);
    invoices.fieldByName(QStringLiteral("fechaS")).setAsDateTime(dateToDateTime(fechaS));
    if (horaS.isValid())
      invoices.fieldByName(QStringLiteral("horaS")).setAsDateTime(timeToDateTime(horaS));
    if (fechaP.isValid())
      invoices.fieldByName(QStringLiteral("fechaP")).setAsDateTime(dateToDateTime(fechaP));
    invoices.post();
    return invoices.fieldByName(QStringLiteral("id")).asInteger();
  }

  // A journal row as a stopped desk may leave it, or a whole one.
  int addEntry(const JournalEntry& entry) {
    journal.append();
    journal.fieldByName(QLatin1String(diario::kDesk)).setAsString(entry.desk);
    journal.fieldByName(QLatin1String(diario::kDay)).setAsDateTime(dateToDateTime(entry.day));
    journal.fieldByName(QLatin1String(diario::kTime)).setAsDateTime(timeToDateTime(entry.time));
    journal.fieldByName(QLatin1String(diario::kKind)).setAsInteger(int(entry.kind));
    journal.fieldByName(QLatin1String(diario::kAmount)).setAsMoney(entry.amount);
    // An invoiceId of 0 means no invoice is known yet; the field is left unwritten, which is how a
    // sale interrupted before completion looks.
    if (entry.invoiceId > 0)
      journal.fieldByName(QLatin1String(diario::kInvoice)).setAsInteger(entry.invoiceId);
    journal.fieldByName(QLatin1String(diario::kPending)).setAsBoolean(entry.pending);
    journal.post();
    // The id comes from the stored row; the id inside the given entry is not used.
    return journal.fieldByName(QStringLiteral("id")).asInteger();
  }

  // Looks a row up again after the settling, which is given only a desk name and not this Table,
  // hence the refresh before the search. An empty result means that the row was removed.
  std::optional<JournalEntry> entry(int id) {
    journal.refresh();
    if (!journal.locate(QStringLiteral("id"), id)) return std::nullopt;
    return currentJournalEntry(journal);
  }

  Table invoices{QString::fromLatin1(kInvoicesFile)};
  Table journal{QString::fromLatin1(kJournalFile)};
};

TEST_F(JournalTest, APendingRowIsCompletedWhenItsPaymentReachedTheInvoicesAndRemovedOtherwise) {
  const Money amount = 25000;
  const int sale = addInvoice(-1, amount, true, kDay, kTime, kDay);
  // Same amount and day as the sale above but 1 ms later; the first case must be completed with
  // the other id, not with this one.
  const int otherMoment = addInvoice(-1, amount, true, kDay, kTime.addMSecs(1), kDay);
  // The three invoices share the amount 300000 and a fechaS 30 days ahead, and differ in pagado
  // and fechaP. An invoice row is therefore settled by whether it was paid on the journal row's
  // day, not by fechaS.
  const int invoicePaid = addInvoice(7, 300000, true, kDay.addDays(30), {}, kDay);
  const int invoiceUnpaid = addInvoice(8, 300000, false, kDay.addDays(30));
  const int paidOtherDay = addInvoice(9, 300000, true, kDay.addDays(30), {}, kDay.addDays(-1));
  (void)otherMoment;

  const struct {
    const char* what;
    JournalEntry row;
    // The invoice cases expect the id the row already carried; the sale case expects one found by
    // moment and amount.
    int settledTo;  // the TbFacturas id it is completed with; 0: removed
  } cases[] = {
      {"a sale of that moment and amount",
       {0, "1", kDay, kTime, PaymentKind::Ticket, amount},
       sale},
      {"no sale of that amount", {0, "1", kDay, kTime, PaymentKind::Ticket, amount + 1}, 0},
      {"no sale of that moment", {0, "1", kDay, kTime.addSecs(5), PaymentKind::Ticket, amount}, 0},
      {"the invoice paid that day with that amount",
       {0, "1", kDay, kTime, PaymentKind::Invoice, 300000, invoicePaid},
       invoicePaid},
      {"the invoice still unpaid",
       {0, "1", kDay, kTime, PaymentKind::Invoice, 300000, invoiceUnpaid},
       0},
      {"the invoice paid another day",
       {0, "1", kDay, kTime, PaymentKind::Invoice, 300000, paidOtherDay},
       0},
  };
  // Holds the ids in the order of the cases, so the same index serves both in the loop below.
  QList<int> ids;
  for (const auto& c : cases) {
    JournalEntry row = c.row;
    row.pending = true;
    ids << addEntry(row);
  }
  // The result counts the rows settled either way, completed or removed: all six here, though only
  // two are completed.
  EXPECT_EQ(completeInterruptedPayments(QStringLiteral("1")), int(std::size(cases)));
  for (qsizetype i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::optional<JournalEntry> settled = entry(ids[i]);
    // A removed row has nothing more to check, and reading through the empty optional must be
    // avoided.
    if (cases[i].settledTo == 0) {
      EXPECT_FALSE(settled);
      continue;
    }
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->pending);
    EXPECT_EQ(settled->invoiceId, cases[i].settledTo);
  }
}

TEST_F(JournalTest, ASaleAlreadyJournalledAndOtherDesksRowsAreLeftAlone) {
  const Money amount = 18000;
  const int sale = addInvoice(-1, amount, true, kDay, kTime, kDay);
  // This row is whole and already names the sale, so the sale is taken.
  addEntry({0, "1", kDay, kTime, PaymentKind::Ticket, amount, sale, false});
  // Same desk, moment and amount as the row above. The only sale that fits belongs to that row, so
  // this one is removed; completing it would count 18000 twice.
  const int twin = addEntry({0, "1", kDay, kTime, PaymentKind::Ticket, amount, 0, true});
  const int otherDesk = addEntry({0, "2", kDay, kTime, PaymentKind::Ticket, amount, 0, true});

  // Just the twin is counted: the whole row is not pending, and the row of desk 2 is left for that
  // desk to settle.
  EXPECT_EQ(completeInterruptedPayments(QStringLiteral("1")), 1);
  EXPECT_FALSE(entry(twin)) << "its sale is another row's";
  ASSERT_TRUE(entry(otherDesk));
  EXPECT_TRUE(entry(otherDesk)->pending);
}

TEST_F(JournalTest, AnInvoicePaymentIsStoredWithItsJournalRowOrNotAtAll) {
  const int invoice = addInvoice(7, 300000, false, kDay.addDays(30));
  // The writes take no invoice id: they pay the invoice the table is positioned on, so it has to
  // be located first.
  ASSERT_TRUE(invoices.locate(QStringLiteral("id"), invoice));
  const WritesOutcome paid = writeWholeOrNothing(
      invoicePaymentWrites(invoices, journal, QStringLiteral("caja 2"), kDay, kTime, 250000));
  ASSERT_TRUE(paid.whole()) << paid.failure.toStdString();
  journal.last();
  const JournalEntry row = currentJournalEntry(journal);
  EXPECT_EQ(row.desk, QStringLiteral("caja 2"));
  EXPECT_EQ(row.kind, PaymentKind::Invoice);
  // The journal keeps the 250000 actually paid, not the 300000 the invoice was stored with.
  EXPECT_EQ(row.amount, 250000);
  EXPECT_EQ(row.invoiceId, invoice);
  EXPECT_EQ(row.time, kTime);
  EXPECT_FALSE(row.pending);

  // A journal that refuses the row (a desk name longer than its field) leaves the invoice unpaid.
  const int second = addInvoice(8, 300000, false, kDay.addDays(30));
  ASSERT_TRUE(invoices.locate(QStringLiteral("id"), second));
  // Taken before the refused payment, to show afterwards that no journal row was left behind.
  const int rows = journal.recordCount();
  const WritesOutcome refused = writeWholeOrNothing(invoicePaymentWrites(
      invoices, journal, QStringLiteral("un puesto de nombre largo"), kDay, kTime, 250000));
  EXPECT_FALSE(refused.whole());
  // Nothing remains stored, so the invoice write was either not reached or taken back.
  EXPECT_EQ(refused.stored, 0);
  ASSERT_TRUE(invoices.locate(QStringLiteral("id"), second));
  EXPECT_FALSE(invoices.fieldByName(QStringLiteral("pagado")).asBoolean());
  EXPECT_EQ(journal.recordCount(), rows);
}

TEST_F(JournalTest, AWriteThatFailsAfterThePaymentTakesTheInvoiceAndTheJournalRowBack) {
  const int invoice = addInvoice(7, 300000, false, kDay.addDays(30));
  ASSERT_TRUE(invoices.locate(QStringLiteral("id"), invoice));
  QList<UndoableWrite> writes =
      invoicePaymentWrites(invoices, journal, QStringLiteral("1"), kDay, kTime, 250000);
  // Added last, so the invoice and the journal row are already stored when it throws. Its undo is
  // empty because a write that failed is not itself taken back; only those before it are.
  writes.append({[] { throw EngineError(QStringLiteral("la última escritura falla")); }, {}});
  const WritesOutcome outcome = writeWholeOrNothing(writes);
  EXPECT_EQ(outcome.stored, 0);
  // Both undo steps succeeded, which is what lets stored be 0.
  EXPECT_TRUE(outcome.undoFailure.isEmpty());
  ASSERT_TRUE(invoices.locate(QStringLiteral("id"), invoice));
  EXPECT_FALSE(invoices.fieldByName(QStringLiteral("pagado")).asBoolean());
  // The payment was of 250000, so the amount has to be back at 300000, and fechaP back at null
  // rather than at the day of the payment.
  EXPECT_EQ(invoices.fieldByName(QStringLiteral("importe")).asMoney(), 300000);
  EXPECT_TRUE(invoices.fieldByName(QStringLiteral("fechaP")).isNull());
  EXPECT_TRUE(journal.isEmpty());
}

}  // namespace
