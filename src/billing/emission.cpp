/*
 * Holds the rules of the monthly emission: it fills the month and year lists, turns the picked
 * positions back into a date, decides whether an invoice is due and works out its values. The list
 * and the decoding of the year both count from kFirstYear, so they must change together.
 */
#include "billing/emission.h"

namespace {

constexpr int kFirstYear = 2002;

}  // namespace

QStringList emissionMonths() {
  return {QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
          QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
          QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
          QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};
}

QStringList emissionYears(int currentYear) {
  QStringList years;
  // With 2024 as the current year the list runs from 2002 to 2025, 24 items.
  for (int year = kFirstYear; year <= currentYear + 1; ++year) years << QString::number(year);
  return years;
}

std::optional<QDate> emissionMonthStart(int monthItem, int yearItem) {
  // A list without a selection gives -1, which is refused here. Month item 2 with year item 22
  // gives 1 March 2024.
  if (monthItem < 0 || monthItem > 11 || yearItem < 0) return std::nullopt;
  return QDate(kFirstYear + yearItem, monthItem + 1, 1);
}

QStringList emissionCriteria() {
  return {
      QStringLiteral("Tras seleccionar el mes para el cual quiere realizar la emisión de "
                     "facturas, estas se "),
      QStringLiteral("emitirán siguiendo el siguiente criterio:"),
      QString(),
      QStringLiteral(">> Solo se emitirán facturas, a los clientes cuya última factura este "
                     "abonada"),
      QStringLiteral(">> >> Aquellos clientes cuya última factura este impagada, pasarán a "
                     "\"baja-temporal\""),
      QStringLiteral(">> El periodo de validez del último abono, no este vigente dentro del mes "
                     "seleccionado"),
      QStringLiteral(">> La emisión se realizará con un periodo igual al seleccionado actualmente "
                     "en su ficha"),
  };
}

bool isInvoiceDue(DateTime latestEnd, const QDate& monthStart) {
  // An end on day 1 itself is due, because the new invoice starts that day; an end one day later
  // is not.
  return latestEnd <= dateToDateTime(monthStart);
}

MonthlyInvoice monthlyInvoice(int ida, int fperiodo, const QDate& monthStart,
                              const PeriodAmountTable& amounts) {
  // The values follow the member order of MonthlyInvoice. The same fperiodo sets both the end date
  // and the amount, so the two agree.
  return {ida, false, monthStart, PeriodEnd(monthStart, fperiodo), PeriodAmount(amounts, fperiodo)};
}
