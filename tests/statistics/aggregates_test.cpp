// What the statistics count and add up, on small installations: hour boundaries, midnight, a
// ticket without exit, a sale and a subscriber payment on the same day, an empty range. The
// revenue totals against the billing information's own window are in window_test.cpp.
#include "statistics/aggregates.h"

#include "statistics_fixture.h"
#include "subscribers/invoices.h"

namespace {

using StatisticsTest = StatisticsTables<RulesTest>;

const QDate kDay(2025, 3, 14);

// Reduces the counters of a day to pairs of hour and count. A comparison with such a list also
// proves that the hours it leaves out are zero.
QList<std::pair<int, qint64>> nonZero(const std::array<qint64, kHoursPerDay>& perHour) {
  QList<std::pair<int, qint64>> hours;
  for (int hour = 0; hour < kHoursPerDay; ++hour)
    if (perHour[hour] != 0) hours << std::pair(hour, perHour[hour]);
  return hours;
}

using Hours = QList<std::pair<int, qint64>>;

// Entry and exit are counted apart, each on its own day. The stay from 23:30 to 0:00 gives kDay an
// exit at hour 0 and no entry; the one that ends a thousandth of a second after the next midnight
// gives kDay an entry and the next day the exit. 9:59:59.999 still belongs to hour 9.
TEST_F(StatisticsTest, ADaysMovementsFallInTheHourOfTheirOwnDay) {
  addAccess(kDay, QTime(9, 59, 59, 999), kDay, QTime(10, 0));
  addAccess(kDay, QTime(10, 0), kDay, QTime(23, 59, 59, 999));
  addAccess(kDay.addDays(-1), QTime(23, 30), kDay, QTime(0, 0));  // stayed over midnight
  addAccess(kDay, QTime(0, 0), kDay.addDays(1), QTime(0, 0, 0, 1));
  addAccess(kDay, QTime(18, 5));  // still inside
  addAccess(kDay.addDays(1), QTime(10, 0), kDay.addDays(1), QTime(11, 0));

  const DayMovements movements = movementsOn(kDay);
  EXPECT_EQ(nonZero(movements.entries), (Hours{{0, 1}, {9, 1}, {10, 1}, {18, 1}}));
  EXPECT_EQ(nonZero(movements.exits), (Hours{{0, 1}, {10, 1}, {23, 1}}));
  EXPECT_EQ(nonZero(movementsOn(kDay.addDays(1)).exits), (Hours{{0, 1}, {11, 1}}));
}

// The day of entry does not matter: the ticket from three days before counts with the one of 8:30.
// Nor does a subscriber's status: those with 0 and 1 marked inside make two.
TEST_F(StatisticsTest, InsideNowAreTicketsWithoutExitAndSubscribersMarkedInside) {
  addAccess(kDay, QTime(8, 0), kDay, QTime(9, 0));
  addAccess(kDay, QTime(8, 30));
  addAccess(kDay.addDays(-3), QTime(22, 0));
  addSubscriber(0, true);
  addSubscriber(0, false);
  addSubscriber(1, true);
  const Occupancy inside = occupancyNow();
  EXPECT_EQ(inside.tickets, 2);
  EXPECT_EQ(inside.subscribers, 2);
  EXPECT_EQ(inside.total(), 4);
}

// Nothing is added first. A missing table has to read as an empty one, with zeros and empty lists
// instead of a failure.
TEST_F(StatisticsTest, ANewInstallationWithoutTablesShowsZeros) {
  EXPECT_EQ(occupancyNow().total(), 0);
  EXPECT_EQ(nonZero(movementsOn(kDay).entries), Hours{});
  const Revenue revenue = revenueBetween(kDay, kDay);
  EXPECT_TRUE(revenue.days.isEmpty());
  EXPECT_EQ(revenue.subscribers + revenue.occasional, 0);
  EXPECT_TRUE(subscriberSummary().statuses.isEmpty());
}

TEST_F(StatisticsTest, ASaleAndASubscriberPaymentOnTheSameDayArePartsOfThatDay) {
  // Amounts are whole numbers in units of 1/kMoneyScale. The odd 5000 and 1 show that fractions
  // are added up exactly, down to the smallest unit. The client number kOccasionalIdc sends an
  // invoice to the occasional part, other numbers to the subscribers' part.
  addInvoice(5, 30 * kMoneyScale + 5000, kDay);
  addInvoice(kOccasionalIdc, 2 * kMoneyScale + 1, kDay);
  addInvoice(kOccasionalIdc, 4 * kMoneyScale, kDay.addDays(2));
  addInvoice(7, 99 * kMoneyScale, std::nullopt);      // unpaid: never collected
  addInvoice(7, 11 * kMoneyScale, kDay.addDays(-1));  // the day before the range
  const Revenue revenue = revenueBetween(kDay, kDay.addDays(6));
  // The range spans seven days, but just the two with a payment get an entry.
  ASSERT_EQ(revenue.days.size(), 2);
  EXPECT_EQ(revenue.days[0].day, kDay);
  EXPECT_EQ(revenue.days[0].subscribers, 30 * kMoneyScale + 5000);
  EXPECT_EQ(revenue.days[0].occasional, 2 * kMoneyScale + 1);
  EXPECT_EQ(revenue.days[1].day, kDay.addDays(2));
  EXPECT_EQ(revenue.days[1].subscribers, 0);
  // The range's total: 2 and the smallest unit on the first day plus 4 two days later.
  EXPECT_EQ(revenue.occasional, 6 * kMoneyScale + 1);
  // A range that ends before it starts holds nothing.
  const Revenue empty = revenueBetween(kDay.addDays(6), kDay);
  EXPECT_TRUE(empty.days.isEmpty());
  EXPECT_EQ(empty.subscribers + empty.occasional, 0);
}

TEST_F(StatisticsTest, SubscribersByStatusWithOddCodesTogetherAndTheUnpaidTotal) {
  // The codes 7 and -1 have no status of their own and are counted together as "Sin estado 2";
  // code 3, given twice, makes "Baja 2".
  for (int estado : {0, 0, 0, 1, 2, 3, 3, 7, -1}) addSubscriber(estado);
  // An invoice without a payment date is unpaid. The third has one, so two remain, adding up to 30
  // * kMoneyScale + 5001.
  addInvoice(1, 30 * kMoneyScale, std::nullopt);
  addInvoice(2, 5001, std::nullopt);
  addInvoice(3, 40 * kMoneyScale, kDay);
  const SubscriberSummary summary = subscriberSummary();
  QStringList counts;
  for (const StatusCount& status : summary.statuses)
    counts << QStringLiteral("%1 %2").arg(statusName(status.estado)).arg(status.count);
  EXPECT_EQ(counts,
            (QStringList{"Alta 3", "Sancionado 1", "Baja-Impagado 1", "Baja 2", "Sin estado 2"}));
  EXPECT_EQ(summary.unpaidInvoices, 2);
  EXPECT_EQ(summary.unpaid, 30 * kMoneyScale + 5001);
}

// A subscriber file made before its search indexes: the counts are those it gives once
// zul-indices has added them.
TEST_F(StatisticsTest, SubscriberCountsAreTheSameBeforeAndAfterTheSearchIndexes) {
  // The table is created from a schema stripped of its search indexes before the first subscriber
  // goes in, so the rows are stored in a file of the older form.
  TableSchema before = abonadosSchema();
  before.searchIndexes.clear();
  Table subscribers(QStringLiteral("datos/abonados.db"));
  applyCreationRule(subscribers, before);
  for (const auto& [estado, dentro] :
       {std::pair{0, true}, {0, false}, {3, true}, {2, false}, {9, true}, {0, true}})
    addSubscriber(estado, dentro);
  // Reads the figures afresh at each call, so the same function serves before and after the
  // indexes are added.
  auto counts = [] {
    QStringList shown{QString::number(occupancyNow().subscribers)};
    for (const StatusCount& status : subscriberSummary().statuses)
      shown << QStringLiteral("%1 %2").arg(statusName(status.estado)).arg(status.count);
    return shown;
  };
  const QStringList without = counts();
  // Four of the six are marked inside, the one with the odd code 9 among them. No subscriber has
  // code 1, and its status is left out of the list rather than shown with a zero.
  EXPECT_EQ(without, (QStringList{"4", "Alta 3", "Baja-Impagado 1", "Baja 1", "Sin estado 1"}));
  addSearchIndexes(subscribers, abonadosSchema());
  EXPECT_EQ(counts(), without);
}

TEST_F(StatisticsTest, RecordsShowNumbersInTheComputersFormat) {
  // Filled in by hand, as the records are made from the figures passed in: 1234.50 for subscribers
  // and 0.25 for occasional sales, 1234.75 together.
  const Revenue revenue{{{kDay, 1234 * kMoneyScale + 5000, 2500}}, 1234 * kMoneyScale + 5000, 2500};
  inBothNumberFormats([&](bool comma) {
    const QList<QStringList> records = revenueRecords(kDay, kDay, revenue);
    const QString day = comma ? QStringLiteral("14/3/2025") : QStringLiteral("14/03/2025");
    // Two records come before the first day, hence the index 2. Amounts get the locale's decimal
    // sign and no thousands separator, and the day is padded or not as its short format says.
    EXPECT_EQ(records[2], (comma ? QStringList{day, "1234,50", "0,25", "1234,75"}
                                 : QStringList{day, "1234.50", "0.25", "1234.75"}));
  });
  DayMovements movements;
  movements.entries[9] = 3;
  movements.exits[23] = 2;
  const QList<QStringList> records = movementsRecords(kDay, movements);
  // The hours also start after two records, so hour 9 is found at 11; the last record adds up the
  // entries and the exits.
  EXPECT_EQ(records[2 + 9], (QStringList{"09:00", "3", "0"}));
  EXPECT_EQ(records.last(), (QStringList{"Total", "3", "2"}));
}

}  // namespace
