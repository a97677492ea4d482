/*
 * Runs the cashier's ticket desk: it issues tickets, shows what a stay costs and charges it. With
 * an empty number field the first button issues a ticket, otherwise it searches; the second button
 * charges. Each of these holds the access log open through an AccessLogOperation for its own
 * duration, while the sales, tariff and journal tables stay open until the desk is destroyed.
 * Pricing puts the amount on two displays and the record's id in m_pricedRecord; charging reads
 * the amount back from the displays, so the two must change together.
 */
#include "tickets/tickets.h"

#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "cardwriter/crd_ctrl.h"
#include "cardwriter/writer_status.h"
#include "data/schema.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "tickets/charge.h"
#include "tickets/deskformat.h"
#include "tickets/pricing.h"
#include "tickets/stay.h"
#include "tickets/terminals.h"
#include "tickets/zulg_cierre.h"
#include "ui_tickets.h"

namespace {

// The carriage return that the Enter key carries as its text.
constexpr int kEnter = 13;

}  // namespace

TfTickets::TfTickets(QWidget* owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfTickets>()), m_printer(ZulIni()) {
  m_ui->setupUi(this);
  m_ui->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  m_ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  // The units display needs no leading zero, while the hundredths display keeps its two digits:
  // 5.05 shows as 5 and 05.
  m_ui->DigitNum1->setMinimumDigits(1);
  connectGuarded(m_ui->BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
  connectGuarded(m_ui->BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
  // activated comes only from the user's choice, even of the item already current, so picking a
  // command again copies it again.
  connectGuarded(m_ui->ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  // textEdited is not emitted when code changes the text, so resetDesk clearing the field does not
  // touch the writer status.
  connectGuarded(m_ui->Edit1, &QLineEdit::textEdited, this, &TfTickets::clearWriterStatus);
  m_ui->Edit1->installEventFilter(this);
  // The cashier types a ticket number as soon as the desk opens, before any click.
  m_ui->Edit1->setFocus();
  setOuterHeight(kCompactHeight);
  clearWriterStatus();

  TbTickets.setEngineContext(QString::fromLatin1(kAccessLogContext));
  // The charge's three tables are one transaction where they reach one PostgreSQL database.
  TbDiario.shareTransactionsWith(&TbVentas);
  TbTickets.shareTransactionsWith(&TbVentas);
  // The log stays closed between operations; each one opens it through AccessLogOperation.
  TbTickets.close();
  TbVentas.open();
  // PriceForStay takes the first step that is long enough, which is the right one only when the
  // steps come in ascending Tiempo.
  TbPrecios.setIndexFieldNames(precios::kTiempo);
  TbPrecios.open();
  openJournal();

  listTerminals();
  showCashClosingButton();
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

// A charge the desk could not finish before it was stopped is settled before the next one.
void TfTickets::openJournal() {
  m_desk = ZulIni().deskName();
  completeInterruptedPayments(m_desk);
  // Set before open, since the handler runs as part of opening.
  TbDiario.onBeforeOpen = applyJournalCreationRule;
  TbDiario.open();
}

// Off by default: the desk then looks as it always did. On, the number field makes room for it.
void TfTickets::showCashClosingButton() {
  if (!ZulIni().cashClosingOn()) return;
  m_ui->Edit1->resize(m_ui->BtnCierre->x() - m_ui->Edit1->x() - 4, m_ui->Edit1->height());
  m_ui->BtnCierre->show();
  connectGuarded(m_ui->BtnCierre, &QPushButton::clicked, this, [this] { BtnCierreClick(); });
}

void TfTickets::BtnCierreClick() { openCashClosing(); }

void TfTickets::openCashClosing() {
  TfCierre closing(this);
  closing.exec();
}

void TfTickets::listTerminals() {
  const ZulIni ini;
  const AddressList entries = ParseAddressList(ini.entryTerminalsText());
  const AddressList exits = ParseAddressList(ini.exitTerminalsText());
  m_ui->ComboBox1->addItems(terminalItems(entries.addresses, exits.addresses));
  // Filling an empty box can make its first item current; -1 leaves none chosen, so the desk
  // starts without a selected command.
  m_ui->ComboBox1->setCurrentIndex(-1);
  const QString problem = badAddressesMessage(entries.badEntries + exits.badEntries);
  if (!problem.isEmpty()) showMessage(problem);
}

TfTickets::~TfTickets() { FormDestroy(); }

void TfTickets::FormDestroy() {
  TbTickets.close();
  TbVentas.close();
  TbPrecios.close();
  TbDiario.close();
}

// Only a field with no characters at all issues a ticket. Blanks count as text: they go to the
// search, which refuses them as a number.
void TfTickets::BitBtn1Click() {
  if (m_ui->Edit1->text().isEmpty())
    issueTicket();
  else
    searchTicket();
}

void TfTickets::issueTicket() {
  clearWriterStatus();
  // Lives to the end of the method, so the log is still open when a record without a card has to
  // be deleted.
  const AccessLogOperation operation(TbTickets);
  const AccessRecord record = issueAccessRecord(TbTickets, today(), timeOfDay());
  // Item 0 writes a card; item 1, or no item checked, prints on paper.
  if (RadioGroup1ItemIndex() != 0) {
    // The amount, the stay and the exit are not known at entry and go in as 0.
    m_printer.PrintTicket(record.idCard, TicketKind::Entry, 0, 0, record.entry(), 0);
  } else {
    bool written = false;
    try {
      written = WriteTicketCard(record.idCard);
    } catch (...) {
      TbTickets.deleteRecord();  // a writer window that could not be built wrote no card
      throw;
    }
    // The number is shown only for a card that was written. Otherwise the new record, still the
    // current one, is deleted, so that no access stays open for a ticket nobody holds.
    if (written)
      showMessage(QStringLiteral("Nº de Ticket: ") + QString::number(record.idCard));
    else
      TbTickets.deleteRecord();
  }
  setOuterHeight(kCompactHeight);
}

// Drives the writer window from code instead of by a click: the number goes in through CodeToWrite
// and the result is read from WriteOk. The port, if open, is closed whether or not the card was
// written.
bool TfTickets::WriteTicketCard(int number) {
  TCardCtrl writer(this);
  // Connected before the write starts, so that statuses sent during it reach the desk's label.
  connectGuarded(&writer, &TCardCtrl::statusShown, this, &TfTickets::showWriterStatus);
  writer.CodeToWrite = number;
  writer.GrabaTarjeraClick();
  const bool written = writer.WriteOk;
  if (!written) showMessage(QStringLiteral("ERROR DE GRABACION"));
  if (writer.PortOpen()) writer.ClosePort();
  return written;
}

void TfTickets::showWriterStatus(const WriterStatus& status) {
  colourForWriterStatus(m_ui->WriterStatusLabel, status.outcome);
  m_ui->WriterStatusLabel->setText(status.text);
  m_ui->WriterStatusLabel->show();
  // Keeps the label above any sibling widget that overlaps it.
  m_ui->WriterStatusLabel->raise();
}

void TfTickets::clearWriterStatus() {
  m_ui->WriterStatusLabel->hide();
  m_ui->WriterStatusLabel->clear();
}

void TfTickets::searchTicket() {
  const AccessLogOperation operation(TbTickets);
  bool readable = false;
  try {
    readable = showTicket(m_ui->Edit1->text());
  } catch (const std::exception&) {
  }
  if (readable) return;
  showMessage(QStringLiteral("El formato del Ticket, es incorrecto"));
  m_ui->Edit1->selectAll();  // the number typed next replaces the wrong one
}

// False means that the text is no ticket number. A number with no record gives true, so no message
// appears and the displays and the window height stay as they were.
bool TfTickets::showTicket(const QString& text) {
  const std::optional<int> number = ticketNumberFromText(text);
  if (!number) return false;
  if (!locateTicket(TbTickets, *number)) return true;  // not issued: nothing to show
  priceFoundTicket();
  setOuterHeight(kExpandedHeight);
  return true;
}

// Needs the log open with its cursor on the ticket's record. The same day and time feed both the
// stay and the labels, so the cashier sees the moment the price was worked out for.
void TfTickets::priceFoundTicket() {
  const AccessRecord record = currentAccessRecord(TbTickets);
  const QDate day = today();
  const QTime time = timeOfDay();
  const Stay stay =
      StayBetween(dateToDateTime(day), timeToDateTime(time), record.fechaE, record.horaE);
  // A stay of 1 day and 90 minutes costs the first step of at least 90 plus the first step of at
  // least 9001.
  const Money price = PriceForStay(TbPrecios, stay.minutes, stay.days);
  showAmount(price);
  // Ties the displays to this record, so that chargeFoundTicket can tell whether they already show
  // its price. It comes after the pricing: if that throws, the displays and the id both keep their
  // earlier values.
  m_pricedRecord = record.id;
  const struct {
    QLabel* label;
    QString text;
  } labels[] = {
      {m_ui->Label4, deskDateTimeText(timeToDateTime(time))},
      {m_ui->Label5, deskDateTimeText(dateToDateTime(day))},
      {m_ui->Label3, QString::number(stay.days) + QStringLiteral(" Dias y ") +
                         QString::number(stay.minutes) + QStringLiteral(" minutos.")},
      {m_ui->Label6, deskDateTimeText(record.fechaE)},
      {m_ui->Label7, deskDateTimeText(record.horaE)},
  };
  for (const auto& l : labels) {
    l.label->setText(l.text);
    l.label->adjustSize();
  }
}

void TfTickets::BitBtn2Click() {
  if (m_ui->Edit1->text().isEmpty()) return;
  chargeTicket();
}

// The number is read from the field again, so a ticket can be charged without a search first. An
// unknown ticket resets the desk just as a completed charge does; a failed charge or a malformed
// number keeps the field's text.
void TfTickets::chargeTicket() {
  const std::optional<int> number = ticketNumberFromText(m_ui->Edit1->text());
  if (!number) {
    showMessage(QStringLiteral("El formato del Ticket, es incorrecto"));
    m_ui->Edit1->selectAll();
    return;
  }
  {
    // The inner block ends the log operation before the desk is reset.
    const AccessLogOperation operation(TbTickets);
    if (!locateTicket(TbTickets, *number))
      showMessage(QStringLiteral("Ticket no encontrado"));
    else if (!chargeFoundTicket())
      return;  // nothing charged: the desk stays as it was, for the cashier to try again
  }
  resetDesk();
}

// The displays are charged only when they show this record's price; any other ticket is priced
// now, as a search would, and shown before it is charged. Either way the amount charged is the
// one the displays show.
bool TfTickets::chargeFoundTicket() {
  // The amount is a placeholder until the displays are known to show this ticket's price.
  TicketCharge charge{currentAccessRecord(TbTickets), today(), timeOfDay(), 0};
  // With nothing priced yet, m_pricedRecord is empty and differs from every id, so the ticket is
  // priced here. A ticket searched at 10:00 and charged at 10:05 pays the price shown at 10:00,
  // though the sale carries 10:05.
  if (m_pricedRecord != charge.record.id) priceFoundTicket();
  // Read back from the displays, so fractions of a hundredth are never charged: a price of 2.505
  // is charged as 2.50.
  charge.amount = amountOnDisplays();
  const WritesOutcome outcome =
      writeWholeOrNothing(chargeWrites(TbVentas, TbDiario, TbTickets, charge, m_desk),
                          {&TbVentas, &TbDiario, &TbTickets});
  if (!outcome.whole()) {
    showChargeFailure(outcome);
    return false;
  }
  // Printed only once every write is stored. A printer failure is not reported and does not affect
  // the charge.
  printExitTicket(charge);
  return true;
}

// The first text is for a charge that left no sale, which the cashier may repeat. The second is
// for a sale that stayed stored, so it does not ask for another try.
void TfTickets::showChargeFailure(const WritesOutcome& outcome) {
  QString text = !saleLeftStored(outcome)
                     ? QStringLiteral(
                           "El ticket no se ha cobrado: no se ha registrado la venta "
                           "y el vehículo no puede salir. Inténtelo de nuevo.")
                     : QStringLiteral(
                           "El cobro ha quedado a medias: la venta está registrada, "
                           "pero el vehículo no puede salir.");
  text += u'\n' + outcome.failure;
  if (!outcome.undoFailure.isEmpty()) text += u'\n' + outcome.undoFailure;
  showMessage(text);
}

void TfTickets::printExitTicket(const TicketCharge& charge) {
  AccessRecord record = charge.record;
  // Until the gate side records the exit, the exit ticket shows the moment of payment.
  if (!record.hasExit) {
    record.fechaS = dateToDateTime(charge.day);
    record.horaS = timeToDateTime(charge.time);
  }
  // Measured again up to the exit being printed, which can be later than the moment priced, so the
  // code agrees with the two dates on the ticket: 1 day and 90 minutes print as 1090.
  const Stay stay = StayBetween(record.fechaS, record.horaS, record.fechaE, record.horaE);
  m_printer.PrintTicket(record.id, TicketKind::Exit, charge.amount, stay.code(), record.entry(),
                        record.exit());
}

void TfTickets::resetDesk() {
  m_ui->Edit1->clear();
  m_ui->DigitNum1->SetCadena(0);
  m_ui->DigitNum2->SetCadena(0);
  // Must go together with the displays: if the id stayed while they show 0, charging the same
  // ticket again would skip the pricing and charge 0.
  m_pricedRecord.reset();
  setOuterHeight(kCompactHeight);
}

void TfTickets::showAmount(Money amount) {
  const DisplayedAmount shown = displayedAmount(amount);
  m_ui->DigitNum1->SetCadena(shown.units);
  m_ui->DigitNum2->SetCadena(shown.hundredths);
}

// The inverse of showAmount for whole hundredths: 5 and 50 give 5.50.
Money TfTickets::amountOnDisplays() const {
  return amountShown(m_ui->DigitNum1->number(), m_ui->DigitNum2->number());
}

void TfTickets::ComboBox1Change() {
  const int index = m_ui->ComboBox1->currentIndex();
  if (index < 0) return;  // text typed into the box names no item
  setClipboardText(terminalCommand(m_ui->ComboBox1->itemText(index)));
}

void TfTickets::Edit1KeyPress(QChar key) {
  // Enter in an empty field does nothing; without this check BitBtn1Click would issue a ticket.
  if (key.unicode() == kEnter && !m_ui->Edit1->text().isEmpty()) BitBtn1Click();
}

bool TfTickets::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_ui->Edit1 && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys such as Shift carry no text, and front() needs at least one character.
    if (!text.isEmpty()) Edit1KeyPress(text.front());
  }
  // The key press is passed on after it has been looked at, so typing still reaches the field.
  return QDialog::eventFilter(watched, event);
}

// Gives -1 when neither button is checked.
int TfTickets::RadioGroup1ItemIndex() const {
  if (m_ui->RadioGroup1Item0->isChecked()) return 0;
  return m_ui->RadioGroup1Item1->isChecked() ? 1 : -1;
}

int TfTickets::outerHeight() const { return m_outerHeight.get(); }

void TfTickets::setOuterHeight(int height) {
  m_outerHeight.set(height);
  showLowerRow();  // a window not shown yet gets its resize event only when shown
}

// The lower row's visibility is worked out again after every resize, because the window can change
// height without setOuterHeight being called.
void TfTickets::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  showLowerRow();
}

// Compact, the lower row stays out of view whatever frame the window manager gives.
void TfTickets::showLowerRow() {
  // Every height other than kCompactHeight counts as expanded.
  const bool expanded = outerHeight() != kCompactHeight;
  const QList<QWidget*> lowerRow{m_ui->BitBtn2, m_ui->Label2, m_ui->Label3, m_ui->Label4,
                                 m_ui->Label5,  m_ui->Label6, m_ui->Label7};
  for (QWidget* control : lowerRow) control->setVisible(expanded);
}

void TfTickets::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  m_outerHeight.windowShown();
}
