#include "billing/billing_info.h"

#include "data/grouped_query.h"
#include "platform/regional.h"

QString filterDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

namespace {

QString csvField(const QString& text, QChar separator) {
  const bool quoted = text.contains(separator) || text.contains(u'"') || text.contains(u'\n') ||
                      text.contains(u'\r');
  if (!quoted) return text;
  QString escaped = text;
  escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + escaped + u'"';
}

}  // namespace

QString paymentFilter(const QDate& from, const QDate& to) {
  return QStringLiteral("[fechaP] >= '") + filterDate(from) +
         QStringLiteral("' AND [fechaP] <= '") + filterDate(to) + QStringLiteral("'");
}

PaymentTotals paymentTotals(const QDate& from, const QDate& to) {
  GroupedQuery paid(QStringLiteral("datos/TbFacturas.db"));
  paid.setFilter(paymentFilter(from, to));
  paid.addSum(QStringLiteral("importe"));
  paid.addSum(QStringLiteral("importe"), occasionalFilter());
  const GroupedQuery::Group all = paid.groups().value(0);
  const Money total = all.sums.value(0);
  const Money occasional = all.sums.value(1);
  return {total - occasional, occasional};
}

QString occasionalFilter() { return QStringLiteral("[idc] = '%1'").arg(kOccasionalIdc); }

QString unpaidFilter() { return QStringLiteral("[pagado]=false"); }

QChar csvSeparator(QChar decimalSeparator) {
  return decimalSeparator == u',' ? QChar(u';') : QChar(u',');
}

QByteArray csvFile(const QList<QStringList>& records, QChar decimalSeparator) {
  const QChar separator = csvSeparator(decimalSeparator);
  QString text;
  for (const QStringList& record : records) {
    QStringList fields;
    for (const QString& field : record) fields << csvField(field, separator);
    text += fields.join(separator) + QStringLiteral("\r\n");
  }
  return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray billingCsv(const BillingSheet& sheet, QChar decimalSeparator) {
  QList<QStringList> records{
      {QStringLiteral("Periodo:"), sheet.from, sheet.to},
      {QStringLiteral("Facturación por Abonados:"), sheet.subscribersTotal},
      {QStringLiteral("Facturación por Ocacionales:"), sheet.occasionalTotal},
      {},
      {QStringLiteral("Impagados")},
      sheet.unpaidTitles,
  };
  records << sheet.unpaidRows;
  return csvFile(records, decimalSeparator);
}

QString amountText(Money amount) { return moneyText(amount, decimalSeparator()); }
