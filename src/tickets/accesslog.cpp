/*
 * Keeps the records of tickets in the access log and the sales that go with them. A record is
 * issued at entry, found again by its ticket number and marked free to leave; its sale is written
 * to a separate table. The functions work on the cursor's current record, so a ticket must be
 * located before it is read or marked.
 */
#include "tickets/accesslog.h"

#include "cash/wholewrites.h"
#include "data/schema.h"
#include "data/table.h"
#include "subscribers/invoices.h"

AccessLogOperation::AccessLogOperation(Table& log) : m_log(log) { m_log.open(); }

AccessLogOperation::~AccessLogOperation() { m_log.close(); }

AccessRecord issueAccessRecord(Table& log, QDate day, QTime time) {
  // The number is the record's id, known only once it is inserted: the insert and the number
  // are one transaction, so that no record is ever left without its number.
  try {
    log.startTransaction();
    log.insert();
    log.fieldByName(accesos::kFechaE).setAsDateTime(dateToDateTime(day));
    log.fieldByName(accesos::kHoraE).setAsDateTime(timeToDateTime(time));
    log.fieldByName(accesos::kPuedeSalir).setAsBoolean(false);
    log.post();
    const int id = log.fieldByName(accesos::kId).asInteger();
    log.edit();
    log.fieldByName(accesos::kIdCard).setAsInteger(ticketNumber(id));
    log.post();
    log.commit();
  } catch (...) {
    // Any failure closes the log before the exception goes on, so a caller that catches it must
    // reopen the log before using it again.
    log.close();
    throw;
  }
  // The cursor still stands on the record just posted, so the result is read back from the table,
  // number included.
  return currentAccessRecord(log);
}

bool locateTicket(Table& log, const QVariant& number) {
  return log.locate(accesos::kIdCard, number, {true, true});
}

AccessRecord currentAccessRecord(Table& log) {
  const auto value = [&log](const char* name) { return log.fieldByName(name).asDateTime(); };
  AccessRecord record;
  record.id = log.fieldByName(accesos::kId).asInteger();
  record.idCard = log.fieldByName(accesos::kIdCard).asInteger();
  record.fechaE = value(accesos::kFechaE);
  record.horaE = value(accesos::kHoraE);
  record.fechaS = value(accesos::kFechaS);
  record.horaS = value(accesos::kHoraS);
  // Taken from the null state of the exit date, so test hasExit before relying on fechaS or horaS.
  record.hasExit = !log.fieldByName(accesos::kFechaS).isNull();
  return record;
}

void markFreeToLeave(Table& log) {
  writeOrCancel(log, [&log] {
    log.edit();
    log.fieldByName(accesos::kPuedeSalir).setAsBoolean(true);
    log.post();
  });
}

int appendTicketSale(Table& sales, const AccessRecord& record, QDate day, QTime time,
                     Money amount) {
  InvoiceRecord sale;
  sale.idc = kOccasionalIdc;
  // The entry date comes from the record, while exit and payment share the given day: in on day 3
  // and out on day 4 gives fechaE 3, fechaS and fechaP 4.
  sale.fechaE = dateTimeToDate(record.fechaE);
  sale.horaE = record.horaE;
  sale.fechaS = day;
  sale.horaS = timeToDateTime(time);
  sale.importe = amount;
  sale.pagado = true;
  sale.fechaP = day;
  return appendInvoice(sales, sale);
}

void removeTicketSale(Table& sales, int saleId) {
  // deleteRecord acts on the current record, so it runs only after a successful locate; an unknown
  // id deletes nothing.
  if (sales.locate(facturas::kId, saleId)) sales.deleteRecord();
}
