#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// CSV files for a spreadsheet set to the computer's number format.

// The field separator: ';' where the decimal separator is a comma, ',' otherwise.
QChar csvSeparator(QChar decimalSeparator);
// Records as a CSV file in UTF-8 (with the byte order mark spreadsheets look for), CRLF line
// ends, a field quoted when it holds the separator, a quote or a line break.
QByteArray csvFile(const QList<QStringList>& records, QChar decimalSeparator);
