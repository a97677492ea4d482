#include "subscribers/invoices.h"

#include "data/schema.h"
#include "data/table.h"

namespace {

QDate dateOf(Table& table, const char* name) {
  const Field field = table.fieldByName(name);
  return field.isNull() ? QDate() : dateTimeToDate(field.asDateTime());
}

std::optional<DateTime> timeOf(Table& table, const char* name) {
  const Field field = table.fieldByName(name);
  if (field.isNull()) return std::nullopt;
  return field.asDateTime();
}

void setDate(Table& table, const char* name, const QDate& date) {
  if (date.isValid()) table.fieldByName(name).setAsDateTime(dateToDateTime(date));
}

void setTime(Table& table, const char* name, const std::optional<DateTime>& time) {
  if (time) table.fieldByName(name).setAsDateTime(*time);
}

}  // namespace

InvoiceRecord readInvoice(Table& invoices) {
  InvoiceRecord invoice;
  invoice.id = invoices.fieldByName(facturas::kId).asInteger();
  invoice.idc = invoices.fieldByName(facturas::kIdc).asInteger();
  invoice.fechaE = dateOf(invoices, facturas::kFechaE);
  invoice.fechaS = dateOf(invoices, facturas::kFechaS);
  invoice.horaE = timeOf(invoices, facturas::kHoraE);
  invoice.horaS = timeOf(invoices, facturas::kHoraS);
  const Field importe = invoices.fieldByName(facturas::kImporte);
  if (!importe.isNull()) invoice.importe = importe.asMoney();
  invoice.pagado = invoices.fieldByName(facturas::kPagado).asBoolean();
  invoice.fechaP = dateOf(invoices, facturas::kFechaP);
  return invoice;
}

int appendInvoice(Table& invoices, const InvoiceRecord& invoice) {
  try {
    invoices.append();
    invoices.fieldByName(facturas::kIdc).setAsInteger(invoice.idc);
    setDate(invoices, facturas::kFechaE, invoice.fechaE);
    setTime(invoices, facturas::kHoraE, invoice.horaE);
    setDate(invoices, facturas::kFechaS, invoice.fechaS);
    setTime(invoices, facturas::kHoraS, invoice.horaS);
    if (invoice.importe) invoices.fieldByName(facturas::kImporte).setAsMoney(*invoice.importe);
    invoices.fieldByName(facturas::kPagado).setAsBoolean(invoice.pagado);
    setDate(invoices, facturas::kFechaP, invoice.fechaP);
    invoices.post();
  } catch (...) {
    invoices.cancel();
    throw;
  }
  return invoices.fieldByName(facturas::kId).asInteger();
}
