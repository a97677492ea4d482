/*
 * Translates between rows of the invoice table and InvoiceRecord, in both directions. The small
 * helpers keep an empty field and an empty value equivalent, so a date that was never set is not
 * read or stored as a real one. Writing goes through InvoiceAppender, which holds the fields it
 * looked up and either posts a whole row or cancels it.
 */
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

// An invalid date is skipped, which leaves the field of a new row empty. It would not clear a date
// that an existing row already has.
void setDate(Field field, const QDate& date) {
  if (date.isValid()) field.setAsDateTime(dateToDateTime(date));
}

void setTime(Field field, const std::optional<DateTime>& time) {
  if (time) field.setAsDateTime(*time);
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

// Looks the fields up for this one row; a run of appends saves that by keeping one
// InvoiceAppender.
int appendInvoice(Table& invoices, const InvoiceRecord& invoice) {
  return InvoiceAppender(invoices).append(invoice);
}

InvoiceAppender::InvoiceAppender(Table& invoices)
    : m_invoices(invoices),
      m_id(invoices.fieldByName(facturas::kId)),
      m_idc(invoices.fieldByName(facturas::kIdc)),
      m_fechaE(invoices.fieldByName(facturas::kFechaE)),
      m_horaE(invoices.fieldByName(facturas::kHoraE)),
      m_fechaS(invoices.fieldByName(facturas::kFechaS)),
      m_horaS(invoices.fieldByName(facturas::kHoraS)),
      m_importe(invoices.fieldByName(facturas::kImporte)),
      m_pagado(invoices.fieldByName(facturas::kPagado)),
      m_fechaP(invoices.fieldByName(facturas::kFechaP)) {}

// The id in the given record is ignored, since the table numbers the row.
int InvoiceAppender::append(const InvoiceRecord& invoice) {
  try {
    m_invoices.append();
    m_idc.setAsInteger(invoice.idc);
    setDate(m_fechaE, invoice.fechaE);
    setTime(m_horaE, invoice.horaE);
    setDate(m_fechaS, invoice.fechaS);
    setTime(m_horaS, invoice.horaS);
    if (invoice.importe) m_importe.setAsMoney(*invoice.importe);
    m_pagado.setAsBoolean(invoice.pagado);
    setDate(m_fechaP, invoice.fechaP);
    m_invoices.post();
  } catch (...) {
    // Drops the half-filled row and ends the insert, so that the table can be used again before
    // the caller sees the original error.
    m_invoices.cancel();
    throw;
  }
  // The cursor is on the posted row, so the field now reads the number given to it.
  return m_id.asInteger();
}
