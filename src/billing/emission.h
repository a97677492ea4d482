#pragma once

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

#include "data/table.h"
#include "subscribers/invoices.h"
#include "subscribers/periods.h"
#include "values/datetime.h"
#include "values/money.h"

// The monthly invoice emission without window: its rules, and the run over the tables.

// The month list, January first: an item's position + 1 is the month.
QStringList emissionMonths();
// The year list: from 2002 to the year after currentYear; an item's position + 2002 is the year.
QStringList emissionYears(int currentYear);
// Day 1 of the picked month and year (item positions, -1 for none); empty when one is missing.
std::optional<QDate> emissionMonthStart(int monthItem, int yearItem);

// The criteria shown above the lists, line by line.
QStringList emissionCriteria();

// Whether a subscriber without unpaid invoices gets a new one: its latest invoice ends on or
// before the month start. No invoice at all reads as the empty date, day 0, which is due.
bool isInvoiceDue(DateTime latestEnd, const QDate& monthStart);

// The invoice a due subscriber gets for the month: unpaid, from the month start to the period's
// end, for the period's amount; no times, no payment date.
InvoiceRecord monthlyInvoice(int ida, int fperiodo, const QDate& monthStart,
                             const PeriodAmountTable& amounts);

// What the emission has done for a month: its row of the table emisiones.
struct EmissionRecord {
  int anio = 0;
  int mes = 0;
  int ultimoAbonado = 0;        // the ida of the last subscriber whose writes are committed
  int ultimaFacturaPrevia = 0;  // the highest invoice number when the run began
  bool terminada = false;       // the run went through every subscriber

  bool operator==(const EmissionRecord&) const = default;
};
// A new run of the month: nothing done yet, invoices numbered above lastInvoiceId are its own.
EmissionRecord newEmissionRecord(const QDate& monthStart, int lastInvoiceId);
// Whether an unpaid invoice was issued by the run this record belongs to, before a stop: it is
// numbered after the run began and starts on the month's first day.
bool isIssuedByTheRun(const EmissionRecord& record, int invoiceId, DateTime fechaE);

// The run over the installation's subscribers, in ida order: each one in "Alta" with an unpaid
// invoice becomes "Baja-Impagado", and each one due gets the month's invoice. The writes are
// committed a group of subscribers at a time, with the record of how far the run has gone, so a
// run stopped part-way (killed, a full disk) is continued by the next run of the same month from
// the first subscriber not committed; only a run after a finished one starts the month anew.
// docs/storage-format.md gives the order of the commits and why every stop leaves a state the
// next run completes as one uninterrupted run would have.
class MonthlyEmission final {
 public:
  // Opens the invoices and the subscribers, which must exist, then the run record, created when
  // missing.
  MonthlyEmission();

  Table TbFacturas{QStringLiteral("datos/TbFacturas.db")};  // order iExpira
  Table TbAbonados{QStringLiteral("datos/abonados.db")};
  Table TbEmisiones{QStringLiteral("datos/emisiones.db")};

  // Subscriber rows: what the run walks.
  int subscriberCount() const;
  // Runs the month; onProgress gets the subscribers walked so far after each one. A failure of
  // the table layer ends the run at that subscriber with its EngineError: what the subscribers
  // before it got is committed when the engine still holds it, and the group is dropped whole
  // otherwise.
  void run(const QDate& monthStart, const PeriodAmountTable& amounts,
           const std::function<void(int done)>& onProgress);

  // Subscribers whose writes are committed together.
  static constexpr int kSubscribersPerCommit = 1000;

 private:
  struct RunFields;
  EmissionRecord startOrContinue(const QDate& monthStart);
  int lastInvoiceId() const;
  void bill(RunFields& fields, const EmissionRecord& record, const QDate& monthStart,
            const PeriodAmountTable& amounts);
  void startGroup();
  // Writes the record, then commits subscribers, invoices and record in that order.
  void commitGroup(EmissionRecord& record);
  // After a failure inside the group.
  void endGroupAfterFailure(EmissionRecord& record, int lastBilled);
  void dropGroup();
  QList<Table*> groupTables() { return {&TbAbonados, &TbFacturas, &TbEmisiones}; }
};
