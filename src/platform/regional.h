#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>

// The computer's regional settings: the system locale, unless a test fixes another.
void setRegionalLocale(const QLocale& locale);
QLocale regionalLocale();

QChar decimalSeparator();
QChar thousandsSeparator();
QString shortDateFormat();  // dd/MM/yyyy style, as the locale gives it, the year always whole
// A date typed whole in the order of the short date format: day, month and year as numbers, with
// or without leading zeros, the year in four digits or in two, which name the year nearest to
// referenceYear (from 50 years before it to 49 after). An invalid date when the text is not one.
QDate readShortDate(const QString& typed, int referenceYear);
QString longTimeFormat();
