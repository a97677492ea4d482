#pragma once

#include <QDate>
#include <QList>
#include <QTime>

#include "tickets/accesslog.h"
#include "tickets/wholewrites.h"
#include "values/money.h"

class Table;

// A ticket charged: its access record, the moment of payment and the amount.
struct TicketCharge {
  AccessRecord record;
  QDate day;
  QTime time;
  Money amount = 0;
};

// What "Cobrar" stores, whole or not at all (writeWholeOrNothing), in this order: the sale row
// in `sales`, then PuedeSalir on the record, the current one of `log`. The access record comes
// last because letting the car out is the one write that must never stand alone: a desk killed
// between the two leaves a sale whose car is still held, never a car let out unpaid. A further
// row of the charge joins the list before the access record.
QList<UndoableWrite> chargeWrites(Table& sales, Table& log, const TicketCharge& charge);
