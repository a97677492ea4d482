#include "cardwriter/crd_ctrl.h"

#include <QResizeEvent>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <optional>
#include <stdexcept>

#include "binding/view_actions.h"
#include "cardwriter/cardcode.h"
#include "config/zul_ini.h"
#include "data/schema.h"
#include "platform/busy_wait.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/sound.h"
#include "ui_crd_ctrl.h"

namespace {

const char* const kPortNotOpen = "El Puerto no pudo ser ABIERTO";
const char* const kInitFailed = "Error inicializando el GRABADOR";
const char* const kCorrect = "La tarjeta pasada, es correcta";
const char* const kNoMatch = "La tarjeta pasada, no se corresponde";

// The device under the port's text, as the user's installer will look for it.
QString portNotOpenText(const QString& device, int portIndex) {
  const QString tried =
      device.isEmpty()
          ? QStringLiteral("PuertoEscritor=%1 no nombra ningún puerto (de 0 a 3)").arg(portIndex)
          : device;
  return QString::fromLatin1(kPortNotOpen) + u'\n' + tried;
}

}  // namespace

TCardCtrl::TCardCtrl(QWidget* owner, int readTimeoutMs)
    : QDialog(owner), m_ui(std::make_unique<Ui::TCardCtrl>()), m_link(readTimeoutMs, &playSound) {
  m_ui->setupUi(this);
  m_ui->GrabaTarjera->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  m_ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  m_ui->VerificarTarjeta->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  connectGuarded(m_ui->GrabaTarjera, &QToolButton::clicked, this, [this] { GrabaTarjeraClick(); });
  connectGuarded(m_ui->BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
  connectGuarded(m_ui->VerificarTarjeta, &QToolButton::clicked, this,
                 [this] { VerificarTarjetaClick(); });

  TbCards.open();  // never created here: the subscriber file creates it
  const struct {
    DBText* text;
    const char* field;
  } texts[] = {{m_ui->DBText1, cards::kIdCard},
               {m_ui->DBText2, cards::kVCard},
               {m_ui->DBText3, cards::kMsg},
               {m_ui->DBText4, cards::kIdowner}};
  for (const auto& t : texts) {
    t.text->setDataSource(&DsCards);
    t.text->setDataField(QString::fromLatin1(t.field));
  }
  m_ui->DBCheckBox1->setDataSource(&DsCards);
  m_ui->DBCheckBox1->setDataField(cards::kVip);
  m_ui->DBCheckBox1->setReadOnlyBinding(true);
  m_ui->DBCheckBox2->setDataSource(&DsCards);
  m_ui->DBCheckBox2->setDataField(cards::kAcceso);

  setFormHeight(kHeight);
  const ZulIni ini;
  PortIndex = ini.writerPort();
  m_device = ini.serialDevice(PortIndex);
  m_link.OpenPort(m_device);  // the window looks at PortOpen only
  m_link.setWhileWaiting(&BusyWait::keepPainting);
}

// A pending edit (the "acceso" box) is dropped with the table.
TCardCtrl::~TCardCtrl() { TbCards.close(); }

int TCardCtrl::LocateOrCreateCard(int cardId, int ownerId) {
  if (TbCards.locate(cards::kId, cardId)) return cardId;
  const qint64 number = newCardNumber(ownerId);
  if (!cardNumberFits(number)) throw std::runtime_error(cardCreationRefusal(number).toStdString());
  m_ui->noCardFound->setVisible(true);
  setFormHeight(kHeightWithNotice);
  TbCards.insert();
  TbCards.fieldByName(cards::kIdowner).setAsInteger(ownerId);
  TbCards.fieldByName(cards::kIdCard).setAsInteger(static_cast<int>(number));
  TbCards.fieldByName(cards::kVCard).setAsInteger(0);
  TbCards.post();
  return TbCards.fieldByName(cards::kId).asInteger();
}

int TCardCtrl::cardNumber() {
  return CodeToWrite != 0 ? CodeToWrite : TbCards.fieldByName(cards::kIdCard).asInteger();
}

// The leading :: is required, since this member hides the free function of the same name.
QByteArray TCardCtrl::BuildCardCode() { return ::BuildCardCode(cardNumber()); }

bool TCardCtrl::readyForCard() {
  if (!PortOpen()) {
    showOutcome(QString::fromLatin1(kPortNotOpen), Outcome::Bad);
    showMessage(portNotOpenText(m_device, PortIndex));
    return false;
  }
  if (!cardNumberFits(cardNumber())) {
    showMessage(cardNumberRefusal(cardNumber()));
    return false;
  }
  return true;
}

void TCardCtrl::GrabaTarjeraClick() {
  if (!m_waiting) writeCard();
}

void TCardCtrl::writeCard() {
  WriteOk = false;
  if (!readyForCard()) return;
  const QByteArray code = BuildCardCode();
  std::optional<QByteArray> written;  // none: the writer did not initialise
  waitForWriter([&] {
    if (!m_link.SendCommand(kCmdInit).startsWith('E')) written = m_link.WriteCard(code);
  });
  if (!written) {
    showOutcome(QString::fromLatin1(kInitFailed), Outcome::Bad);
    showMessage(QString::fromLatin1(kInitFailed));
    return;
  }
  WriteOk = !IsLinkError(*written);
  showOutcome(WriteOk ? QStringLiteral("Tarjeta grabada")
                      : QStringLiteral("Tarjeta no grabada: ") + linkFailureReason(*written),
              WriteOk ? Outcome::Good : Outcome::Bad);
}

void TCardCtrl::BitBtn2Click() { giveCardNewVersion(); }

void TCardCtrl::giveCardNewVersion() {
  const int idCard = TbCards.fieldByName(cards::kIdCard).asInteger();
  if (isTicketCard(idCard)) {
    showMessage(
        QStringLiteral("La tarjeta pertenece a un ABONADO TEMPORAL, por lo que su "
                       "version no puede ser incrementada"));
    return;
  }
  if (!askOkCancel(QStringLiteral("Reasignación código tarjeta, inutilizará la tarjeta actual. "
                                  "¿Realmente desea continuar?"),
                   QStringLiteral("CRD: cambio de tarjetra")))
    return;
  const int version = nextCardVersion(TbCards.fieldByName(cards::kVCard).asInteger());
  TbCards.edit();
  TbCards.fieldByName(cards::kVCard).setAsInteger(version);
  TbCards.fieldByName(cards::kIdCard).setAsInteger(withCardVersion(idCard, version));
  TbCards.post();
}

void TCardCtrl::VerificarTarjetaClick() {
  if (!m_waiting) verifyCard();
}

void TCardCtrl::verifyCard() {
  if (!readyForCard()) return;
  const QByteArray expected = BuildCardCode();
  QByteArray init;
  std::optional<QByteArray> card;  // none: the writer did not initialise
  waitForWriter([&] {
    init = m_link.SendCommand(kCmdInit);
    if (!init.startsWith('E')) card = m_link.ReadCard();
  });
  if (!card) {
    showOutcome(QString::fromLatin1(kInitFailed), Outcome::Bad);
    showMessage(QString::fromLatin1(init) + QString::fromLatin1(kInitFailed));
    return;
  }
  QByteArray read = card->mid(1);
  const qsizetype etx = read.indexOf(kEtx);
  if (etx >= 0) read.truncate(etx);
  const bool same = read == expected;
  playSound(same ? QStringLiteral("snd/card_verify_ok.wav")
                 : QStringLiteral("snd/card_verify_error.wav"));
  const QString verdict = QString::fromLatin1(same ? kCorrect : kNoMatch);
  showOutcome(verdict, same ? Outcome::Good : Outcome::Bad);
  showMessage(verdict);
}

void TCardCtrl::waitForWriter(const std::function<void()>& exchange) {
  m_waiting = true;
  const auto over = qScopeGuard([this] {
    m_waiting = false;
    enableButtons(true);
  });
  enableButtons(false);
  showOutcome(QStringLiteral("Esperando al grabador…"), Outcome::Waiting);
  const BusyWait busy;
  BusyWait::keepPainting();  // the wait shows before the first reply is awaited
  exchange();
}

void TCardCtrl::enableButtons(bool enabled) {
  for (QWidget* button : {m_ui->GrabaTarjera, m_ui->BitBtn2, m_ui->VerificarTarjeta})
    button->setEnabled(enabled);
}

void TCardCtrl::showOutcome(const QString& text, Outcome outcome) {
  colourForWriterStatus(m_ui->StatusBar1, outcome);
  m_ui->StatusBar1->showMessage(text);
  emit statusShown({text, outcome});
}

void TCardCtrl::FormClose() {
  if (PortOpen()) ClosePort();
}

void TCardCtrl::done(int result) {
  if (m_waiting || !writeModifiedRecordShowingRefusal(TbCards)) return;
  FormClose();
  QDialog::done(result);
}

void TCardCtrl::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeStatusBar();
}

void TCardCtrl::setFormHeight(int height) {
  resize(width(), height);
  placeStatusBar();  // a window not shown yet gets its resize event only when shown
}

// Keeps the bar at the bottom over the full width: in a window 300 high, a bar of 20 starts at
// 280.
void TCardCtrl::placeStatusBar() {
  m_ui->StatusBar1->setGeometry(0, height() - m_ui->StatusBar1->height(), width(),
                                m_ui->StatusBar1->height());
}
