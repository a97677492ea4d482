/*
 * Runs the main menu, from which the business windows open. A button's handler passes its window
 * type to openBusinessWindow, which hides the menu until that window closes. showModal keeps
 * control in an event loop of its own, which an accepted closeEvent ends, so merely hiding the
 * menu leaves it running. The outer height doubles as the menu's state: resizeEvent shows or hides
 * the lower panel according to it.
 */
#include "shell/zulg_menu.h"

#include <QCloseEvent>
#include <QEventLoop>

#include "billing/zulg_gfact.h"
#include "billing/zulg_ifact.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "shell/window_lifecycle.h"
#include "statistics/zulg_estadisticas.h"
#include "subscribers/zulg_abonados.h"
#include "subscribers/zulg_tabonados.h"
#include "tickets/tickets.h"
#include "tickets/zulg_tarifas.h"
#include "ui_zulg_menu.h"

TMainForm::TMainForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::TMainForm>()) {
  initShellResources();
  m_ui->setupUi(this);
  setAttribute(Qt::WA_StyledBackground);
  // Modality takes hold when a window is shown, so it is set here, ahead of showModal.
  setWindowModality(Qt::ApplicationModal);
  connectButtons();
  setOuterHeight(kCompactHeight);
}

TMainForm::~TMainForm() = default;

void TMainForm::connectButtons() {
  connectGuarded(m_ui->BitBtn4, &QPushButton::clicked, this, &TMainForm::BitBtn4Click);
  connectGuarded(m_ui->BitBtn5, &QPushButton::clicked, this, &TMainForm::BitBtn5Click);
  connectGuarded(m_ui->BitBtn8, &QPushButton::clicked, this, &TMainForm::BitBtn8Click);
  connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TMainForm::BitBtn1Click);
  connectGuarded(m_ui->BitBtn6, &QPushButton::clicked, this, &TMainForm::BitBtn6Click);
  // Business windows, one line each as they are built:
  connectGuarded(m_ui->BitBtn2, &QPushButton::clicked, this, &TMainForm::BitBtn2Click);
  connectGuarded(m_ui->BitBtn3, &QPushButton::clicked, this, &TMainForm::BitBtn3Click);
  connectGuarded(m_ui->BitBtn9, &QPushButton::clicked, this, &TMainForm::BitBtn9Click);
  connectGuarded(m_ui->BitBtn7, &QPushButton::clicked, this, &TMainForm::BitBtn7Click);
}

// Business windows: each handler is `openBusinessWindow<Window>(this);`, e.g.
//   void TMainForm::BitBtn2Click() { openBusinessWindow<TForm1>(this); }

void TMainForm::BitBtn1Click() { openBusinessWindow<TForm2>(this); }

void TMainForm::BitBtn6Click() { openBusinessWindow<TfTarifas>(this); }

void TMainForm::BitBtn4Click() {
  // The setting is asked for at each click, through a ZulIni built for it.
  if (ZulIni().statisticsModuleOn())
    openBusinessWindow<TfEstadisticas>(this);
  else
    showMessage(QStringLiteral("Módulo no incluido en esta versión"));
}

void TMainForm::BitBtn5Click() {
  // Just the exact compact height leads to the extended one; from 390 or another height the menu
  // goes back to 290.
  setOuterHeight(outerHeight() == kCompactHeight ? kExtendedHeight : kCompactHeight);
}

void TMainForm::BitBtn8Click() {}

void TMainForm::BitBtn2Click() { openBusinessWindow<TForm1>(this); }

void TMainForm::BitBtn3Click() { openBusinessWindow<TiFact>(this); }

void TMainForm::BitBtn9Click() { openBusinessWindow<TgFact>(this); }

void TMainForm::BitBtn7Click() { openBusinessWindow<TfTickets>(this); }

void TMainForm::showModal() {
  QEventLoop loop;
  // closeEvent finds the loop through this pointer, which is cleared after exec because the loop
  // lives in this call's stack frame.
  m_modalLoop = &loop;
  placeCentred(this);
  show();
  loop.exec();
  m_modalLoop = nullptr;
}

void TMainForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->isAccepted() && m_modalLoop) m_modalLoop->quit();
}

int TMainForm::outerHeight() const { return m_outerHeight.get(); }

void TMainForm::setOuterHeight(int height) { m_outerHeight.set(height); }

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_ui->Panel1->setGeometry(0, 0, width(), m_ui->Panel1->height());
  m_ui->Panel2->setVisible(outerHeight() != kCompactHeight);
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Outer heights include the frame, whose size is known only once the window is shown.
  m_outerHeight.windowShown();
}
