// The cash closing from the ticket desk: the desk's payments since its last closing, the counted
// cash against them, the closing recorded and its ticket printed from its template, the list of
// closings reprinted and saved as CSV.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "cash/closing.h"
#include "cash/journal.h"
#include "data/table.h"
#include "desk_fixture.h"
#include "escpos_decoder.h"
#include "platform/file_dialogs.h"
#include "tickets/tickets.h"
#include "tickets/zulg_cierre.h"

namespace {

// The ticket expected in the first test follows from these lines: [C] and [L] come out as ESC a 1
// and ESC a 0, [B] and [b] as ESC E 1 and ESC E 0, and the other tokens as the closing's figures.
const QByteArray kClosingIni =
    "CierreCaja=1\r\n"
    "[ticketC]\r\n"
    "cab1=[C][B]CIERRE [ncierre] PUESTO [puesto][b]\r\n"
    "cab2=[L]Tickets: [ntk] [tk]\r\n"
    "cab3=Facturas: [nfac] [fac]\r\n"
    "cab4=Esperado [esperado] contado [contado]\r\n"
    "cab5=Diferencia [dif]\r\n";

class ClosingDeskTest : public TicketDeskTest {
 protected:
  void SetUp() override {
    TicketDeskTest::SetUp();
    useDecimalComma();
    writeDeskIni(kClosingIni);
    // The 45 minutes that chargeTicket lets pass exceed the 30-minute step, so the 60-minute step
    // prices them at 1,80.
    addTariffStep(30, 1.00);
    addTariffStep(60, 1.80);
  }
  // A ticket issued at 10:00, searched and charged at 10:45 (1,80).
  void chargeTicket(TfTickets& desk) {
    // BitBtn1Click issues a ticket while Edit1 is empty and searches once it holds a number, so
    // the clock moves between the two clicks to give the stay its length.
    testClock().set(QDate(2025, 3, 14), QTime(10, 0));
    desk.BitBtn1Click();
    testClock().set(QDate(2025, 3, 14), QTime(10, 45));
    control<QLineEdit>(desk, "Edit1")->setText(QString::number(accessRecords().last().idCard));
    desk.BitBtn1Click();
    desk.BitBtn2Click();
  }
  // An invoice of a subscriber paid with its journal row, as the subscriber file pays it.
  void payInvoice(Money amount) {
    // The invoice is posted unpaid first; the payment and its journal row are then written
    // together. The journal row takes its day from the test clock, so a test charges its tickets,
    // which sets that day, before it calls this.
    Table invoices{QString::fromLatin1(kInvoicesFile)};
    invoices.open();
    invoices.append();
    invoices.fieldByName("idc").setAsInteger(7);
    invoices.fieldByName("importe").setAsMoney(amount);
    invoices.fieldByName("pagado").setAsBoolean(false);
    invoices.post();
    Table journal{QString::fromLatin1(kJournalFile)};
    journal.open();
    const WritesOutcome paid = writeWholeOrNothing(invoicePaymentWrites(
        invoices, journal, QStringLiteral("1"), testClock().today(), QTime(11, 0), amount));
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(paid.whole()) << paid.failure.toStdString();
  }
  static QString text(const TfCierre& window, const char* label) {
    return control<QLabel>(window, label)->text();
  }
  // Counts through a table opened afresh, so the result is what was stored and not what a window
  // still shows.
  int closingsCount() {
    Table closings{QString::fromLatin1(kClosingsFile)};
    closings.open();
    return closings.recordCount();
  }
};

// Three tickets of 1,80 make 5,40, and the invoice of 30,50 brings the expected cash to 35,90.
// Counting 34,90 leaves a difference of -1,00.
TEST_F(ClosingDeskTest, ThreeTicketsAndAnInvoiceCloseWithTheirTotalsAndTheCashShort) {
  {
    TfTickets desk;
    EXPECT_FALSE(control<QPushButton>(desk, "BtnCierre")->isHidden());
    EXPECT_EQ(control<QPushButton>(desk, "BtnCierre")->text(), "Cierre de caja");
    // Enter in the ticket number searches: it must not press the button as the dialog's default.
    EXPECT_FALSE(control<QPushButton>(desk, "BtnCierre")->autoDefault());
    for (int i = 0; i < 3; ++i) chargeTicket(desk);
  }
  payInvoice(moneyFromDouble(30.50));
  // Empties the printer's file of the entry and exit tickets, so that what is decoded below is the
  // closing's ticket alone.
  writeFile(QStringLiteral("printer"), {});
  // This moment becomes the end of the closing's period, the fourth column of the CSV line below.
  testClock().set(QDate(2025, 3, 14), QTime(20, 0));

  {
    TfCierre closing;
    EXPECT_EQ(text(closing, "LblTickets"), "3");
    EXPECT_EQ(text(closing, "LblTotalTickets"), "5,40");
    EXPECT_EQ(text(closing, "LblFacturas"), "1");
    EXPECT_EQ(text(closing, "LblTotalFacturas"), "30,50");
    EXPECT_EQ(text(closing, "LblEsperado"), "35,90");
    control<QLineEdit>(closing, "EditContado")->setText(QStringLiteral("34,90"));
    // The difference follows the typed amount at once, before the closing is recorded.
    EXPECT_EQ(text(closing, "LblDiferencia"), "-1,00");
    closing.BtnCerrarClick();
    EXPECT_EQ(answers().texts(), QStringList());
    EXPECT_EQ(text(closing, "LblTickets"), "0") << "nothing is open once closed";
  }
  const QStringList ticket{"LF",      "ESC a 1",
                           "ESC E 1", "text:CIERRE 1 PUESTO 1",
                           "ESC E 0", "LF",
                           "ESC a 0", "text:Tickets: 3 5,40",
                           "LF",      "text:Facturas: 1 30,50",
                           "LF",      "text:Esperado 35,90 contado 34,90",
                           "LF",      "text:Diferencia -1,00",
                           "LF"};
  EXPECT_EQ(decodeEscPos(printed()), ticket);
  ASSERT_EQ(closingsCount(), 1);

  // A second closing right after has nothing to close and records nothing.
  TfCierre again;
  EXPECT_EQ(text(again, "LblTickets"), "0");
  EXPECT_EQ(text(again, "LblEsperado"), "0,00");
  // Zero is a valid amount, so the refusal below comes from the lack of payments and not from the
  // counted cash.
  control<QLineEdit>(again, "EditContado")->setText(QStringLiteral("0"));
  again.BtnCerrarClick();
  EXPECT_EQ(answers().messages(), QStringList{"No hay cobros que cerrar desde el último cierre."});
  EXPECT_EQ(closingsCount(), 1);

  // The earlier closing reprints as it was, and the list saves in the regional number format.
  writeFile(QStringLiteral("printer"), {});
  again.BtnReimprimirClick();
  // Compared with the same list as the first print: the figures come from the recorded closing,
  // although nothing is open any more.
  EXPECT_EQ(decodeEscPos(printed()), ticket);
  again.SaveCsv(pathOf(QStringLiteral("cierres.csv")));
  QFile csv(pathOf(QStringLiteral("cierres.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // Skips the three bytes of the UTF-8 byte order mark, which would otherwise stand before
  // "Cierre" in the first line.
  const QStringList lines = QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0],
            "Cierre;Puesto;Desde;Hasta;Tickets;Importe tickets;Facturas;Importe facturas;"
            "Esperado;Contado;Diferencia");
  // The period starts at 10:45, when the tickets were charged, and not at 10:00, when they were
  // issued. Semicolons part the fields because the comma is the decimal sign.
  EXPECT_TRUE(
      lines[1].startsWith("1;1;14/3/2025 10:45:00;14/3/2025 20:00:00;3;5,40;1;30,50;"
                          "35,90;34,90;-1,00"))
      << lines[1].toStdString();
}

TEST_F(ClosingDeskTest, CountedCashThatIsNoAmountRecordsNothing) {
  {
    TfTickets desk;
    // Leaves one payment open, so that the closing can only be refused for its amount.
    chargeTicket(desk);
  }
  TfCierre closing;
  control<QLineEdit>(closing, "EditContado")->setText(QStringLiteral("1,8x"));
  // Text that is no amount leaves the difference blank instead of counting as zero.
  EXPECT_EQ(text(closing, "LblDiferencia"), "");
  closing.BtnCerrarClick();
  EXPECT_EQ(answers().messages(), QStringList{"El efectivo contado no es un importe correcto."});
  EXPECT_EQ(closingsCount(), 0);
}

TEST_F(ClosingDeskTest, WithoutTheKeyTheDeskHasNoClosingButton) {
  // Replaces the ZUL.INI that SetUp wrote with one lacking CierreCaja, before the desk is built.
  writeDeskIni();
  TfTickets desk;
  EXPECT_TRUE(control<QPushButton>(desk, "BtnCierre")->isHidden());
  EXPECT_EQ(control<QLineEdit>(desk, "Edit1")->width(), 217);
}

}  // namespace
