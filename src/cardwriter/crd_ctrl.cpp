#include "cardwriter/crd_ctrl.h"

#include <QResizeEvent>
#include <QStyle>
#include <stdexcept>

#include "cardwriter/cardcode.h"
#include "config/zul_ini.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/sound.h"
#include "ui_crd_ctrl.h"

namespace {

const char* const kPortNotOpen = "El Puerto no pudo ser ABIERTO";
const char* const kInitFailed = "Error inicializando el GRABADOR";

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
  } texts[] = {{m_ui->DBText1, "idCard"},
               {m_ui->DBText2, "vCard"},
               {m_ui->DBText3, "msg"},
               {m_ui->DBText4, "idowner"}};
  for (const auto& t : texts) {
    t.text->setDataSource(&DsCards);
    t.text->setDataField(QString::fromLatin1(t.field));
  }
  m_ui->DBCheckBox1->setDataSource(&DsCards);
  m_ui->DBCheckBox1->setDataField(QStringLiteral("vip"));
  m_ui->DBCheckBox1->setReadOnlyBinding(true);
  m_ui->DBCheckBox2->setDataSource(&DsCards);
  m_ui->DBCheckBox2->setDataField(QStringLiteral("acceso"));

  setFormHeight(kHeight);
  const ZulIni ini;
  PortIndex = ini.writerPort();
  m_link.OpenPort(ini.serialDevice(PortIndex));  // the window looks at PortOpen only
}

// A pending edit (the "acceso" box) is dropped with the table.
TCardCtrl::~TCardCtrl() { TbCards.close(); }

int TCardCtrl::LocateOrCreateCard(int cardId, int ownerId) {
  if (TbCards.locate(QStringLiteral("id"), cardId)) return cardId;
  const qint64 number = newCardNumber(ownerId);
  if (!cardNumberFits(number)) throw std::runtime_error(cardCreationRefusal(number).toStdString());
  m_ui->noCardFound->setVisible(true);
  setFormHeight(kHeightWithNotice);
  TbCards.insert();
  TbCards.fieldByName(QStringLiteral("idowner")).setAsInteger(ownerId);
  TbCards.fieldByName(QStringLiteral("idCard")).setAsInteger(static_cast<int>(number));
  TbCards.fieldByName(QStringLiteral("vCard")).setAsInteger(0);
  TbCards.post();
  return TbCards.fieldByName(QStringLiteral("id")).asInteger();
}

int TCardCtrl::cardNumber() {
  return CodeToWrite != 0 ? CodeToWrite : TbCards.fieldByName(QStringLiteral("idCard")).asInteger();
}

QByteArray TCardCtrl::BuildCardCode() { return ::BuildCardCode(cardNumber()); }

bool TCardCtrl::readyForCard() {
  if (!PortOpen()) {
    showMessage(QString::fromLatin1(kPortNotOpen));
    return false;
  }
  if (!cardNumberFits(cardNumber())) {
    showMessage(cardNumberRefusal(cardNumber()));
    return false;
  }
  return true;
}

void TCardCtrl::GrabaTarjeraClick() {
  WriteOk = false;
  if (!readyForCard()) return;
  if (m_link.SendCommand(kCmdInit).startsWith('E')) {
    showMessage(QString::fromLatin1(kInitFailed));
    return;
  }
  WriteOk = !IsLinkError(m_link.WriteCard(BuildCardCode()));
}

void TCardCtrl::BitBtn2Click() {
  const int idCard = TbCards.fieldByName(QStringLiteral("idCard")).asInteger();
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
  const int version = nextCardVersion(TbCards.fieldByName(QStringLiteral("vCard")).asInteger());
  TbCards.edit();
  TbCards.fieldByName(QStringLiteral("vCard")).setAsInteger(version);
  TbCards.fieldByName(QStringLiteral("idCard")).setAsInteger(withCardVersion(idCard, version));
  TbCards.post();
}

void TCardCtrl::VerificarTarjetaClick() {
  if (!readyForCard()) return;
  const QByteArray init = m_link.SendCommand(kCmdInit);
  if (init.startsWith('E')) {
    showMessage(QString::fromLatin1(init) + QString::fromLatin1(kInitFailed));
    return;
  }
  const QByteArray expected = BuildCardCode();
  QByteArray read = m_link.ReadCard().mid(1);
  const qsizetype etx = read.indexOf(kEtx);
  if (etx >= 0) read.truncate(etx);
  if (read == expected) {
    playSound(QStringLiteral("snd/card_verify_ok.wav"));
    showMessage(QStringLiteral("La tarjeta pasada, es correcta"));
  } else {
    playSound(QStringLiteral("snd/card_verify_error.wav"));
    showMessage(QStringLiteral("La tarjeta pasada, no se corresponde"));
  }
}

void TCardCtrl::FormClose() {
  if (PortOpen()) ClosePort();
}

void TCardCtrl::done(int result) {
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

void TCardCtrl::placeStatusBar() {
  m_ui->StatusBar1->setGeometry(0, height() - m_ui->StatusBar1->height(), width(),
                                m_ui->StatusBar1->height());
}
