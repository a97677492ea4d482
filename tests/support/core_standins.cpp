/*
 * Supplies the two regional number formats that tests switch between.
 */
#include "support/core_standins.h"

QLocale decimalCommaLocale() { return QLocale(QLocale::Spanish, QLocale::Spain); }

QLocale decimalPointLocale() { return QLocale(QLocale::English, QLocale::UnitedKingdom); }
