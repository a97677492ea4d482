/*
 * Builds the list of undoable writes that stores a ticket charge, and tells from a run's outcome
 * whether the sale stayed. The writes hold references to the tables, which must outlive the list.
 */
#include "tickets/charge.h"

#include <memory>

#include "cash/journal.h"
#include "data/table.h"

namespace {

constexpr int kSaleWrite = 1;  // after the pending journal row

}  // namespace

QList<UndoableWrite> chargeWrites(Table& sales, Table& journal, Table& log,
                                  const TicketCharge& charge, const QString& desk) {
  // Shared because the id exists only once the sale write has run, while its undo and the
  // journal's completion read it later.
  const auto saleId = std::make_shared<int>(0);
  const JournalEntry entry{0, desk, charge.day, charge.time, PaymentKind::Ticket, charge.amount};
  const UndoableWrite sale{[&sales, charge, saleId] {
                             *saleId = appendTicketSale(sales, charge.record, charge.day,
                                                        charge.time, charge.amount);
                           },
                           [&sales, saleId] { removeTicketSale(sales, *saleId); }};
  const UndoableWrite freeToLeave{[&log] { markFreeToLeave(log); }, {}};  // last: never undone
  return journalledPayment(
      journal, entry, {sale}, [saleId] { return *saleId; }, freeToLeave);
}

// Writes count in order: 1 stored is the journal row alone, 2 include the sale.
bool saleLeftStored(const WritesOutcome& outcome) { return outcome.stored > kSaleWrite; }
