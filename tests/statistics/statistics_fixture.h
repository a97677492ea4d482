#pragma once

// Statistics over real table files in the test's datos/: the access log as a gate side and the
// ticket desk leave it, subscribers and invoices as the desk's windows write them. Fixture is
// RulesTest for the aggregates, DeskTest for the window.

#include <QDate>
#include <QTime>
#include <optional>

#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/desk_test.h"
#include "support/rules_test.h"
#include "tickets/accesslog.h"

template <class Fixture>
class StatisticsTables : public Fixture {
 protected:
  // An access record entered at the moment given; with an exit, left at that moment.
  static void addAccess(QDate entryDay, QTime entryTime, std::optional<QDate> exitDay = {},
                        QTime exitTime = {}) {
    createAccessLog();
    Table log(QString::fromLatin1(kAccessLogFile));
    log.setEngineContext(QString::fromLatin1(kAccessLogContext));
    log.open();
    issueAccessRecord(log, entryDay, entryTime);
    if (exitDay) {
      log.edit();
      log.fieldByName(QStringLiteral("fechaS")).setAsDateTime(dateToDateTime(*exitDay));
      log.fieldByName(QStringLiteral("horaS")).setAsDateTime(timeToDateTime(exitTime));
      log.post();
    }
  }
  static void addSubscriber(int estado, bool dentro = false) {
    Table subscribers(QStringLiteral("datos/abonados.db"));
    applyCreationRule(subscribers, abonadosSchema());
    subscribers.open();
    subscribers.append();
    subscribers.fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Ana"));
    subscribers.fieldByName(QStringLiteral("estado")).setAsInteger(estado);
    subscribers.fieldByName(QStringLiteral("dentro")).setAsBoolean(dentro);
    subscribers.post();
  }
  // An invoice row of subscriber idc (-1: a ticket-desk sale) paid on fechaP; none: unpaid.
  static void addInvoice(int idc, Money importe, std::optional<QDate> fechaP) {
    Table invoices(QStringLiteral("datos/TbFacturas.db"));
    applyCreationRule(invoices, facturasSchema());
    invoices.open();
    invoices.append();
    invoices.fieldByName(QStringLiteral("idc")).setAsInteger(idc);
    invoices.fieldByName(QStringLiteral("importe")).setAsMoney(importe);
    invoices.fieldByName(QStringLiteral("pagado")).setAsBoolean(fechaP.has_value());
    if (fechaP)
      invoices.fieldByName(QStringLiteral("fechaP")).setAsDateTime(dateToDateTime(*fechaP));
    invoices.post();
  }
};
