#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "values/datetime.h"
#include "values/money.h"

class Table;

// The cash closings of the desks, datos/cierres.db: what a desk took since its last closing,
// counted against the cash the cashier counted in the drawer.
inline constexpr char kClosingsFile[] = "datos/cierres.db";

struct ClosingRecord {
  int id = 0;
  QString desk;
  DateTime from = 0;    // the previous closing's moment, or the first payment's
  DateTime to = 0;      // the moment of the closing
  int fromJournal = 0;  // the journal rows counted are those after this one...
  int lastJournal = 0;  // ...up to this one, of the desk
  int tickets = 0;
  Money ticketsTotal = 0;
  int invoices = 0;
  Money invoicesTotal = 0;
  Money counted = 0;
  Money expected() const { return ticketsTotal + invoicesTotal; }
  Money difference() const { return counted - expected(); }
  bool isEmpty() const { return lastJournal == fromJournal; }
};

void applyClosingsCreationRule(Table& closings);
ClosingRecord currentClosing(Table& closings);
// The filter of one desk's rows, for the journal or the closings.
QString deskFilter(const QString& desk);

// What the desk has taken since its last closing, up to the last journal row of the desk as it
// stands now, at the moment given: counts and totals by kind. Pending rows are settled first.
ClosingRecord openClosing(const QString& desk, QDate day, QTime time);

// Stores the closing (its counted cash set) and gives its id. A closing with nothing to close,
// or one whose start another closing of the desk has taken meanwhile, is refused with an
// EngineError that says so and stores nothing.
int recordClosing(Table& closings, const ClosingRecord& closing);
