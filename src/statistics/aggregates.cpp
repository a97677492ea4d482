/*
 * Gathers figures from the access log, the subscribers and the invoices, and turns figures into
 * rows of text. The two steps stay apart: occupancyNow, movementsOn and subscriberSummary run
 * queries and return plain values, while the functions ending in Records take such values and
 * query nothing. Revenue reaches revenueRecords already calculated. The grouped queries run
 * through groupsOf, so a file that does not exist yet counts as zero instead of failing.
 */
#include "statistics/aggregates.h"

#include "billing/billing_info.h"
#include "data/empty_count.h"
#include "data/fields.h"
#include "data/grouped_query.h"
#include "data/installation.h"
#include "data/schema.h"
#include "platform/regional.h"
#include "subscribers/cardaccess.h"

namespace {

const QString kInvoicesFile = QStringLiteral("datos/TbFacturas.db");
const QString kSubscribersFile = QStringLiteral("datos/abonados.db");

// The groups of a query, none when its file does not exist yet.
QList<GroupedQuery::Group> groupsOf(const GroupedQuery& query) {
  return query.fileExists() ? query.groups() : QList<GroupedQuery::Group>();
}

qint64 countOf(const QString& fileName, const QString& filter) {
  GroupedQuery query(fileName);
  query.setFilter(filter);
  // Without a grouping the count of the matching rows is in the first group; no group at all means
  // zero.
  const auto groups = groupsOf(query);
  return groups.isEmpty() ? 0 : groups.first().count;
}

// The day as a plain comparison of the stored date, so that an index on the date and time
// (iEntrada, iFechaS) gives the day's rows and their hours without the rest of the log.
std::array<qint64, kHoursPerDay> perHour(const QString& dateField, const QString& timeField,
                                         const QDate& day) {
  const QString file = QLatin1String(kAccessLogFile);
  GroupedQuery query(file, QLatin1String(kAccessLogContext));
  query.setFilter(QStringLiteral("[%1] = '%2'").arg(dateField, filterDate(day)));
  query.groupByHour(timeField);
  std::array<qint64, kHoursPerDay> counts{};
  for (const auto& group : groupsOf(query)) {
    const int hour = group.key.toInt();
    // An hour outside the day is left out of the counts, since it would index past the array.
    if (hour >= 0 && hour < kHoursPerDay) counts[hour] += group.count;
  }
  return counts;
}

QString dateText(const QDate& day) { return fieldDisplayText(FieldType::Date, day); }
// 7 gives "07:00".
QString hourText(int hour) { return QStringLiteral("%1:00").arg(hour, 2, 10, QChar(u'0')); }

}  // namespace

// The gate side leaves fechaS empty (NULL) until the vehicle leaves: the index on fechaS holds
// those records first, and gives their count from whichever of its ends is shorter.
Occupancy occupancyNow() {
  // The two figures come from different files, log records without an exit and subscribers marked
  // as inside, and are not reconciled with each other.
  return {countEmpty(QLatin1String(kAccessLogFile), QLatin1String(kAccessLogContext),
                     QLatin1String(accesos::kFechaS)),
          countOf(kSubscribersFile, QStringLiteral("[dentro]=true"))};
}

// Entries and exits are matched to the day separately: a vehicle in at 23:50 on Monday and out at
// 00:10 on Tuesday counts in Monday's entries at hour 23 and in Tuesday's exits at hour 0.
DayMovements movementsOn(const QDate& day) {
  return {perHour(accesos::kFechaE, accesos::kHoraE, day),
          perHour(accesos::kFechaS, accesos::kHoraS, day)};
}

SubscriberSummary subscriberSummary() {
  SubscriberSummary summary;
  GroupedQuery statuses(kSubscribersFile);
  statuses.groupBy(abonados::kEstado);
  qint64 withoutStatus = 0;
  for (const auto& group : groupsOf(statuses)) {
    // toInt would turn a missing status into 0, the same as a stored 0, so null is told apart
    // first.
    const int estado = group.key.isNull() ? -1 : group.key.toInt();
    if (estado >= kAlta && estado <= kBaja)
      summary.statuses << StatusCount{estado, group.count};
    else
      withoutStatus += group.count;
  }
  // Missing and out-of-range statuses share one last row: 3 subscribers without a value and 2 out
  // of range give a count of 5 under -1, which statusName shows as "Sin estado".
  if (withoutStatus > 0) summary.statuses << StatusCount{-1, withoutStatus};
  GroupedQuery unpaid(kInvoicesFile);
  unpaid.setFilter(unpaidFilter());
  unpaid.addSum(facturas::kImporte);
  const auto groups = groupsOf(unpaid);
  // With no invoices file the summary keeps its initial values; sums[0] belongs to the one addSum
  // call above.
  if (!groups.isEmpty()) {
    summary.unpaidInvoices = groups.first().count;
    summary.unpaid = groups.first().sums[0];
  }
  return summary;
}

QString statusName(int estado) {
  switch (estado) {
    case kAlta:
      return QStringLiteral("Alta");
    case kSancionado:
      return QStringLiteral("Sancionado");
    case kBajaImpagado:
      return QStringLiteral("Baja-Impagado");
    case kBaja:
      return QStringLiteral("Baja");
    default:
      return QStringLiteral("Sin estado");
  }
}

QList<QStringList> movementsRecords(const QDate& day, const DayMovements& movements) {
  QList<QStringList> records{
      {QStringLiteral("Día:"), dateText(day)},
      {QStringLiteral("Hora"), QStringLiteral("Entradas"), QStringLiteral("Salidas")}};
  qint64 entries = 0, exits = 0;
  for (int hour = 0; hour < kHoursPerDay; ++hour) {
    records << QStringList{hourText(hour), QString::number(movements.entries[hour]),
                           QString::number(movements.exits[hour])};
    entries += movements.entries[hour];
    exits += movements.exits[hour];
  }
  records << QStringList{QStringLiteral("Total"), QString::number(entries), QString::number(exits)};
  return records;
}

QList<QStringList> revenueRecords(const QDate& from, const QDate& to, const Revenue& revenue) {
  QList<QStringList> records{{QStringLiteral("Periodo:"), dateText(from), dateText(to)},
                             {QStringLiteral("Día"), QStringLiteral("Abonados"),
                              QStringLiteral("Ocasionales"), QStringLiteral("Total")}};
  for (const DayRevenue& day : revenue.days)
    records << QStringList{dateText(day.day), amountText(day.subscribers),
                           amountText(day.occasional),
                           amountText(day.subscribers + day.occasional)};
  // The last row takes its totals from revenue and does not add up the days, so the two must
  // already agree.
  records << QStringList{QStringLiteral("Total"), amountText(revenue.subscribers),
                         amountText(revenue.occasional),
                         amountText(revenue.subscribers + revenue.occasional)};
  return records;
}

QList<QStringList> subscriberRecords(const SubscriberSummary& summary) {
  QList<QStringList> records{{QStringLiteral("Estado"), QStringLiteral("Abonados")}};
  for (const StatusCount& status : summary.statuses)
    records << QStringList{statusName(status.estado), QString::number(status.count)};
  // An empty record separates the status rows from the unpaid figures.
  records << QStringList{}
          << QStringList{QStringLiteral("Facturas impagadas"),
                         QString::number(summary.unpaidInvoices)}
          << QStringList{QStringLiteral("Total impagado"), amountText(summary.unpaid)};
  return records;
}
