// The ticket desk on the demo installation: the sample tickets are there to find and price.
#include <gtest/gtest.h>

#include "demodata.h"
#include "platform/clock.h"
#include "shell/zul_ini.h"
#include "support/desk_test.h"
#include "tickets/tickets.h"

namespace {

class DemoTicketDeskTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    writeZulIni("[ZUL_g]\r\nImporteMensual=30,00\r\n");
    createDemoData(today(), ZulIni().periodAmounts());
  }
};

TEST_F(DemoTicketDeskTest, FindsAndPricesTheFirstSampleTicket) {
  TfTickets desk;
  desk.Edit1->setText(QStringLiteral("3"));
  desk.BitBtn1Click();
  EXPECT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
  EXPECT_EQ(desk.Label3->text(), QStringLiteral("0 Dias y 190 minutos."));
  EXPECT_GT(desk.DigitNum1->number() * 100 + desk.DigitNum2->number(), 0) << "priced by the tariff";
  EXPECT_EQ(answers().texts(), QStringList());
}

}  // namespace
