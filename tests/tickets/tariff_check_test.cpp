// The tariff editor's price check: a stay typed as days, hours and minutes shows the price the
// ticket desk's displays would show for a stay that long, and writes nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "binding/grid_input.h"
#include "desk_fixture.h"
#include "tickets/digitnum.h"
#include "tickets/tickets.h"
#include "tickets/zulg_tarifas.h"

namespace {

class TariffCheckTest : public TicketDeskTest {
 protected:
  void SetUp() override {
    TicketDeskTest::SetUp();
    useDecimalComma();
    addTariffStep(30, 1.00);
    addTariffStep(60, 1.80);
    addTariffStep(9001, 12.00);
    addTariffStep(9002, 20.00);
  }
  static QString checked(TfTarifas& form, int days, int hours, int minutes) {
    control<QSpinBox>(form, "SpinDias")->setValue(days);
    control<QSpinBox>(form, "SpinHoras")->setValue(hours);
    control<QSpinBox>(form, "SpinMinutos")->setValue(minutes);
    return control<QLabel>(form, "LblPrecio")->text();
  }
};

TEST_F(TariffCheckTest, AStayIsPricedAsTheDeskPricesItAndNothingIsWritten) {
  const struct {
    int days, hours, minutes;
    const char* price;
  } cases[] = {
      {0, 0, 45, "Precio: 1,80"},
      {0, 0, 0, "Precio: 1,00"},
      {0, 1, 30, "Precio: 12,00"},
      {1, 0, 10, "Precio: 13,00"},
      {0, 23, 59, "Precio: 12,00"},
      {0, 24, 0, "Precio: 13,00"},  // a day typed as hours: 1 day and 0 minutes
      {2, 0, 0, "Precio: 21,00"},
      {3, 0, 0, "Precio: 1,00"},
  };
  const QStringList before = storedRows("datos/precios.db", {"Tiempo", "Precio"});
  TfTarifas form;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.days << " d " << c.hours << " h " << c.minutes << " min");
    // Hours beyond 23 are typed as days and hours, as the spin boxes allow.
    const int days = c.days + c.hours / 24;
    EXPECT_EQ(checked(form, days, c.hours % 24, c.minutes), QString::fromUtf8(c.price));
  }
  EXPECT_EQ(form.TbPrecios.state(), TableState::Browse);
  EXPECT_EQ(storedRows("datos/precios.db", {"Tiempo", "Precio"}), before);
}

TEST_F(TariffCheckTest, FortyFiveMinutesShowWhatASearchOfAFortyFiveMinuteTicketShows) {
  addTariffStep(45, 2.505);  // shown as the displays show it: 2 and 50
  TfTickets desk;
  testClock().set(QDate(2025, 3, 14), QTime(10, 0));
  desk.BitBtn1Click();
  testClock().set(QDate(2025, 3, 14), QTime(10, 45));
  control<QLineEdit>(desk, "Edit1")->setText(QString::number(accessRecords().last().idCard));
  desk.BitBtn1Click();
  const QString shown =
      QStringLiteral("Precio: %1,%2")
          .arg(control<DigitNum>(desk, "DigitNum1")->number())
          .arg(control<DigitNum>(desk, "DigitNum2")->number(), 2, 10, QLatin1Char('0'));
  TfTarifas form;
  EXPECT_EQ(checked(form, 0, 0, 45), shown);
  EXPECT_EQ(shown, "Precio: 2,50");
}

}  // namespace
