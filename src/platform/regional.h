#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// The computer's regional settings: the system locale, unless a test fixes another.
void setRegionalLocale(const QLocale& locale);
QLocale regionalLocale();

QChar decimalSeparator();
QChar thousandsSeparator();
QString shortDateFormat();  // dd/MM/yyyy style, as the locale gives it, the year always whole
QString longTimeFormat();
