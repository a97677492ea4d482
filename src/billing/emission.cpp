#include "billing/emission.h"

#include <algorithm>

#include "data/schema.h"
#include "subscribers/cardaccess.h"

namespace {

constexpr int kFirstYear = 2002;

EmissionRecord readRecord(Table& table) {
  return {table.fieldByName(emisiones::kAnio).asInteger(),
          table.fieldByName(emisiones::kMes).asInteger(),
          table.fieldByName(emisiones::kUltimoAbonado).asInteger(),
          table.fieldByName(emisiones::kUltimaFacturaPrevia).asInteger(),
          table.fieldByName(emisiones::kTerminada).asBoolean()};
}

// The record into the table's current row, or a new one when the view is empty; then posted.
void writeRecord(Table& table, const EmissionRecord& record) {
  if (table.isEmpty())
    table.insert();
  else
    table.edit();
  table.fieldByName(emisiones::kAnio).setAsInteger(record.anio);
  table.fieldByName(emisiones::kMes).setAsInteger(record.mes);
  table.fieldByName(emisiones::kUltimoAbonado).setAsInteger(record.ultimoAbonado);
  table.fieldByName(emisiones::kUltimaFacturaPrevia).setAsInteger(record.ultimaFacturaPrevia);
  table.fieldByName(emisiones::kTerminada).setAsBoolean(record.terminada);
  table.post();
}

}  // namespace

QStringList emissionMonths() {
  return {QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
          QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
          QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
          QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
}

QStringList emissionYears(int currentYear) {
  QStringList years;
  // With 2024 as the current year the list runs from 2002 to 2025, 24 items.
  for (int year = kFirstYear; year <= currentYear + 1; ++year) years << QString::number(year);
  return years;
}

std::optional<QDate> emissionMonthStart(int monthItem, int yearItem) {
  // A list without a selection gives -1, which is refused here. Month item 2 with year item 22
  // gives 1 March 2024.
  if (monthItem < 0 || monthItem > 11 || yearItem < 0) return std::nullopt;
  return QDate(kFirstYear + yearItem, monthItem + 1, 1);
}

QStringList emissionCriteria() {
  return {
      QStringLiteral("Tras seleccionar el mes para el cual quiere realizar la emisión de "
                     "facturas, estas se "),
      QStringLiteral("emitirán siguiendo el siguiente criterio:"),
      QString(),
      QStringLiteral(">> Solo se emitirán facturas, a los clientes cuya última factura este "
                     "abonada"),
      QStringLiteral(">> >> Aquellos clientes cuya última factura este impagada, pasarán a "
                     "\"baja-temporal\""),
      QStringLiteral(">> El periodo de validez del último abono, no este vigente dentro del mes "
                     "seleccionado"),
      QStringLiteral(">> La emisión se realizará con un periodo igual al seleccionado actualmente "
                     "en su ficha"),
  };
}

bool isInvoiceDue(DateTime latestEnd, const QDate& monthStart) {
  // An end on day 1 itself is due, because the new invoice starts that day; an end one day later
  // is not.
  return latestEnd <= dateToDateTime(monthStart);
}

InvoiceRecord monthlyInvoice(int ida, int fperiodo, const QDate& monthStart,
                             const PeriodAmountTable& amounts) {
  InvoiceRecord invoice;
  invoice.idc = ida;
  invoice.fechaE = monthStart;
  invoice.fechaS = PeriodEnd(monthStart, fperiodo);
  invoice.importe = PeriodAmount(amounts, fperiodo);
  return invoice;
}

EmissionRecord newEmissionRecord(const QDate& monthStart, int lastInvoiceId) {
  return {monthStart.year(), monthStart.month(), 0, lastInvoiceId, false};
}

bool isIssuedByTheRun(const EmissionRecord& record, int invoiceId, DateTime fechaE) {
  return invoiceId > record.ultimaFacturaPrevia &&
         fechaE == dateToDateTime(QDate(record.anio, record.mes, 1));
}

// --- The run --------------------------------------------------------------------------------

MonthlyEmission::MonthlyEmission() {
  TbFacturas.setIndexName(QStringLiteral("iExpira"));
  TbFacturas.open();
  // On a server a group is one transaction over the three tables.
  TbAbonados.shareTransactionsWith(&TbFacturas);
  TbEmisiones.shareTransactionsWith(&TbFacturas);
  TbAbonados.open();
  TbEmisiones.onBeforeOpen = [](Table& table) { applyCreationRule(table, emisionesSchema()); };
  TbEmisiones.open();
}

int MonthlyEmission::subscriberCount() const { return TbAbonados.recordCount(); }

// The fields the run reads, looked up once for the whole run.
struct MonthlyEmission::RunFields {
  Field ida, estado, fperiodo;  // of the subscriber
  Field id, fechaE, fechaS;     // of the invoice
  InvoiceAppender invoices;     // the new invoices' writes
};

void MonthlyEmission::run(const QDate& monthStart, const PeriodAmountTable& amounts,
                          const std::function<void(int done)>& onProgress) {
  EmissionRecord record = startOrContinue(monthStart);
  const int committedBefore = record.ultimoAbonado;
  RunFields fields{TbAbonados.fieldByName(abonados::kIda),
                   TbAbonados.fieldByName(abonados::kEstado),
                   TbAbonados.fieldByName(abonados::kFperiodo),
                   TbFacturas.fieldByName(facturas::kId),
                   TbFacturas.fieldByName(facturas::kFechaE),
                   TbFacturas.fieldByName(facturas::kFechaS),
                   InvoiceAppender(TbFacturas)};
  int done = 0;
  int inGroup = 0;
  int lastBilled = committedBefore;
  startGroup();
  try {
    for (TbAbonados.first(); !TbAbonados.eof(); TbAbonados.next()) {
      const int ida = fields.ida.asInteger();
      // Those up to the record's last were done by the run this one continues.
      if (ida > committedBefore) {
        if (fields.estado.asInteger() == kAlta) bill(fields, record, monthStart, amounts);
        lastBilled = ida;
        if (++inGroup == kSubscribersPerCommit) {
          record.ultimoAbonado = lastBilled;
          commitGroup(record);
          startGroup();
          inGroup = 0;
        }
      }
      onProgress(++done);
    }
    record.ultimoAbonado = lastBilled;
    record.terminada = true;
    commitGroup(record);
  } catch (...) {
    endGroupAfterFailure(record, lastBilled);
    throw;
  }
  TbFacturas.setFiltered(false);
}

EmissionRecord MonthlyEmission::startOrContinue(const QDate& monthStart) {
  TbEmisiones.setFilter(QStringLiteral("[%1] = '%2' AND [%3] = '%4'")
                            .arg(QLatin1String(emisiones::kAnio),
                                 QString::number(monthStart.year()), QLatin1String(emisiones::kMes),
                                 QString::number(monthStart.month())));
  TbEmisiones.setFiltered(true);
  if (!TbEmisiones.isEmpty()) {
    const EmissionRecord stored = readRecord(TbEmisiones);
    if (!stored.terminada) return stored;
  }
  const EmissionRecord record = newEmissionRecord(monthStart, lastInvoiceId());
  writeRecord(TbEmisiones, record);
  return record;
}

int MonthlyEmission::lastInvoiceId() const {
  Table numbering(TbFacturas.fileName());
  numbering.open();
  numbering.last();
  return numbering.isEmpty() ? 0 : numbering.fieldByName(facturas::kId).asInteger();
}

void MonthlyEmission::bill(RunFields& fields, const EmissionRecord& record, const QDate& monthStart,
                           const PeriodAmountTable& amounts) {
  // Off after one subscriber and on for the next shows the same rows: the filter stays on and
  // only its text changes.
  TbFacturas.setFilter(
      QStringLiteral("[%1] = '%2'")
          .arg(QLatin1String(facturas::kIdc), QString::number(fields.ida.asInteger())));
  TbFacturas.setFiltered(true);
  // The current invoice is now the subscriber's latest; an unpaid one anywhere suspends, unless
  // a stopped run of this month issued it.
  if (TbFacturas.locate(QLatin1String(facturas::kPagado), false)) {
    if (isIssuedByTheRun(record, fields.id.asInteger(), fields.fechaE.asDateTime())) return;
    TbAbonados.edit();
    fields.estado.setAsInteger(kBajaImpagado);
    TbAbonados.post();
    return;
  }
  if (!isInvoiceDue(fields.fechaS.asDateTime(), monthStart)) return;
  fields.invoices.append(
      monthlyInvoice(fields.ida.asInteger(), fields.fperiodo.asInteger(), monthStart, amounts));
}

void MonthlyEmission::startGroup() {
  for (Table* table : groupTables()) table->startTransaction();
}

// Subscribers first, then invoices, then the record: a stop between two commits leaves
// suspensions or invoices of subscribers after the record's last, which the next run recognises
// (a suspended subscriber is no longer in "Alta"; an invoice of the run is numbered after the
// run began and starts on the month's first day).
void MonthlyEmission::commitGroup(EmissionRecord& record) {
  try {
    writeRecord(TbEmisiones, record);
    for (Table* table : groupTables()) table->commit();
  } catch (...) {
    dropGroup();
    throw;
  }
}

void MonthlyEmission::endGroupAfterFailure(EmissionRecord& record, int lastBilled) {
  for (Table* table : groupTables())
    if (table->isEditing()) table->cancel();
  // A failed commit of the group has dropped what it could not commit already.
  if (!TbEmisiones.inTransaction()) return;
  const QList<Table*> tables = groupTables();
  if (!std::all_of(tables.begin(), tables.end(), [](Table* t) { return t->groupHeld(); })) {
    dropGroup();
    return;
  }
  record.ultimoAbonado = lastBilled;
  record.terminada = false;
  try {
    commitGroup(record);
  } catch (const EngineError&) {
    // The failure that ended the run is the one reported; the group is dropped whole.
  }
}

void MonthlyEmission::dropGroup() {
  for (Table* table : groupTables()) {
    if (!table->inTransaction()) continue;
    try {
      table->rollback();
    } catch (const EngineError&) {
      // A connection lost or a file that cannot be read: its engine drops the group itself.
    }
  }
}
