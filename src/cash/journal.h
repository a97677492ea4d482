#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include "cash/wholewrites.h"
#include "values/money.h"

class Table;

// The desk's payment journal, datos/diario.db: one row per payment the desk takes, written whole
// with the payment or not at all, so that a cash closing can count what this desk took.
inline constexpr char kJournalFile[] = "datos/diario.db";
inline constexpr char kInvoicesFile[] = "datos/TbFacturas.db";

enum class PaymentKind { Ticket = 0, Invoice = 1 };

// A journal row: who took the payment, when, of what kind, how much, and the TbFacturas row it
// belongs to (the ticket's sale, or the invoice paid).
struct JournalEntry {
  int id = 0;
  QString desk;
  QDate day;
  QTime time;
  PaymentKind kind = PaymentKind::Ticket;
  Money amount = 0;
  int invoiceId = 0;
  bool pending = false;
};

// The journal's creation rule, for its before-open hook.
void applyJournalCreationRule(Table& journal);
JournalEntry currentJournalEntry(Table& journal);

// A payment's stored rows with the journal's around them, for writeWholeOrNothing: the journal
// row first, marked pending, then the payment's own writes, then the row completed with the
// TbFacturas id that `invoiceId` gives once those writes are stored. A desk stopped in between
// leaves a pending row, which completeInterruptedPayments settles at the desk's next start.
// `last` is written after the journal is complete (the ticket's PuedeSalir); empty: none.
QList<UndoableWrite> journalledPayment(Table& journal, const JournalEntry& entry,
                                       const QList<UndoableWrite>& payment,
                                       std::function<int()> invoiceId,
                                       const UndoableWrite& last = {});

// An invoice paid in the subscriber file, whole with its journal row: the current invoice of
// `invoices` gets importe = amount, pagado and fechaP = the day (a failure later in the run puts
// back what it held); the journal row names the invoice.
QList<UndoableWrite> invoicePaymentWrites(Table& invoices, Table& journal, const QString& desk,
                                          QDate day, QTime time, Money amount);

// Settles the pending rows of the desk that a stopped desk left: a row whose payment reached
// TbFacturas (the sale of that moment and amount, or the invoice paid that day with that amount)
// is completed, any other is removed. Gives how many rows it settled. Each desk settles only its
// own rows, and a desk takes no payment while it settles them.
int completeInterruptedPayments(const QString& desk);

// A text as a quoted literal of the table layer's filter language.
QString filterLiteral(const QString& text);
