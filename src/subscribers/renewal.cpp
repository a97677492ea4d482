/*
 * Decides what a renewal does from the last invoice, the date and the prices alone; it touches no
 * table, and the caller carries the decision out.
 */
#include "renewal.h"

#include <algorithm>

namespace {

const char* const kPendingInvoiceMsg =
    "Imposible renovar periodo de Abono. Aun tiene facturas pendientes, (expiradas).";

RenewalDecision newInvoice(const QDate& from, int periodCode, const PeriodAmountTable& amounts) {
  return {.action = RenewalDecision::Action::NewInvoice,
          .fechaE = from,
          .fechaS = PeriodEnd(from, periodCode),
          .importe = PeriodAmount(amounts, periodCode),
          .message = {}};
}

}  // namespace

RenewalDecision decideRenewal(const std::optional<LastInvoice>& last, const QDate& today,
                              int periodCode, const PeriodAmountTable& amounts) {
  if (!last) return newInvoice(today, periodCode, amounts);
  // Paid until 1 May and renewed on 10 April, a monthly period runs from 1 May to 1 June; paid
  // until 1 March, it starts on 10 April.
  if (last->pagado) return newInvoice(std::max(last->fechaS, today), periodCode, amounts);
  // An end that falls today still counts as running.
  if (last->fechaS >= today)
    return {.action = RenewalDecision::Action::Refuse,
            .fechaE = {},
            .fechaS = {},
            .importe = 0,
            .message = QString::fromUtf8(kPendingInvoiceMsg)};
  // Counted from the old start: a period begun on 17 March ends on 1 April for code 0, which on 10
  // April is too early and changes nothing, but on 1 May for code 1, which stretches it.
  const QDate end = PeriodEnd(last->fechaE, periodCode);
  if (end < today) return {};
  return {.action = RenewalDecision::Action::StretchLast,
          .fechaE = {},
          .fechaS = end,
          .importe = wholeUnits(PeriodAmount(amounts, periodCode)),
          .message = {}};
}
