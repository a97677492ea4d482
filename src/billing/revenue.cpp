/*
 * Sums the payments of a date range with one grouped query, a group per payment day, and adds the
 * days up into the range's totals.
 */
#include "billing/revenue.h"

#include "billing/billing_info.h"
#include "data/grouped_query.h"
#include "data/schema.h"

Revenue revenueBetween(const QDate& from, const QDate& to) {
  GroupedQuery query(QStringLiteral("datos/TbFacturas.db"));
  Revenue revenue;
  if (!query.fileExists()) return revenue;  // a new installation has collected nothing
  query.setFilter(paymentFilter(from, to));
  query.groupBy(facturas::kFechaP);
  query.splitByDays();
  query.addSum(facturas::kImporte);
  query.addSum(facturas::kImporte, occasionalFilter());
  for (const auto& group : query.groups()) {
    // The sums follow the order of the addSum calls: 100 in all with 30 occasional leaves 70 for
    // the subscribers.
    const Money occasional = group.sums[1];
    const DayRevenue day{group.key.toDate(), group.sums[0] - occasional, occasional};
    revenue.days << day;
    revenue.subscribers += day.subscribers;
    revenue.occasional += day.occasional;
  }
  return revenue;
}
