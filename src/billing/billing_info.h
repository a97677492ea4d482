#pragma once

#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "values/money.h"

// The rules of the billing information, without window.

// The idc of a ticket-desk sale; every other row of TbFacturas is a subscriber's.
inline constexpr int kOccasionalIdc = -1;

// The rows paid from `from` to `to`, both included, as the invoice table's filter text.
QString paymentFilter(const QDate& from, const QDate& to);

// What was paid in a range of payment dates, both ends included: subscriber invoices apart from
// occasional sales (idc -1). Both come of one reading of the invoices, which an index on the
// payment date serves alone.
struct PaymentTotals {
  Money subscribers = 0;
  Money occasional = 0;
};
PaymentTotals paymentTotals(const QDate& from, const QDate& to);
// The occasional sales among any rows, as a filter condition.
QString occasionalFilter();
// The invoices not paid yet.
QString unpaidFilter();

// What the billing information saves for the accountant, every value as the window shows it.
struct BillingSheet {
  QString from;
  QString to;
  QString subscribersTotal;
  QString occasionalTotal;
  QStringList unpaidTitles;
  QList<QStringList> unpaidRows;
};

// The field separator of a CSV file read by a spreadsheet set to the computer's number format:
// ';' where the decimal separator is a comma, ',' otherwise.
QChar csvSeparator(QChar decimalSeparator);
// An amount as the billing windows show it: the regional decimal mark, the decimals it has.
QString amountText(Money amount);
// A date as the filters of the invoice table write it.
QString filterDate(const QDate& date);

// Records as a CSV file in UTF-8 (with the byte order mark spreadsheets look for), CRLF line
// ends, a field quoted when it holds the separator, a quote or a line break.
QByteArray csvFile(const QList<QStringList>& records, QChar decimalSeparator);
// The sheet as such a CSV file.
QByteArray billingCsv(const BillingSheet& sheet, QChar decimalSeparator);
