/*
 * Shows the splash, hands over to the main menu and ends the program. The timer hides the splash,
 * runs the menu in an event loop of its own and then closes the splash, whose accepted close event
 * quits the application.
 */
#include "shell/portada.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>

#include "platform/guarded_connect.h"
#include "platform/jpeg.h"
#include "shell/window_lifecycle.h"
#include "shell/zulg_menu.h"
#include "ui_portada.h"

TAcercaDe::TAcercaDe(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::TAcercaDe>()),
      m_timer(new QTimer(this)) {
  initShellResources();
  m_ui->setupUi(this);
  m_ui->Image4->setPixmap(QPixmap::fromImage(decodeJpegFile(QStringLiteral("portada.jpg"))));
  m_timer->setObjectName(QStringLiteral("Timer1"));
  m_timer->setInterval(5000);
  connectGuarded(m_timer, &QTimer::timeout, this, &TAcercaDe::Timer1Timer);
  m_timer->start();
}

TAcercaDe::~TAcercaDe() = default;

void TAcercaDe::Timer1Timer() {
  // Stopped first, because the menu's event loop would otherwise deliver further timeouts while
  // the menu is open.
  m_timer->stop();
  hide();
  if (m_menu) m_menu->showModal();
  close();
}

void TAcercaDe::closeEvent(QCloseEvent* event) {
  QDialog::closeEvent(event);
  if (event->isAccepted()) QCoreApplication::quit();
}

void TAcercaDe::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}
