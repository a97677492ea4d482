#include "tickets/charge.h"

#include <memory>

#include "data/table.h"

QList<UndoableWrite> chargeWrites(Table& sales, Table& log, const TicketCharge& charge) {
  const auto saleId = std::make_shared<int>(0);
  return {
      {[&sales, charge, saleId] {
         *saleId = appendTicketSale(sales, charge.record, charge.day, charge.time, charge.amount);
       },
       [&sales, saleId] { removeTicketSale(sales, *saleId); }},
      {[&log] { markFreeToLeave(log); }, {}},  // last: never taken back
  };
}
