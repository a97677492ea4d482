#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include "platform/csv.h"

#include "data/fields.h"
#include "subscribers/invoices.h"
#include "values/money.h"

// The rules of the billing information, without window or table.

// The rows paid from `from` to `to`, both included, as the invoice table's filter text.
QString paymentFilter(const QDate& from, const QDate& to);
// The same rows, occasional sales only.
QString occasionalPaymentFilter(const QDate& from, const QDate& to);
// The occasional sales among any rows, as a filter condition.
QString occasionalFilter();
// The invoices not paid yet.
QString unpaidFilter();

// What the billing information saves for the accountant: the range and its two totals, and the
// unpaid list's titles, field types and rows of stored values.
struct BillingSheet {
  QDate from;
  QDate to;
  Money subscribersTotal = 0;
  Money occasionalTotal = 0;
  QStringList unpaidTitles;
  QList<FieldType> unpaidTypes;
  QList<QVector<QVariant>> unpaidRows;
};

// An amount where the desk chooses the format (the statistics, the CSV files): two decimals, the
// regional decimal separator, no thousands separator ("1234,50").
QString amountText(Money amount);
// A total of the billing information's window: the decimals it has, none past them ("1234,5").
QString totalLabelText(Money amount);
// A date as the filters of the invoice table write it.
QString filterDate(const QDate& date);

// The sheet as such a CSV file: dates in the regional short format, amounts with two decimals and
// decimalSeparator, the other fields as the grid shows them.
QByteArray billingCsv(const BillingSheet& sheet, QChar decimalSeparator);
