// The ticket desk window over its tables: layout, terminals, issue, search and charge.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "desk_fixture.h"
#include "platform/clipboard.h"
#include "tickets/digitnum.h"
#include "tickets/tickets.h"

namespace {

// Messages the desk shows, compared in full: a change of wording in the desk has to be made here
// too.
const QString kFormat = QStringLiteral("El formato del Ticket, es incorrecto");
const QString kNotFound = QStringLiteral("Ticket no encontrado");
const QString kBadAddress = QStringLiteral("La configuración de direcciones VUMO'S es incorrecta");

// Drives the desk as a cashier would, through Edit1 and the two buttons. The helpers keep the date
// at 14/3/2025 and vary the time alone, so a stay is the difference between two clock times, and
// the price follows from the tariff steps added beforehand.
class DeskWindowTest : public TicketDeskTest {
 protected:
  // The tariff of the examples: 30 min 1.00, 60 min 1.80, a day 12.00, two days 20.00.
  void addExampleTariff() {
    // A stay takes the first step that covers it: 20 minutes cost 1.00 and 45 cost 1.80. Past 60
    // minutes the day steps begin, so 90 minutes already cost 12.00.
    addTariffStep(30, 1.00);
    addTariffStep(60, 1.80);
    addTariffStep(9001, 12.00);
    addTariffStep(9002, 20.00);
  }
  // Issues a ticket at the time given and gives its number.
  int issueAt(TfTickets& desk, QTime time) {
    // The clock goes first because the desk stamps the entry with it. The empty field is what
    // makes BitBtn1 issue; with a number in it, the same button searches.
    testClock().set(QDate(2025, 3, 14), time);
    control<QLineEdit>(desk, "Edit1")->clear();
    desk.BitBtn1Click();
    return accessRecords().last().idCard;
  }
  // The time given is the end of the stay, so it must be set before the click that computes the
  // price.
  void searchAt(TfTickets& desk, int number, QTime time) {
    testClock().set(QDate(2025, 3, 14), time);
    control<QLineEdit>(desk, "Edit1")->setText(QString::number(number));
    desk.BitBtn1Click();
  }
  // Joins the two displays as whole units and cents, without padding: 1.80 reads "1|80" and 12.00
  // reads "12|0". Displays showing nothing to pay read "0|0".
  static QString displays(const TfTickets& desk) {
    return QStringLiteral("%1|%2")
        .arg(control<DigitNum>(desk, "DigitNum1")->number())
        .arg(control<DigitNum>(desk, "DigitNum2")->number());
  }
};

TEST_F(DeskWindowTest, OpensCompactWithItsControlsInPlace) {
  TfTickets desk;
  EXPECT_EQ(desk.windowTitle(), "zul-ges: tickets");
  EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
  // Item 1 is "Usar Tickets", so a desk nobody has touched issues on paper.
  EXPECT_EQ(desk.RadioGroup1ItemIndex(), 1);
  EXPECT_EQ(control<QGroupBox>(desk, "RadioGroup1")->title(), "NO Clientes");
  EXPECT_EQ(control<QRadioButton>(desk, "RadioGroup1Item0")->text(), "Usar Tarjetas Magnéticas");
  EXPECT_EQ(control<QRadioButton>(desk, "RadioGroup1Item1")->text(), "Usar Tickets");
  EXPECT_EQ(control<QToolButton>(desk, "BitBtn1")->text(), "Expender / Buscar");
  EXPECT_EQ(control<QToolButton>(desk, "BitBtn2")->text(), "Cobrar");
  EXPECT_EQ(control<QLabel>(desk, "Label1")->text(), "Tickets");
  EXPECT_EQ(control<QLabel>(desk, "Label2")->text(), "--");
  EXPECT_TRUE(control<QLineEdit>(desk, "Edit1")->text().isEmpty());
  EXPECT_EQ(control<QComboBox>(desk, "ComboBox1")->currentIndex(), -1);
  const struct {
    QWidget* control;
    QRect place;
  } places[] = {
      {control<DigitNum>(desk, "DigitNum1"), {8, 56, 217, 153}},
      {control<DigitNum>(desk, "DigitNum2"), {232, 56, 113, 81}},
      {control<QComboBox>(desk, "ComboBox1"), {232, 144, 113, 28}},
      {control<QToolButton>(desk, "BitBtn1"), {232, 176, 113, 81}},
      {control<QLineEdit>(desk, "Edit1"), {8, 216, 217, 37}},
      {control<QToolButton>(desk, "BitBtn2"), {232, 280, 113, 57}},
      {control<QGroupBox>(desk, "RadioGroup1"), {192, 0, 153, 49}},
  };
  // Each place is x, y, width and height inside the window; naming the control in the trace tells
  // which of them moved.
  for (const auto& p : places) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(p.control->geometry(), p.place);
  }
  // Compact hides the lower row: it lies below the client area of the 290 window.
  EXPECT_GT(control<QToolButton>(desk, "BitBtn2")->geometry().bottom(), desk.height());
  // The desk is never shown here, so isVisible() would be false for every control. isHidden() is
  // true just for those hidden explicitly, which is what compact mode must do to the lower row.
  EXPECT_TRUE(control<QToolButton>(desk, "BitBtn2")->isHidden());
  EXPECT_TRUE(control<QLabel>(desk, "Label6")->isHidden());
}

// The form places its controls by hand: a caption wider than its place would be cut off.
TEST_F(DeskWindowTest, EveryCaptionFitsItsPlace) {
  TfTickets desk;
  // Expanding first brings out the lower row, so that BitBtn2 is measured as the cashier sees it.
  desk.setOuterHeight(TfTickets::kExpandedHeight);
  desk.show();
  const QList<QWidget*> captioned{control<QLabel>(desk, "Label1"), control<QLabel>(desk, "Label2"),
                                  control<QRadioButton>(desk, "RadioGroup1Item0"),
                                  control<QRadioButton>(desk, "RadioGroup1Item1")};
  for (const QWidget* control : captioned) {
    SCOPED_TRACE(control->objectName().toStdString());
    // The size hint of a radio button includes its round mark, so the comparison covers more than
    // the text.
    EXPECT_LE(control->sizeHint().width(), control->width());
  }
  for (const QToolButton* button :
       {control<QToolButton>(desk, "BitBtn1"), control<QToolButton>(desk, "BitBtn2")}) {
    SCOPED_TRACE(button->objectName().toStdString());
    // For buttons the text alone is measured, and 4 pixels of the width are kept free for the
    // frame.
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 4);
  }
}

// After the format message the cashier types the number again, over the wrong one.
TEST_F(DeskWindowTest, ANumberTypedAfterTheFormatMessageReplacesTheWrongOne) {
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(10, 0));
  // A letter before the digits, a letter after them and a decimal point: each must be refused as a
  // whole, not read up to the bad character.
  for (const char* wrong : {"x3", "3x", "1.5"}) {
    SCOPED_TRACE(wrong);
    // Messages pile up across rounds, so they are cleared for the exact comparison below.
    answers().clear();
    control<QLineEdit>(desk, "Edit1")->clear();
    QTest::keyClicks(control<QLineEdit>(desk, "Edit1"), QString::fromLatin1(wrong));
    QTest::keyClick(control<QLineEdit>(desk, "Edit1"), Qt::Key_Return);
    ASSERT_EQ(answers().texts(), QStringList{kFormat});
    // Nothing clears the field between the message and these keys. If the desk left the wrong text
    // in place, "x3" would stay in front of the new number and the next check would fail.
    QTest::keyClicks(control<QLineEdit>(desk, "Edit1"), QString::number(number));
    EXPECT_EQ(control<QLineEdit>(desk, "Edit1")->text(), QString::number(number));
    QTest::keyClick(control<QLineEdit>(desk, "Edit1"), Qt::Key_Return);
    EXPECT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
    // Back to compact, or the next round would find the desk expanded before its search had done
    // anything.
    desk.setOuterHeight(TfTickets::kCompactHeight);
  }
}

TEST_F(DeskWindowTest, ListsTheTerminalsOfZulIni) {
  {
    TfTickets desk;
    EXPECT_EQ(control<QComboBox>(desk, "ComboBox1")->count(), 2);
    EXPECT_EQ(control<QComboBox>(desk, "ComboBox1")->itemText(0), "Entrada ;O1");
    EXPECT_EQ(control<QComboBox>(desk, "ComboBox1")->itemText(1), "Salida  ;O2");
  }
  writeDeskIni("IDsVumoE=3;x;5;\r\nIDsVumoS=4;1234\r\n");
  TfTickets desk;
  EXPECT_EQ(answers().messages(), QStringList{kBadAddress + QStringLiteral(": «x».")});
  QStringList items;
  for (int i = 0; i < control<QComboBox>(desk, "ComboBox1")->count(); ++i)
    items << control<QComboBox>(desk, "ComboBox1")->itemText(i);
  EXPECT_EQ(items, (QStringList{"Entrada ;O3", "Entrada ;O5", "Salida  ;O4"}));
}

TEST_F(DeskWindowTest, ThousandsOfBadTerminalEntriesAreOneMessageNamingEach) {
  QByteArray entries, exits;
  QStringList named;
  for (int i = 0; i < 1000; ++i) {
    entries += "e" + QByteArray::number(i) + ";";
    exits += "s" + QByteArray::number(i) + ";";
  }
  for (int i = 0; i < 1000; ++i) named << QStringLiteral("«e%1»").arg(i);
  for (int i = 0; i < 1000; ++i) named << QStringLiteral("«s%1»").arg(i);
  writeDeskIni("IDsVumoE=7;" + entries + "\r\nIDsVumoS=" + exits + "\r\n");
  TfTickets desk;
  EXPECT_EQ(answers().messages(), QStringList{kBadAddress + QStringLiteral(": ") +
                                              named.join(QStringLiteral(", ")) + u'.'});
  EXPECT_EQ(control<QComboBox>(desk, "ComboBox1")->count(), 1);
}

TEST_F(DeskWindowTest, AChosenTerminalPutsItsCommandOnTheClipboard) {
  writeDeskIni("IDsVumoE=1;\r\nIDsVumoS=1234;\r\n");
  TfTickets desk;
  // A known text on the clipboard lets the test tell "left alone" from "overwritten".
  setClipboardText("antes");
  // Typing into the box leaves the current index at -1, so the change handler has no item to take
  // a command from.
  control<QComboBox>(desk, "ComboBox1")->setEditText("tecleado");
  desk.ComboBox1Change();
  EXPECT_EQ(clipboardText(), "antes") << "typed text names no item";
  control<QComboBox>(desk, "ComboBox1")->setCurrentIndex(1);
  desk.ComboBox1Change();
  // Both expected commands are "Morvil:" and the last five characters of the item. An item ending
  // in ";O1234" gives "O1234", and "Entrada ;O1" gives "a ;O1", so the length of the terminal
  // number decides how much of the caption comes along.
  EXPECT_EQ(clipboardText(), "Morvil:O1234");
  control<QComboBox>(desk, "ComboBox1")->setCurrentIndex(0);
  desk.ComboBox1Change();
  EXPECT_EQ(clipboardText(), "Morvil:a ;O1");
}

TEST_F(DeskWindowTest, IssuingOnPaperRecordsTheTicketAndPrintsItsNumber) {
  // With ids 1 to 6 taken, the issue must create id 7. Its ticket number is 15, so a test that
  // mixed up record id and ticket number would fail.
  const int last = addAccessRecords(6);
  ASSERT_EQ(last, 6);
  TfTickets desk;
  testClock().set(QDate(2025, 3, 14), QTime(10, 0, 5));
  desk.BitBtn1Click();
  const std::optional<StoredAccess> record = accessRecord(7);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->idCard, 15);
  // Day and month are shown without leading zeros, so these texts compare against "14/3/2025" and
  // not "14/03/2025".
  EXPECT_EQ(record->fechaE, "14/3/2025");
  EXPECT_EQ(record->horaE, "10:00:05");
  EXPECT_FALSE(record->puedeSalir);
  EXPECT_TRUE(record->fechaS.isEmpty());
  // The [idt] of the entry template becomes the ticket number, 15. On the exit ticket the same
  // mark stands for the record id.
  EXPECT_TRUE(printed().contains("ENTRADA 15")) << printed().toStdString();
  EXPECT_EQ(answers().texts(), QStringList());
  EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
  EXPECT_FALSE(desk.TbTickets.isActive()) << "the access log is open only during the issue";
}

TEST_F(DeskWindowTest, ASearchShowsTheStayAndItsPrice) {
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(10, 0));
  // From 10:00 to 11:30 is 90 minutes, past the 60-minute step, so the price is 12.00. Label4 and
  // Label5 show the moment of the search, Label6 and Label7 the entry.
  searchAt(desk, number, QTime(11, 30));
  EXPECT_EQ(control<QLabel>(desk, "Label3")->text(), "0 Dias y 90 minutos.");
  EXPECT_EQ(control<QLabel>(desk, "Label4")->text(), "11:30:00");
  EXPECT_EQ(control<QLabel>(desk, "Label5")->text(), "14/3/2025");
  EXPECT_EQ(control<QLabel>(desk, "Label6")->text(), "14/3/2025");
  EXPECT_EQ(control<QLabel>(desk, "Label7")->text(), "10:00:00");
  EXPECT_EQ(displays(desk), "12|0") << "90 minutes: the first day step";
  EXPECT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
  EXPECT_FALSE(control<QToolButton>(desk, "BitBtn2")->isHidden());
  EXPECT_EQ(answers().texts(), QStringList());
  EXPECT_FALSE(desk.TbTickets.isActive());
}

TEST_F(DeskWindowTest, ASearchThatFindsNothingOrCannotReadTheNumberChangesNothing) {
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(9, 0));
  const struct {
    QString typed;
    QStringList shown;
  } cases[] = {
      {QString::number(number + 2), {}},
      {QStringLiteral("x%1").arg(number), {kFormat}},
      {QStringLiteral("%1x").arg(number), {kFormat}},
      {QStringLiteral("1.5"), {kFormat}},
      {QStringLiteral("%1\u0000 5").arg(number), {kFormat}},
      {QStringLiteral("+%1").arg(number), {kFormat}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    answers().clear();
    control<QLineEdit>(desk, "Edit1")->setText(c.typed);
    desk.BitBtn1Click();
    EXPECT_EQ(answers().texts(), c.shown);
    EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
    EXPECT_EQ(displays(desk), "0|0");
    EXPECT_FALSE(desk.TbTickets.isActive());
  }
  EXPECT_EQ(accessRecords().size(), 1) << "no search issues a ticket";
}

TEST_F(DeskWindowTest, EnterInTheNumberFieldSearchesAndInAnEmptyOneDoesNothing) {
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(9, 0));
  control<QLineEdit>(desk, "Edit1")->clear();
  // The button issues when the field is empty, but Enter must not: a stray key would otherwise
  // create a ticket.
  QTest::keyClick(control<QLineEdit>(desk, "Edit1"), Qt::Key_Return);
  EXPECT_EQ(accessRecords().size(), 1) << "Enter never issues";
  EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
  // Set before the keys, because Enter searches at once: 9:00 to 9:40 is 40 minutes, over the
  // 30-minute step, so 1.80 is due.
  testClock().set(QDate(2025, 3, 14), QTime(9, 40));
  QTest::keyClicks(control<QLineEdit>(desk, "Edit1"), QString::number(number));
  QTest::keyClick(control<QLineEdit>(desk, "Edit1"), Qt::Key_Return);
  EXPECT_EQ(control<QLineEdit>(desk, "Edit1")->text(), QString::number(number))
      << "the key goes on unchanged";
  EXPECT_EQ(desk.outerHeight(), TfTickets::kExpandedHeight);
  EXPECT_EQ(control<QLabel>(desk, "Label3")->text(), "0 Dias y 40 minutos.");
  EXPECT_EQ(displays(desk), "1|80");
}

TEST_F(DeskWindowTest, ChargingTheSearchedTicketLetsItOutRecordsTheSaleAndPrintsTheExit) {
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(10, 0));
  searchAt(desk, number, QTime(10, 45));
  ASSERT_EQ(displays(desk), "1|80");
  // Five minutes pass between search and payment, so the checks can tell the two moments apart:
  // the sale's exit time must be 10:50 and the stay on paper 50 minutes, not 10:45 and 45.
  testClock().set(QDate(2025, 3, 14), QTime(10, 50));
  desk.BitBtn2Click();
  // Comparing the whole list also proves that a single sale was stored.
  EXPECT_EQ(sales(), (QList<StoredSale>{{-1, "14/3/2025", "10:00:00", "14/3/2025", "10:50:00",
                                         moneyFromDouble(1.80), true, "14/3/2025"}}))
      << "the displays' amount, not the price at the moment of payment";
  const StoredAccess record = accessRecords().last();
  // Charging sets just the permission to leave. The exit date stays empty until the vehicle goes,
  // which is how the gate side tells who is still waiting.
  EXPECT_TRUE(record.puedeSalir);
  EXPECT_TRUE(record.fechaS.isEmpty()) << "the exit is the gate side's to record";
  // The exit ticket carries the record number and the stay up to the payment.
  EXPECT_TRUE(printed().contains(QStringLiteral("SALIDA %1 50").arg(record.id).toLatin1()))
      << printed().toStdString();
  EXPECT_TRUE(control<QLineEdit>(desk, "Edit1")->text().isEmpty());
  EXPECT_EQ(displays(desk), "0|0");
  EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
  EXPECT_EQ(answers().texts(), QStringList());
}

TEST_F(DeskWindowTest, AnAmountOfThreeDigitsIsShownAndChargedWhole) {
  // This is the sole step, so the 30-minute stay falls under it and costs 123.45. The first
  // display has to grow to three digits, since a hundreds digit lost there would be missing from
  // the sale too.
  addTariffStep(60, 123.45);
  TfTickets desk;
  const int number = issueAt(desk, QTime(9, 0));
  searchAt(desk, number, QTime(9, 30));
  EXPECT_EQ(displays(desk), "123|45");
  EXPECT_EQ(control<DigitNum>(desk, "DigitNum1")->digitCount(), 3);
  EXPECT_EQ(control<DigitNum>(desk, "DigitNum2")->intValue(), 45);
  desk.BitBtn2Click();
  EXPECT_EQ(sales().last().importe, moneyFromDouble(123.45));
}

TEST_F(DeskWindowTest, ATicketNotPricedOnTheDisplaysIsPricedWhenCharged) {
  // The displays may hold nothing or the price of another ticket when BitBtn2 is pressed. The
  // second case leaves 1.00 there for the late ticket; the early one, in since 8:00, must still be
  // charged 12.00 for its 140 minutes.
  addExampleTariff();
  const struct {
    const char* what;
    bool searchOther;
  } cases[] = {{"right after opening", false}, {"after another ticket's search", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TfTickets desk;
    const int early = issueAt(desk, QTime(8, 0));
    const int late = issueAt(desk, QTime(10, 0));
    if (c.searchOther) {
      searchAt(desk, late, QTime(10, 20));
      ASSERT_EQ(displays(desk), "1|0");
    }
    testClock().set(QDate(2025, 3, 14), QTime(10, 20));
    control<QLineEdit>(desk, "Edit1")->setText(QString::number(early));
    desk.BitBtn2Click();
    // Both rounds write to the same tables, so the newest sale is the one to look at.
    EXPECT_EQ(sales().last().importe, moneyFromDouble(12.00)) << "140 minutes: a day step";
  }
}

TEST_F(DeskWindowTest, AnUnknownNumberIsNotChargedNorIsOneThatIsNoNumber) {
  TfTickets desk;
  const int number = issueAt(desk, QTime(9, 0));
  control<QLineEdit>(desk, "Edit1")->setText("999");
  desk.BitBtn2Click();
  EXPECT_EQ(answers().messages(), QStringList{kNotFound});
  EXPECT_TRUE(control<QLineEdit>(desk, "Edit1")->text().isEmpty());
  control<QLineEdit>(desk, "Edit1")->clear();
  desk.BitBtn2Click();
  EXPECT_EQ(answers().texts(), QStringList{kNotFound}) << "an empty field does nothing";
  // Only digits are a number: a NUL pasted after the ticket's digits is not that ticket.
  for (const QString& typed : {QStringLiteral("%1\u0000 5").arg(number), QStringLiteral("1x")}) {
    SCOPED_TRACE(typed.toStdString());
    answers().clear();
    control<QLineEdit>(desk, "Edit1")->setText(typed);
    desk.BitBtn2Click();
    EXPECT_EQ(answers().messages(), QStringList{kFormat});
    EXPECT_EQ(control<QLineEdit>(desk, "Edit1")->text(), typed) << "kept to be typed over";
    EXPECT_FALSE(desk.TbTickets.isActive());
  }
  EXPECT_TRUE(sales().isEmpty());
  EXPECT_FALSE(accessRecords().last().puedeSalir);
}

// After a charge the desk forgets the ticket it priced: the same number typed again and charged
// is priced anew, not charged the displays' 0.
TEST_F(DeskWindowTest, TheSameTicketChargedAgainIsPricedAgain) {
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(10, 0));
  searchAt(desk, number, QTime(10, 45));
  desk.BitBtn2Click();
  testClock().set(QDate(2025, 3, 14), QTime(10, 50));
  control<QLineEdit>(desk, "Edit1")->setText(QString::number(number));
  desk.BitBtn2Click();
  ASSERT_EQ(sales().size(), 2) << "the desk does not look at PuedeSalir before charging";
  EXPECT_EQ(sales().last().importe, moneyFromDouble(1.80));
}

// An amount with fractions of a hundredth is charged as the displays show it, whether the
// displays were shown by a search or by the charge itself.
TEST_F(DeskWindowTest, ATicketIsChargedTheAmountTheDisplaysShow) {
  addTariffStep(60, 2.505);
  for (const bool searched : {true, false}) {
    SCOPED_TRACE(searched ? "searched first" : "charged without a search");
    TfTickets desk;
    const int number = issueAt(desk, QTime(9, 0));
    if (searched) searchAt(desk, number, QTime(9, 30));
    control<QLineEdit>(desk, "Edit1")->setText(QString::number(number));
    desk.BitBtn2Click();
    EXPECT_EQ(sales().last().importe, moneyFromDouble(2.50));
  }
}

// An issue whose ticket number cannot be written leaves no record: none without its number
// would count as a vehicle inside.
TEST_F(DeskWindowTest, AnIssueThatFailsLeavesNoRecord) {
  TfTickets desk;
  OtherProgram gate(pathOf("datos/accesos.db"));
  gate.run(
      "CREATE TRIGGER refuse BEFORE UPDATE OF idCard ON accesos "
      "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  EXPECT_THROW(desk.BitBtn1Click(), EngineError);
  EXPECT_TRUE(accessRecords().isEmpty());
  EXPECT_TRUE(printed().isEmpty()) << "no ticket for a record not kept";
  EXPECT_FALSE(desk.TbTickets.isActive());
  gate.run("DROP TRIGGER refuse");
  desk.BitBtn1Click();
  ASSERT_EQ(accessRecords().size(), 1);
  EXPECT_EQ(accessRecords().first().idCard, ticketNumber(accessRecords().first().id));
}

TEST_F(DeskWindowTest, AnExitRecordedByTheGateSideIsOnTheExitTicketAndIsKept) {
  TfTickets desk;
  const int number = issueAt(desk, QTime(23, 50));
  {
    // The inner scope closes this Table before the desk opens the log for the charge.
    Table log(QString::fromLatin1(kAccessLogFile));
    log.open();
    log.last();
    log.edit();
    log.fieldByName("fechaE").setAsDateTime(dateToDateTime(QDate(2025, 3, 11)));
    log.fieldByName("fechaS").setAsDateTime(dateToDateTime(QDate(2025, 3, 14)));
    // The test clock still stands at 23:50 from the issue, so an exit of 0:10 can come from the
    // record alone. If the charge wrote its own time over it, the last check would show 23:50.
    log.fieldByName("horaS").setAsDateTime(timeToDateTime(QTime(0, 10)));
    log.post();
  }
  control<QLineEdit>(desk, "Edit1")->setText(QString::number(number));
  desk.BitBtn2Click();
  EXPECT_TRUE(printed().contains("SALIDA 1 2020")) << printed().toStdString();
  EXPECT_EQ(accessRecords().last().fechaS, "14/3/2025");
  EXPECT_EQ(accessRecords().last().horaS, "0:10:00");
}

TEST_F(DeskWindowTest, WithoutItsSalesOrTariffTableThereIsNoDesk) {
  for (const char* file : {"datos/TbFacturas.db", "datos/precios.db"}) {
    SCOPED_TRACE(file);
    // The table is moved aside and not deleted, so that it can be put back and the second round
    // lacks just its own file.
    ASSERT_TRUE(QFile::rename(pathOf(file), pathOf("aparte.db")));
    EXPECT_THROW(TfTickets desk, EngineError);
    EXPECT_FALSE(QFile::exists(pathOf(file))) << "the desk creates neither";
    ASSERT_TRUE(QFile::rename(pathOf("aparte.db"), pathOf(file)));
  }
}

TEST_F(DeskWindowTest, AnAccessLogMissingOrNotADatabaseStopsTheOperation) {
  TfTickets desk;
  // Removed after the desk has opened: the desk needs the log for each operation, not for its
  // construction. The empty text then tries an issue and "15" a search.
  ASSERT_TRUE(QFile::remove(pathOf("datos/accesos.db")));
  for (const QString& typed : {QString(), QStringLiteral("15")}) {
    control<QLineEdit>(desk, "Edit1")->setText(typed);
    EXPECT_THROW(desk.BitBtn1Click(), EngineError);
  }
  EXPECT_FALSE(QFile::exists(pathOf("datos/accesos.db"))) << "the desk never creates it";
  // A file that exists but is no database must fail in the same way as an absent one.
  writeFile("datos/accesos.db", "esto no es una tabla");
  control<QLineEdit>(desk, "Edit1")->clear();
  EXPECT_THROW(desk.BitBtn1Click(), EngineError);
  // Nothing on paper: a ticket must not be printed when its record could not be stored.
  EXPECT_TRUE(printed().isEmpty());
  EXPECT_EQ(answers().texts(), QStringList());
  EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
}

TEST_F(DeskWindowTest, WithoutATariffTheStayCostsNothing) {
  // The tariff table exists but has no rows, which differs from a missing one: the desk opens,
  // counts the 180 minutes and asks for nothing.
  TfTickets desk;
  const int number = issueAt(desk, QTime(9, 0));
  searchAt(desk, number, QTime(12, 0));
  EXPECT_EQ(displays(desk), "0|0");
  EXPECT_EQ(control<QLabel>(desk, "Label3")->text(), "0 Dias y 180 minutos.");
}

TEST_F(DeskWindowTest, WithoutThePrinterDeviceTicketsAreIssuedAndChargedSilently) {
  // Written directly, not through writeDeskIni, because that helper would create the printer file.
  writeZulIni("[ZUL_c]\r\nDispositivoLPT1=" + pathOf("sin-impresora").toLocal8Bit() +
              "\r\n[ticketE]\r\ncab1=ENTRADA [idt]\r\n");
  addExampleTariff();
  TfTickets desk;
  const int number = issueAt(desk, QTime(9, 0));
  searchAt(desk, number, QTime(9, 20));
  desk.BitBtn2Click();
  EXPECT_EQ(answers().texts(), QStringList());
  // Sale and permission to leave are stored although neither ticket could be printed.
  EXPECT_EQ(sales().size(), 1);
  EXPECT_TRUE(accessRecords().last().puedeSalir);
  EXPECT_FALSE(QFile::exists(pathOf("sin-impresora"))) << "the device is never created";
}

}  // namespace
