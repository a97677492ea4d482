#pragma once

#include <QDate>
#include <QList>
#include <QTime>

#include <QString>
#include "cash/wholewrites.h"
#include "tickets/accesslog.h"
#include "values/money.h"

class Table;

// A ticket charged: its access record, the moment of payment and the amount.
struct TicketCharge {
  AccessRecord record;
  QDate day;
  QTime time;
  Money amount = 0;
};

// What "Cobrar" stores, whole or not at all (writeWholeOrNothing), in this order: the desk's
// journal row (pending), the sale row in `sales`, the journal row completed with the sale's id,
// then PuedeSalir on the record, the current one of `log`. The access record comes last because
// letting the car out is the one write that must never stand alone: a desk killed between the
// writes leaves at most a sale whose car is still held, never a car let out unpaid, and a pending
// journal row that the desk's next start settles with the sale.
QList<UndoableWrite> chargeWrites(Table& sales, Table& journal, Table& log,
                                  const TicketCharge& charge, const QString& desk);

// Whether a charge's run that ended short left its sale stored (an undo failed past it).
bool saleLeftStored(const WritesOutcome& outcome);
