// The renewal decision on its own: the last invoice, today and the period give a new invoice, a
// stretched one, nothing, or the refusal.
#include <gtest/gtest.h>

#include "subscribers/renewal.h"

// Beside the type, where GoogleTest looks for it, so that a failing case prints the decision.
void PrintTo(const RenewalDecision& d, std::ostream* os) {
  *os << "{action " << int(d.action) << ", " << d.fechaE.toString(Qt::ISODate).toStdString()
      << " to " << d.fechaS.toString(Qt::ISODate).toStdString() << ", importe " << d.importe
      << ", \"" << d.message.toStdString() << "\"}";
}

namespace {

using Action = RenewalDecision::Action;

// The amounts used here have halves or quarters at most, which a double holds exactly, so no
// rounding error reaches the cast.
constexpr Money eur(double amount) { return static_cast<Money>(amount * kMoneyScale); }

// In order of period code 0 to 3: one, two, three and twelve months. The 85.75 has cents on
// purpose, to show that a stretched invoice is charged 85 while a new one keeps the full amount.
const PeriodAmountTable kAmounts{eur(30.50), eur(55), eur(85.75), eur(300)};
const QString kRefusal = QStringLiteral(
    "Imposible renovar periodo de Abono. Aun tiene facturas pendientes, (expiradas).");

// Decisions are compared whole, so the fields an action does not use must be left empty here too.
RenewalDecision created(QDate from, QDate to, Money importe) {
  return {.action = Action::NewInvoice,
          .fechaE = from,
          .fechaS = to,
          .importe = importe,
          .message = {}};
}
// Carries no start date: the unpaid invoice keeps its own and only its end and amount change.
RenewalDecision stretched(QDate to, Money importe) {
  return {
      .action = Action::StretchLast, .fechaE = {}, .fechaS = to, .importe = importe, .message = {}};
}
const RenewalDecision kRefused{
    .action = Action::Refuse, .fechaE = {}, .fechaS = {}, .importe = 0, .message = kRefusal};

// Periods end on the first of a month: 20 March plus one month gives 1 April, plus three gives 1
// June. A code outside the table adds fifteen days instead, so 5 March gives 20 March. An unpaid
// invoice ending today still counts as running and is refused; one that ended on 19 March is
// expired. An expired one is stretched if the new end reaches today, otherwise the default
// decision, {}, is expected: 5 January plus a month is only 1 February.
TEST(RenewalDecisionTest, FollowsTheLastInvoice) {
  const QDate today(2005, 3, 20);
  const struct {
    const char* what;
    // Start, end and whether it is paid; no value stands for a subscriber without invoices.
    std::optional<LastInvoice> last;
    int periodCode;
    RenewalDecision decision;
  } cases[] = {
      {"no invoice: a month from today", std::nullopt, 0,
       created(today, QDate(2005, 4, 1), eur(30.50))},
      {"no invoice, a year", std::nullopt, 3, created(today, QDate(2006, 4, 1), eur(300))},
      {"paid, still running: from its end, no gap",
       LastInvoice{QDate(2005, 3, 1), QDate(2005, 4, 1), true}, 1,
       created(QDate(2005, 4, 1), QDate(2005, 6, 1), eur(55))},
      {"paid, ending today", LastInvoice{QDate(2005, 2, 1), today, true}, 0,
       created(today, QDate(2005, 4, 1), eur(30.50))},
      {"paid long ago: from today", LastInvoice{QDate(2004, 1, 1), QDate(2004, 2, 1), true}, 2,
       created(today, QDate(2005, 6, 1), eur(85.75))},
      {"a code outside the four: fifteen days, nothing to charge", std::nullopt, 7,
       created(today, QDate(2005, 4, 4), 0)},
      {"unpaid, expired: one period from its start, whole units",
       LastInvoice{QDate(2005, 3, 1), QDate(2005, 3, 19), false}, 2,
       stretched(QDate(2005, 6, 1), eur(85))},
      {"unpaid, expired, two months from its start",
       LastInvoice{QDate(2005, 2, 10), QDate(2005, 3, 1), false}, 1,
       stretched(QDate(2005, 4, 1), eur(55))},
      {"unpaid, expired, its next period ending today: stretched to today",
       LastInvoice{QDate(2005, 3, 5), QDate(2005, 3, 10), false}, 7, stretched(today, 0)},
      {"unpaid, expired, its next period still over",
       LastInvoice{QDate(2005, 1, 5), QDate(2005, 2, 1), false},
       0,
       {}},
      {"unpaid, ending today: still running", LastInvoice{QDate(2005, 3, 1), today, false}, 0,
       kRefused},
      {"unpaid, ending later", LastInvoice{QDate(2005, 3, 1), QDate(2005, 4, 1), false}, 3,
       kRefused},
  };
  // The trace names the failing row, and EXPECT lets the remaining rows run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decideRenewal(c.last, today, c.periodCode, kAmounts), c.decision);
  }
}

}  // namespace
