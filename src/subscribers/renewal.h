#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "periods.h"

// A subscriber's last invoice as the renewal reads it: its period and whether it is paid.
struct LastInvoice {
  QDate fechaE;  // first day of the period
  QDate fechaS;  // end of the period
  bool pagado = false;
};

// What renewing a subscriber's period does to the invoice list.
struct RenewalDecision {
  enum class Action {
    NewInvoice,   // append an unpaid invoice for fechaE to fechaS of importe
    StretchLast,  // move the unpaid last invoice's end to fechaS and its amount to importe
    Unchanged,    // an expired invoice whose next period would still end before today
    Refuse,       // an unpaid invoice still running: message says why
  };
  Action action = Action::Unchanged;
  QDate fechaE;
  QDate fechaS;
  Money importe = 0;
  QString message;

  bool operator==(const RenewalDecision&) const = default;
};

// The renewal of a subscriber on periodCode, priced by amounts, on today. No invoice yet or a
// paid last one: a new period from today, or from the paid one's end when that is later, so
// nothing is left uncovered. An unpaid one that has expired is stretched by one period from its
// start, in whole currency units; an unpaid one still running refuses the renewal.
RenewalDecision decideRenewal(const std::optional<LastInvoice>& last, const QDate& today,
                              int periodCode, const PeriodAmountTable& amounts);
