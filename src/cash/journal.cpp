#include "cash/journal.h"

#include "data/schema.h"
#include "data/table.h"

namespace {

using namespace diario;

Field field(Table& table, const char* name) { return table.fieldByName(QLatin1String(name)); }

int appendPendingEntry(Table& journal, const JournalEntry& entry) {
  writeOrCancel(journal, [&] {
    journal.append();
    field(journal, kDesk).setAsString(entry.desk);
    field(journal, kDay).setAsDateTime(dateToDateTime(entry.day));
    field(journal, kTime).setAsDateTime(timeToDateTime(entry.time));
    field(journal, kKind).setAsInteger(int(entry.kind));
    field(journal, kAmount).setAsMoney(entry.amount);
    if (entry.invoiceId > 0) field(journal, kInvoice).setAsInteger(entry.invoiceId);
    field(journal, kPending).setAsBoolean(true);
    journal.post();
  });
  return field(journal, kId).asInteger();
}

// The cursor stays on a row it has just written: most often the one looked for is current.
bool locateEntry(Table& journal, int id) {
  if (id <= 0) return false;
  if (journal.state() == TableState::Browse && !journal.isEmpty() &&
      field(journal, kId).asInteger() == id)
    return true;
  return journal.locate(QLatin1String(kId), id);
}

void removeEntry(Table& journal, int id) {
  if (locateEntry(journal, id)) journal.deleteRecord();
}

void completeEntry(Table& journal, int id, int invoiceId) {
  if (!locateEntry(journal, id))
    throw EngineError(QStringLiteral("El registro %1 del diario de cobros ya no existe.")
                          .arg(QString::number(id)),
                      journal.tableName());
  writeOrCancel(journal, [&] {
    journal.edit();
    field(journal, kInvoice).setAsInteger(invoiceId);
    field(journal, kPending).setAsBoolean(false);
    journal.post();
  });
}

void markPending(Table& journal, int id) {
  if (!locateEntry(journal, id)) return;
  writeOrCancel(journal, [&] {
    journal.edit();
    field(journal, kPending).setAsBoolean(true);
    journal.post();
  });
}

QString filterDate(QDate day) { return day.toString(QStringLiteral("dd/MM/yyyy")); }

// The sale a ticket's pending row stands for: idc -1, paid at the row's moment with its amount,
// and not yet the sale of another journal row.
int saleOf(const JournalEntry& entry, Table& invoices, Table& journal) {
  invoices.setFilter(QStringLiteral("[idc] = -1 AND [fechaS] = '%1'").arg(filterDate(entry.day)));
  invoices.setFiltered(true);
  for (invoices.first(); !invoices.eof(); invoices.next()) {
    const bool same = field(invoices, facturas::kImporte).asMoney() == entry.amount &&
                      dateTimeToTime(field(invoices, facturas::kHoraS).asDateTime()) == entry.time;
    const int id = field(invoices, facturas::kId).asInteger();
    if (same && !journal.locate(QLatin1String(kInvoice), id)) return id;
  }
  return 0;
}

// Whether the invoice of a pending row was paid by it: paid that day with that amount.
bool invoicePaidBy(const JournalEntry& entry, Table& invoices) {
  invoices.setFiltered(false);
  if (!invoices.locate(QLatin1String(facturas::kId), entry.invoiceId)) return false;
  return field(invoices, facturas::kPagado).asBoolean() &&
         dateTimeToDate(field(invoices, facturas::kFechaP).asDateTime()) == entry.day &&
         field(invoices, facturas::kImporte).asMoney() == entry.amount;
}

}  // namespace

void applyJournalCreationRule(Table& journal) { applyCreationRule(journal, diarioSchema()); }

JournalEntry currentJournalEntry(Table& journal) {
  JournalEntry entry;
  entry.id = field(journal, kId).asInteger();
  entry.desk = field(journal, kDesk).asString();
  entry.day = dateTimeToDate(field(journal, kDay).asDateTime());
  entry.time = dateTimeToTime(field(journal, kTime).asDateTime());
  entry.kind = field(journal, kKind).asInteger() == int(PaymentKind::Invoice) ? PaymentKind::Invoice
                                                                              : PaymentKind::Ticket;
  entry.amount = field(journal, kAmount).asMoney();
  entry.invoiceId = field(journal, kInvoice).asInteger();
  entry.pending = field(journal, kPending).asBoolean();
  return entry;
}

QList<UndoableWrite> journalledPayment(Table& journal, const JournalEntry& entry,
                                       const QList<UndoableWrite>& payment,
                                       std::function<int()> invoiceId, const UndoableWrite& last) {
  const auto rowId = std::make_shared<int>(0);
  QList<UndoableWrite> writes{
      {[&journal, entry, rowId] { *rowId = appendPendingEntry(journal, entry); },
       [&journal, rowId] { removeEntry(journal, *rowId); }}};
  writes += payment;
  writes.append({[&journal, rowId, invoiceId] { completeEntry(journal, *rowId, invoiceId()); },
                 [&journal, rowId] { markPending(journal, *rowId); }});
  if (last.write) writes.append(last);
  return writes;
}

QList<UndoableWrite> invoicePaymentWrites(Table& invoices, Table& journal, const QString& desk,
                                          QDate day, QTime time, Money amount) {
  const int invoiceId = field(invoices, facturas::kId).asInteger();
  const QVariant before[] = {field(invoices, facturas::kImporte).value(),
                             field(invoices, facturas::kPagado).value(),
                             field(invoices, facturas::kFechaP).value()};
  const auto store = [&invoices, invoiceId](const QVariant& importe, const QVariant& pagado,
                                            const QVariant& fechaP) {
    if (!invoices.locate(QLatin1String(facturas::kId), invoiceId))
      throw EngineError(
          QStringLiteral("La factura %1 ya no existe.").arg(QString::number(invoiceId)),
          invoices.tableName());
    writeOrCancel(invoices, [&] {
      invoices.edit();
      field(invoices, facturas::kImporte).setValue(importe);
      field(invoices, facturas::kPagado).setValue(pagado);
      field(invoices, facturas::kFechaP).setValue(fechaP);
      invoices.post();
    });
  };
  const UndoableWrite payment{
      [store, amount, day] { store(QVariant::fromValue<qlonglong>(amount), true, day); },
      [store, before] { store(before[0], before[1], before[2]); }};
  const JournalEntry entry{0, desk, day, time, PaymentKind::Invoice, amount, invoiceId};
  return journalledPayment(journal, entry, {payment}, [invoiceId] { return invoiceId; });
}

int completeInterruptedPayments(const QString& desk) {
  Table journal{QLatin1String(kJournalFile)};
  journal.onBeforeOpen = applyJournalCreationRule;
  journal.setFilter(QStringLiteral("[%1] = %2 AND [%3] = true")
                        .arg(QLatin1String(kDesk), filterLiteral(desk), QLatin1String(kPending)));
  journal.setFiltered(true);
  journal.open();
  QList<JournalEntry> entries;
  for (journal.first(); !journal.eof(); journal.next()) entries << currentJournalEntry(journal);
  if (entries.isEmpty()) return 0;
  journal.setFiltered(false);

  Table invoices{QLatin1String(kInvoicesFile)};
  invoices.open();
  for (const JournalEntry& entry : entries) {
    const int paid = entry.kind == PaymentKind::Ticket
                         ? saleOf(entry, invoices, journal)
                         : (invoicePaidBy(entry, invoices) ? entry.invoiceId : 0);
    if (paid > 0)
      completeEntry(journal, entry.id, paid);
    else
      removeEntry(journal, entry.id);
  }
  return int(entries.size());
}

QString filterLiteral(const QString& text) {
  return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}
