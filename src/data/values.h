#pragma once

#include <QDate>
#include <QTime>
#include <cstdint>

// Money: a signed count of ten-thousandths of the currency unit; sums are exact.
using Money = std::int64_t;
inline constexpr Money kMoneyScale = 10000;

// A floating-point amount (typed by the user or read from ZUL.INI) times 10000, rounded to nearest.
Money moneyFromDouble(double amount);
double moneyToDouble(Money amount);

// A date-time is a number of days: the date in the whole part, the time of day in the fraction.
// Day 0 is 30 December 1899.
using DateTime = double;

DateTime dateToDateTime(const QDate& date);
QDate dateTimeToDate(DateTime value);
DateTime timeToDateTime(const QTime& time);
QTime dateTimeToTime(DateTime value);
