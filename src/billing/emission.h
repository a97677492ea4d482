#pragma once

#include <QDate>
#include <QStringList>
#include <optional>

#include "subscribers/periods.h"
#include "values/datetime.h"
#include "values/money.h"

// The rules of the monthly invoice emission, without window or table.

// The month list, January first: an item's position + 1 is the month.
QStringList emissionMonths();
// The year list: from 2002 to the year after currentYear; an item's position + 2002 is the year.
QStringList emissionYears(int currentYear);
// Day 1 of the picked month and year (item positions, -1 for none); empty when one is missing.
std::optional<QDate> emissionMonthStart(int monthItem, int yearItem);

// The criteria shown above the lists, line by line.
QStringList emissionCriteria();

// Whether a subscriber without unpaid invoices gets a new one: its latest invoice ends on or
// before the month start. No invoice at all reads as the empty date, day 0, which is due.
bool isInvoiceDue(DateTime latestEnd, const QDate& monthStart);

// The invoice a due subscriber gets for the month.
struct MonthlyInvoice {
  int idc = 0;
  bool pagado = false;
  QDate fechaE;
  QDate fechaS;
  Money importe = 0;

  bool operator==(const MonthlyInvoice&) const = default;
};
MonthlyInvoice monthlyInvoice(int ida, int fperiodo, const QDate& monthStart,
                              const PeriodAmountTable& amounts);
