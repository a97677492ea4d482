/*
 * Builds the filter texts that pick rows of the invoice table, and turns a filled BillingSheet
 * into CSV bytes. The filters are plain strings made from one another, so a change to the date
 * range or to the occasional condition reaches the combined one too. No table is opened here:
 * billingCsv gets its rows and its decimal separator from the caller.
 */
#include "billing/billing_info.h"

#include "data/schema.h"
#include "platform/regional.h"

QString filterDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

namespace {

constexpr int kAmountDecimals = 2;

}  // namespace

QString paymentFilter(const QDate& from, const QDate& to) {
  // Both ends are inclusive, so the same day given twice picks that day: >= '05/03/2024' AND <=
  // '05/03/2024'.
  return QStringLiteral("[%1] >= '%2' AND [%1] <= '%3'")
      .arg(QLatin1String(facturas::kFechaP), filterDate(from), filterDate(to));
}

QString occasionalPaymentFilter(const QDate& from, const QDate& to) {
  return paymentFilter(from, to) + QStringLiteral(" AND ") + occasionalFilter();
}

QString occasionalFilter() {
  return QStringLiteral("[%1] = '%2'").arg(QLatin1String(facturas::kIdc)).arg(kOccasionalIdc);
}

QString unpaidFilter() {
  return QStringLiteral("[%1]=false").arg(QLatin1String(facturas::kPagado));
}

QByteArray billingCsv(const BillingSheet& sheet, QChar decimalSeparator) {
  const auto amount = [decimalSeparator](Money value) {
    return moneyText(value, decimalSeparator, kAmountDecimals);
  };
  QList<QStringList> records{
      {QStringLiteral("Periodo:"), fieldDisplayText(FieldType::Date, sheet.from),
       fieldDisplayText(FieldType::Date, sheet.to)},
      {QStringLiteral("Facturación por Abonados:"), amount(sheet.subscribersTotal)},
      {QStringLiteral("Facturación por Ocacionales:"), amount(sheet.occasionalTotal)},
      {},
      {QStringLiteral("Impagados")},
      sheet.unpaidTitles,
  };
  for (const QVector<QVariant>& row : sheet.unpaidRows) {
    QStringList cells;
    // Ends at the shorter of the row and the type list, as a cell needs its type to be formatted.
    for (qsizetype i = 0; i < row.size() && i < sheet.unpaidTypes.size(); ++i) {
      const FieldType type = sheet.unpaidTypes[i];
      // A null amount goes to fieldDisplayText instead: toLongLong would make it 0, which reads as
      // a real amount.
      const bool money = type == FieldType::Currency && !row[i].isNull();
      cells << (money ? amount(row[i].toLongLong()) : fieldDisplayText(type, row[i]));
    }
    records << cells;
  }
  return csvFile(records, decimalSeparator);
}

QString amountText(Money amount) { return moneyText(amount, decimalSeparator(), kAmountDecimals); }

QString totalLabelText(Money amount) { return moneyText(amount, decimalSeparator()); }
