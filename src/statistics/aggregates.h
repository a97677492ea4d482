#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "billing/revenue.h"
#include "values/money.h"

// What the statistics show, computed by the table layer's grouped queries from the files under
// datos/ as they stand (no window). A table file that does not exist yet has no rows: a new
// installation, or one without a gate side, shows zeros.

// Vehicles inside now: access records without an exit date, and subscribers marked dentro.
struct Occupancy {
  qint64 tickets = 0;
  qint64 subscribers = 0;
  qint64 total() const { return tickets + subscribers; }
};
Occupancy occupancyNow();

// The access log's entries (by entry date and hour) and exits (by exit date and hour) of a day.
inline constexpr int kHoursPerDay = 24;
struct DayMovements {
  std::array<qint64, kHoursPerDay> entries{};
  std::array<qint64, kHoursPerDay> exits{};
};
DayMovements movementsOn(const QDate& day);

// What was collected per payment date: revenueBetween (billing/revenue.h), the billing
// information's own figures.

// Subscribers per status code, in code order, those with none of the four codes last as -1;
// and the invoices not paid yet.
struct StatusCount {
  int estado = 0;
  qint64 count = 0;
};
struct SubscriberSummary {
  QList<StatusCount> statuses;
  qint64 unpaidInvoices = 0;
  Money unpaid = 0;
};
SubscriberSummary subscriberSummary();
// "Alta", "Sancionado", "Baja-Impagado", "Baja"; any other code "Sin estado".
QString statusName(int estado);

// The numbers behind each chart as CSV records, each value as the desk shows it (counts as
// whole numbers, amounts with two decimals and the computer's decimal separator, dates in its
// short format).
QList<QStringList> movementsRecords(const QDate& day, const DayMovements& movements);
QList<QStringList> revenueRecords(const QDate& from, const QDate& to, const Revenue& revenue);
QList<QStringList> subscriberRecords(const SubscriberSummary& summary);
