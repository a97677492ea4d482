#include "tickets/pricing.h"

#include "data/schema.h"
#include "data/table.h"

namespace {

// The price of the first step, in the tariff's order, whose Tiempo is at least `length`; 0 when
// none is.
Money firstStepPrice(Table& prices, qint64 length) {
  if (!prices.findNearest(precios::kTiempo, length)) return 0;
  return prices.fieldByName(precios::kPrecio).asMoney();
}

constexpr Money kPerHundredth = kMoneyScale / 100;

}  // namespace

Money PriceForStay(Table& prices, int minutes, int days) {
  const Money minutePrice = firstStepPrice(prices, minutes);
  const Money dayPrice = days > 0 ? firstStepPrice(prices, qint64(kDayStep) + days) : 0;
  return dayPrice + minutePrice;
}

DisplayedAmount displayedAmount(Money amount) {
  const qint64 hundredths = amount / kPerHundredth;  // truncates toward zero
  return {hundredths / 100, hundredths % 100};
}

Money amountShown(qint64 units, qint64 hundredths) {
  return (units * 100 + hundredths) * kPerHundredth;
}
