// The ticket desk on the demo installation: the sample tickets are there to find and price.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "config/zul_ini.h"
#include "demodata.h"
#include "platform/clock.h"
#include "support/desk_test.h"
#include "support/fit.h"
#include "support/spanish.h"
#include "tickets/digitnum.h"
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
  control<QLineEdit>(desk, "Edit1")->setText(QStringLiteral("3"));
  desk.BitBtn1Click();
  EXPECT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
  EXPECT_EQ(control<QLabel>(desk, "Label3")->text(), QStringLiteral("0 Dias y 190 minutos."));
  EXPECT_GT(control<DigitNum>(desk, "DigitNum1")->number() * 100 +
                control<DigitNum>(desk, "DigitNum2")->number(),
            0)
      << "priced by the tariff";
  EXPECT_EQ(answers().texts(), QStringList());
}

// The cashier opens the desk and types the driver's number and Enter, with no click between.
TEST_F(DemoTicketDeskTest, ANumberTypedAsTheDeskOpensSearchesOnEnter) {
  TfTickets desk;
  desk.show();
  desk.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&desk));
  QWidget* typedInto = QApplication::focusWidget();
  ASSERT_EQ(typedInto, control<QLineEdit>(desk, "Edit1"))
      << (typedInto ? typedInto->objectName().toStdString() : "none");
  QTest::keyClicks(typedInto, QStringLiteral("3"));
  QTest::keyClick(typedInto, Qt::Key_Return);
  EXPECT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
  EXPECT_EQ(control<QLabel>(desk, "Label3")->text(), QStringLiteral("0 Dias y 190 minutos."));
}

// Compact as it opens, then expanded on each sample ticket, in both number formats: captions,
// the terminal commands, the number typed, the stay and the dates fit, the radio items lie inside
// the "NO Clientes" frame, and nothing is English.
TEST_F(DemoTicketDeskTest, EveryCaptionAndValueFits) {
  inBothNumberFormats([&](bool) {
    TfTickets desk;
    desk.show();
    QStringList checked = expectEveryTextFits(desk);
    for (const char* number : {"3", "5", "7"}) {
      SCOPED_TRACE(number);
      control<QLineEdit>(desk, "Edit1")->setText(QString::fromLatin1(number));
      desk.BitBtn1Click();
      ASSERT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
      checked << expectEveryTextFits(desk);
    }
    expectNoEnglishWord(desk);
    for (const char* text : {"NO Clientes", "Usar Tarjetas Magnéticas", "Usar Tickets",
                             "Entrada ;O1", "Salida  ;O2", "Expender / Buscar", "Cobrar", "--"})
      EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(checked.contains(control<QLabel>(desk, "Label3")->text()));
    EXPECT_EQ(answers().texts(), QStringList());
  });
}

}  // namespace
