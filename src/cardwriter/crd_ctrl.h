#pragma once

#include <QByteArray>
#include <QDialog>
#include <functional>
#include <memory>

#include "binding/datasource.h"
#include "cardwriter/cardlink.h"
#include "cardwriter/writer_status.h"
#include "data/table.h"

namespace Ui {
class TCardCtrl;
}

// The card writer window: one record of the cards table, and the writer on the serial port
// that ZUL.INI names, opened when the window is built and closed when it closes. The subscriber
// file shows it modally after LocateOrCreateCard; the ticket desk drives it unseen
// (CodeToWrite, GrabaTarjeraClick, WriteOk, ClosePort).
class TCardCtrl final : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kHeight = 270;
  static constexpr int kHeightWithNotice = 325;

  // Opens datos/cards.db (an EngineError when it is missing: no window) and the port, whose
  // one-byte reads give up after readTimeoutMs.
  explicit TCardCtrl(QWidget* owner = nullptr,
                     int readTimeoutMs = CardWriterLink::kDefaultReadTimeoutMs);
  ~TCardCtrl() override;

  // Places the cursor on the card whose id is cardId and gives that id back; when there is
  // none, adds the owner's card (version 0), shows the notice and gives the new id. An owner
  // whose card number would not fit the card code gets none: std::runtime_error, nothing stored.
  int LocateOrCreateCard(int cardId, int ownerId);
  // "20", the number in eight digits, "00": CodeToWrite when set, else the current card's.
  QByteArray BuildCardCode();

  // A write or a verify waits for the writer with the window painting, the mouse busy and
  // "Esperando al grabador…" in the status line, which then tells the outcome. One at a time: a
  // call while another waits does nothing.
  void GrabaTarjeraClick();      // write the card
  void BitBtn2Click();           // give the card a new version
  void VerificarTarjetaClick();  // read a card and compare it with this one's code
  void FormClose();
  bool isWaitingForWriter() const { return m_waiting; }

  bool PortOpen() const { return m_link.PortOpen(); }
  void ClosePort() { m_link.ClosePort(); }

  int PortIndex = 1;    // PuertoEscritor
  int CodeToWrite = 0;  // set by the ticket desk; 0: the current card's number
  bool WriteOk = false;

  Table TbCards{QStringLiteral("datos/cards.db")};
  DataSource DsCards{&TbCards};

  // Every way of closing the window ends in FormClose, after writing a change of the "acceso"
  // box (a refused write keeps the window open); no closing while the writer is awaited.
  void done(int result) override;

 signals:
  // Each text the status line shows, as it shows it: the ticket desk tells its cashier the same.
  void statusShown(const WriterStatus& status);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void giveCardNewVersion();  // BitBtn2Click
  int cardNumber();
  void setFormHeight(int height);
  void placeStatusBar();  // the status line stays at the bottom
  // Whether a write or a verify may talk to the writer: false, with the reason shown, when the
  // port is not open or the card number does not fit the code.
  bool readyForCard();
  void writeCard();
  void verifyCard();
  void enableButtons(bool enabled);
  void waitForWriter(const std::function<void()>& exchange);
  using Outcome = WriterStatus::Outcome;
  void showOutcome(const QString& text, Outcome outcome);

  std::unique_ptr<Ui::TCardCtrl> m_ui;
  CardWriterLink m_link;
  QString m_device;  // the port's device, as ZUL.INI names it
  bool m_waiting = false;
};
