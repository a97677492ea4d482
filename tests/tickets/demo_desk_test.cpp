// The ticket desk on the demo installation: the sample tickets are there to find and price.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <QFile>

#include "config/zul_ini.h"
#include "demodata.h"
#include "escpos_decoder.h"
#include "platform/clock.h"
#include "support/desk_test.h"
#include "support/fit.h"
#include "support/spanish.h"
#include "tickets/digitnum.h"
#include "tickets/ticketline.h"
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

// The lines a receipt printer prints from the bytes it got: the text of each, commands left out.
QStringList printedLines(const QByteArray& bytes) {
  QStringList lines{QString()};
  for (const QString& item : decodeEscPos(bytes)) {
    if (item == QLatin1String("LF"))
      lines << QString();
    else if (item.startsWith(QLatin1String("text:")))
      lines.last() += item.mid(5);
  }
  return lines;
}

// The demo's own ZUL.INI, its printer a file of the test's folder.
class DemoTicketsTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    QFile demo(QStringLiteral(ZUL_DEMO_INI));
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    QByteArray ini = demo.readAll();
    ini.replace("DispositivoLPT1=impresora.prn",
                "DispositivoLPT1=" + pathOf("impresora.prn").toUtf8());
    writeFile(QStringLiteral("impresora.prn"), {});
    writeZulIni(ini);
    createDemoData(today(), ZulIni().periodAmounts());
  }

  QStringList printed() const {
    QFile printer(pathOf(QStringLiteral("impresora.prn")));
    return printer.open(QIODevice::ReadOnly) ? printedLines(printer.readAll()) : QStringList();
  }
};

// Issuing prints the number and the moment of entry; charging sample ticket 3 (entered 190
// minutes before) prints its record's number, the entry and exit, the stay and the amount.
// Nothing a template cannot fill shows ("30/12/1899", an amount of ",00", a stay of 0).
TEST_F(DemoTicketsTest, TheEntryAndExitTicketsShowWhatTheDriverNeeds) {
  TfTickets desk;
  desk.BitBtn1Click();
  const QStringList entry = printed();
  const QString now = ticketDateTimeText(dateToDateTime(today()) + timeToDateTime(timeOfDay()));
  // The samples hold records 1 to 3: the new record is the fourth, ticket 4 × 2 + 1.
  EXPECT_TRUE(entry.contains(QStringLiteral("TICKET N.º 9"))) << entry.join(u'|').toStdString();
  EXPECT_TRUE(entry.contains(QStringLiteral("Entrada: ") + now)) << entry.join(u'|').toStdString();
  for (const char* unfilled : {"1899", "Salida", "Importe", "Estancia", "["})
    EXPECT_FALSE(entry.join(u'|').contains(QLatin1String(unfilled))) << unfilled;

  control<QLineEdit>(desk, "Edit1")->setText(QStringLiteral("3"));
  desk.BitBtn1Click();
  const Money charged = control<DigitNum>(desk, "DigitNum1")->number() * kMoneyScale +
                        control<DigitNum>(desk, "DigitNum2")->number() * (kMoneyScale / 100);
  EXPECT_GT(charged, 0);
  desk.BitBtn2Click();
  const QStringList exit = printed().mid(entry.size() - 1);
  const QDateTime enteredAt = QDateTime(today(), timeOfDay()).addSecs(-190 * 60);
  const QString entered =
      ticketDateTimeText(dateToDateTime(enteredAt.date()) + timeToDateTime(enteredAt.time()));
  for (const QString& line :
       {QStringLiteral("Registro N.º 1"), QStringLiteral("Entrada:  ") + entered,
        QStringLiteral("Salida:   ") + now, QStringLiteral("Estancia: 190"),
        QStringLiteral("Importe:  %1 €").arg(ticketAmountText(charged))})
    EXPECT_TRUE(exit.contains(line))
        << line.toStdString() << " in " << exit.join(u'|').toStdString();
  EXPECT_FALSE(exit.join(u'|').contains(QLatin1String("["))) << "every token replaced";
}

}  // namespace
