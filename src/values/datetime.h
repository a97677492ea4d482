#pragma once

#include <QDate>
#include <QTime>

// A date-time is a number of days: the date in the whole part, the time of day in the fraction.
// Day 0 is 30 December 1899.
using DateTime = double;

DateTime dateToDateTime(const QDate& date);
QDate dateTimeToDate(DateTime value);
DateTime timeToDateTime(const QTime& time);
QTime dateTimeToTime(DateTime value);
