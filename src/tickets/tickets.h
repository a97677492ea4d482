#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "cash/journal.h"
#include "data/table.h"
#include "platform/window_frame.h"
#include "tickets/accesslog.h"
#include "tickets/ticketprint.h"

struct TicketCharge;
struct WriterStatus;
struct WritesOutcome;

namespace Ui {
class TfTickets;
}

// The ticket desk for drivers who are not subscribers. With no number typed, "Expender / Buscar"
// issues a ticket (printed, or written onto a card); with a number it finds the ticket and shows
// its stay and price; "Cobrar" charges it. The access log is open only during each of these.
// Heights are outer heights: 290 hides the lower labels and "Cobrar", 370 shows them.
class TfTickets final : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kCompactHeight = 290;
  static constexpr int kExpandedHeight = 370;

  // Opens TbFacturas and precios (an EngineError when one is missing: no window) and reads the
  // terminals, the ticket templates and the printer from ZUL.INI.
  explicit TfTickets(QWidget* owner = nullptr);
  ~TfTickets() override;

  void BitBtn1Click();    // issue when the number field is empty, otherwise search
  void BitBtn2Click();    // "Cobrar"
  void BtnCierreClick();  // "Cierre de caja", shown when ZUL.INI's CierreCaja is 1
  void ComboBox1Change();
  void Edit1KeyPress(QChar key);  // Enter searches as the button does; the key goes on
  void FormDestroy();
  bool WriteTicketCard(int number);

  int RadioGroup1ItemIndex() const;  // 0 "Usar Tarjetas Magnéticas", 1 "Usar Tickets"
  int outerHeight() const;
  void setOuterHeight(int height);

  Table TbTickets{QString::fromLatin1(kAccessLogFile)};
  Table TbVentas{QStringLiteral("datos/TbFacturas.db")};
  Table TbPrecios{QStringLiteral("datos/precios.db")};
  Table TbDiario{QString::fromLatin1(kJournalFile)};  // the desk's payment journal

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void issueTicket();
  void searchTicket();
  // Finds the ticket typed and shows it; false when the text is no ticket number.
  bool showTicket(const QString& text);
  void listTerminals();
  void showCashClosingButton();
  void openCashClosing();
  void openJournal();
  void chargeTicket();
  // Charges the found ticket whole or not at all; false, with the reason shown, when nothing
  // (or, should the undoing fail too, not all) was stored.
  bool chargeFoundTicket();
  void showChargeFailure(const WritesOutcome& outcome);
  void printExitTicket(const TicketCharge& charge);
  // Prices the found ticket's stay up to now, shows it on the displays and the labels.
  void priceFoundTicket();
  void showAmount(Money amount);
  Money amountOnDisplays() const;
  void resetDesk();
  void showLowerRow();
  // What the unseen card writer says while it writes a ticket card, and how the write came out,
  // on the desk's face until the cashier types or issues again.
  void showWriterStatus(const WriterStatus& status);
  void clearWriterStatus();

  std::unique_ptr<Ui::TfTickets> m_ui;
  TicketPrinter m_printer;
  // The access record whose price the displays show: "Cobrar" charges the displays' amount
  // only for that record.
  std::optional<int> m_pricedRecord;
  QString m_desk;  // ZUL.INI's Puesto
  OuterHeight m_outerHeight{this, kCompactHeight};
};
