// What was collected in a range of payment days, on every engine, against a plain computation over
// the rows: per day and in all, the occasional sales apart, for ranges of a year, of one day, of a
// few days, with ends on days with payments, empty ranges, and unpaid invoices among the rows.
#include "billing/revenue.h"

#include <gtest/gtest.h>

#include <map>

#include "data/engine_rows.h"
#include "subscribers/invoices.h"

namespace {

// December 2024 to January 2026: none to three payments a day, a fifth of them ticket sales,
// every sixth invoice unpaid.
QList<PaidInvoice> payments() {
  QList<PaidInvoice> rows;
  int n = 0;
  for (QDate day(2024, 12, 1); day <= QDate(2026, 1, 31); day = day.addDays(1))
    for (int i = 0; i < day.day() % 4; ++i, ++n)
      rows << PaidInvoice{n % 5 == 0 ? kOccasionalIdc : 1 + n % 11, n % 6 == 1 ? QDate() : day,
                          25000 + n * 113};
  return rows;
}

Revenue plainRevenue(const QList<PaidInvoice>& rows, const QDate& from, const QDate& to) {
  std::map<QDate, DayRevenue> days;
  for (const PaidInvoice& row : rows) {
    if (!row.paidOn.isValid() || row.paidOn < from || row.paidOn > to) continue;
    DayRevenue& day = days[row.paidOn];
    day.day = row.paidOn;
    (row.idc == kOccasionalIdc ? day.occasional : day.subscribers) += row.importe;
  }
  Revenue revenue;
  for (const auto& [date, day] : days) {
    revenue.days << day;
    revenue.subscribers += day.subscribers;
    revenue.occasional += day.occasional;
  }
  return revenue;
}

struct RangeCase {
  const char* name;
  QDate from;
  QDate to;
};

using RevenueTest = EngineCaseTest<RangeCase>;

TEST_P(RevenueTest, IsThePlainSumOfThePaymentsInTheRange) {
  const RangeCase& c = testCase();
  const QList<PaidInvoice> rows = payments();
  addPaidInvoices(*openTable(facturasSchema()), rows);
  const Revenue expected = plainRevenue(rows, c.from, c.to);
  const Revenue revenue = revenueBetween(c.from, c.to);
  ASSERT_EQ(revenue.days.size(), expected.days.size());
  for (qsizetype i = 0; i < expected.days.size(); ++i) {
    const std::string day = expected.days[i].day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(revenue.days[i].day, expected.days[i].day) << day;
    EXPECT_EQ(revenue.days[i].subscribers, expected.days[i].subscribers) << day;
    EXPECT_EQ(revenue.days[i].occasional, expected.days[i].occasional) << day;
  }
  EXPECT_EQ(revenue.subscribers, expected.subscribers);
  EXPECT_EQ(revenue.occasional, expected.occasional);
}

// Payments fall on days whose day of the month is not a multiple of four.
const RangeCase kRanges[] = {
    {"AYear", QDate(2025, 1, 1), QDate(2025, 12, 31)},
    {"AYearFromADayWithPaymentsToAnother", QDate(2025, 1, 3), QDate(2025, 12, 30)},
    {"AMonth", QDate(2025, 3, 1), QDate(2025, 3, 31)},
    {"AFewDays", QDate(2025, 3, 5), QDate(2025, 3, 10)},
    {"OneDayWithPayments", QDate(2025, 3, 14), QDate(2025, 3, 14)},
    {"OneDayWithout", QDate(2025, 3, 12), QDate(2025, 3, 12)},
    {"EndsBeforeItStarts", QDate(2025, 3, 14), QDate(2025, 3, 13)},
    {"BeforeEveryPayment", QDate(2020, 1, 1), QDate(2024, 11, 30)},
    {"BeyondEveryPayment", QDate(2020, 1, 1), QDate(2030, 12, 31)},
};

INSTANTIATE_TEST_SUITE_P(Ranges, RevenueTest, engineCases(kRanges), engineCaseName<RangeCase>);

}  // namespace
