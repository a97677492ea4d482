#include "cash/closing.h"

#include "cash/journal.h"
#include "data/grouped_query.h"
#include "data/schema.h"
#include "data/table.h"

namespace {

using namespace cierres;

Field field(Table& table, const char* name) { return table.fieldByName(QLatin1String(name)); }

// The desk's last closing: where the next one starts.
ClosingRecord lastClosing(const QString& desk) {
  Table closings{QLatin1String(kClosingsFile)};
  closings.onBeforeOpen = applyClosingsCreationRule;
  closings.setIndexName(QStringLiteral("iPuesto"));
  closings.setFilter(deskFilter(desk));
  closings.setFiltered(true);
  closings.open();
  if (closings.isEmpty()) return {};
  closings.last();
  return currentClosing(closings);
}

struct JournalSpan {
  int last = 0;
  DateTime firstMoment = 0;
};

// The desk's journal rows after `from`: the last one's id and the first one's moment.
JournalSpan journalAfter(const QString& desk, int from) {
  Table journal{QLatin1String(kJournalFile)};
  journal.onBeforeOpen = applyJournalCreationRule;
  journal.setIndexName(QStringLiteral("iPuesto"));
  journal.setFilter(
      deskFilter(desk) +
      QStringLiteral(" AND [%1] > %2").arg(QLatin1String(diario::kId), QString::number(from)));
  journal.setFiltered(true);
  journal.open();
  if (journal.isEmpty()) return {from, 0};
  const JournalEntry first = currentJournalEntry(journal);
  journal.last();
  return {currentJournalEntry(journal).id, dateToDateTime(first.day) + timeToDateTime(first.time)};
}

}  // namespace

void applyClosingsCreationRule(Table& closings) { applyCreationRule(closings, cierresSchema()); }

QString deskFilter(const QString& desk) {
  return QStringLiteral("[%1] = %2").arg(QLatin1String(kDesk), filterLiteral(desk));
}

ClosingRecord currentClosing(Table& closings) {
  const auto moment = [&closings](const char* day, const char* time) {
    return field(closings, day).asDateTime() + field(closings, time).asDateTime();
  };
  ClosingRecord c;
  c.id = field(closings, kId).asInteger();
  c.desk = field(closings, kDesk).asString();
  c.from = moment(kFromDay, kFromTime);
  c.to = moment(kToDay, kToTime);
  c.fromJournal = field(closings, kFromJournal).asInteger();
  c.lastJournal = field(closings, kLastJournal).asInteger();
  c.tickets = field(closings, kTickets).asInteger();
  c.ticketsTotal = field(closings, kTicketsTotal).asMoney();
  c.invoices = field(closings, kInvoices).asInteger();
  c.invoicesTotal = field(closings, kInvoicesTotal).asMoney();
  c.counted = field(closings, kCounted).asMoney();
  return c;
}

ClosingRecord openClosing(const QString& desk, QDate day, QTime time) {
  completeInterruptedPayments(desk);
  const ClosingRecord previous = lastClosing(desk);
  ClosingRecord open;
  open.desk = desk;
  open.to = dateToDateTime(day) + timeToDateTime(time);
  open.fromJournal = previous.lastJournal;
  const JournalSpan span = journalAfter(desk, open.fromJournal);
  open.lastJournal = span.last;
  open.from = previous.id > 0 ? previous.to : span.firstMoment;
  if (open.isEmpty()) return open;

  // Bounded above by the last row read: a payment stored from here on is the next closing's.
  GroupedQuery sums{QLatin1String(kJournalFile)};
  sums.setFilter(deskFilter(desk) +
                 QStringLiteral(" AND [%1] > %2 AND [%1] <= %3 AND [%4] = false")
                     .arg(QLatin1String(diario::kId), QString::number(open.fromJournal),
                          QString::number(open.lastJournal), QLatin1String(diario::kPending)));
  sums.groupBy(QLatin1String(diario::kKind));
  sums.addSum(QLatin1String(diario::kAmount));
  for (const GroupedQuery::Group& group : sums.groups()) {
    const bool invoice = group.key.toInt() == int(PaymentKind::Invoice);
    (invoice ? open.invoices : open.tickets) += int(group.count);
    (invoice ? open.invoicesTotal : open.ticketsTotal) += group.sums.value(0);
  }
  return open;
}

int recordClosing(Table& closings, const ClosingRecord& c) {
  const auto refuse = [&closings](const QString& reason) {
    throw EngineError(reason, closings.tableName());
  };
  if (c.isEmpty()) refuse(QStringLiteral("No hay cobros que cerrar desde el último cierre."));
  if (lastClosing(c.desk).lastJournal != c.fromJournal)
    refuse(
        QStringLiteral("Este puesto ha cerrado la caja desde otra ventana mientras tanto: "
                       "vuelva a abrir el cierre de caja."));
  const auto setMoment = [&closings](const char* day, const char* time, DateTime value) {
    field(closings, day).setAsDateTime(dateToDateTime(dateTimeToDate(value)));
    field(closings, time).setAsDateTime(timeToDateTime(dateTimeToTime(value)));
  };
  try {
    closings.append();
    field(closings, kDesk).setAsString(c.desk);
    setMoment(kFromDay, kFromTime, c.from);
    setMoment(kToDay, kToTime, c.to);
    field(closings, kFromJournal).setAsInteger(c.fromJournal);
    field(closings, kLastJournal).setAsInteger(c.lastJournal);
    field(closings, kTickets).setAsInteger(c.tickets);
    field(closings, kTicketsTotal).setAsMoney(c.ticketsTotal);
    field(closings, kInvoices).setAsInteger(c.invoices);
    field(closings, kInvoicesTotal).setAsMoney(c.invoicesTotal);
    field(closings, kExpected).setAsMoney(c.expected());
    field(closings, kCounted).setAsMoney(c.counted);
    field(closings, kDifference).setAsMoney(c.difference());
    closings.post();
  } catch (...) {
    closings.cancel();
    throw;
  }
  return field(closings, kId).asInteger();
}
