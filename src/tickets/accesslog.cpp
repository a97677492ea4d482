#include "tickets/accesslog.h"

#include "data/table.h"

AccessLogOperation::AccessLogOperation(Table& log) : m_log(log) { m_log.open(); }

AccessLogOperation::~AccessLogOperation() { m_log.close(); }

namespace {

// Runs a write on the table's current record; a failure drops what it left pending.
template <typename Write>
void writeOrCancel(Table& table, Write write) {
  try {
    write();
  } catch (...) {
    table.cancel();
    throw;
  }
}

}  // namespace

AccessRecord issueAccessRecord(Table& log, QDate day, QTime time) {
  // The number is the record's id, known only once it is inserted: the insert and the number
  // are one transaction, so that no record is ever left without its number.
  try {
    log.startTransaction();
    log.insert();
    log.fieldByName(QStringLiteral("fechaE")).setAsDateTime(dateToDateTime(day));
    log.fieldByName(QStringLiteral("horaE")).setAsDateTime(timeToDateTime(time));
    log.fieldByName(QStringLiteral("puedeSalir")).setAsBoolean(false);
    log.post();
    const int id = log.fieldByName(QStringLiteral("id")).asInteger();
    log.edit();
    log.fieldByName(QStringLiteral("idCard")).setAsInteger(ticketNumber(id));
    log.post();
    log.commit();
  } catch (...) {
    log.close();
    throw;
  }
  return currentAccessRecord(log);
}

bool locateTicket(Table& log, const QVariant& number) {
  return log.locate(QStringLiteral("idCard"), number, {true, true});
}

AccessRecord currentAccessRecord(Table& log) {
  const auto value = [&log](const char* name) {
    return log.fieldByName(QLatin1String(name)).asDateTime();
  };
  AccessRecord record;
  record.id = log.fieldByName(QStringLiteral("id")).asInteger();
  record.idCard = log.fieldByName(QStringLiteral("idCard")).asInteger();
  record.fechaE = value("fechaE");
  record.horaE = value("horaE");
  record.fechaS = value("fechaS");
  record.horaS = value("horaS");
  record.hasExit = !log.fieldByName(QStringLiteral("fechaS")).isNull();
  return record;
}

void markFreeToLeave(Table& log) {
  writeOrCancel(log, [&log] {
    log.edit();
    log.fieldByName(QStringLiteral("PuedeSalir")).setAsBoolean(true);
    log.post();
  });
}

int appendTicketSale(Table& sales, const AccessRecord& record, QDate day, QTime time,
                     Money amount) {
  const DateTime today = dateToDateTime(day);
  writeOrCancel(sales, [&] {
    sales.append();
    sales.fieldByName(QStringLiteral("idc")).setAsInteger(-1);
    sales.fieldByName(QStringLiteral("fechaE")).setAsDateTime(record.fechaE);
    sales.fieldByName(QStringLiteral("horaE")).setAsDateTime(record.horaE);
    sales.fieldByName(QStringLiteral("fechaS")).setAsDateTime(today);
    sales.fieldByName(QStringLiteral("horaS")).setAsDateTime(timeToDateTime(time));
    sales.fieldByName(QStringLiteral("importe")).setAsMoney(amount);
    sales.fieldByName(QStringLiteral("pagado")).setAsBoolean(true);
    sales.fieldByName(QStringLiteral("fechaP")).setAsDateTime(today);
    sales.post();
  });
  return sales.fieldByName(QStringLiteral("id")).asInteger();
}

void removeTicketSale(Table& sales, int saleId) {
  if (sales.locate(QStringLiteral("id"), saleId)) sales.deleteRecord();
}
