#pragma once

#include <QDate>

#include "statistics/aggregates.h"

class QChart;

// The charts of the statistics window, in the desk's Spanish; each new chart is the caller's.
QChart* movementsChart(const QDate& day, const DayMovements& movements);
// One stacked bar per day of the range, days without payments included; up to a month of days
// named by their day of the month.
QChart* revenueChart(const QDate& from, const QDate& to, const Revenue& revenue);
QChart* subscribersChart(const SubscriberSummary& summary);
