#pragma once

#include <QDate>
#include <QList>

#include "values/money.h"

// What was collected in a range of payment dates, both ends included, read from the invoice
// table's rows as they stand: the occasional sales (idc -1) apart from the subscribers' invoices,
// per payment day and in all. Unpaid rows (no payment date) never count; a range that ends
// before it starts collects nothing. The billing information shows the totals, the statistics
// the days as well.
struct DayRevenue {
  QDate day;
  Money subscribers = 0;
  Money occasional = 0;
};
struct Revenue {
  QList<DayRevenue> days;  // in date order, days without payments left out
  Money subscribers = 0;
  Money occasional = 0;
};
Revenue revenueBetween(const QDate& from, const QDate& to);
