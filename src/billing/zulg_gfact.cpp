#include "billing/zulg_gfact.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>

#include "billing/emission.h"
#include "config/zul_ini.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/window_frame.h"
#include "ui_zulg_gfact.h"

namespace {

const char* const kBadMonthMsg = "El Mes y/o Año seleccionados no son correctos";
// How often the window is painted during a run.
constexpr int kRepaintMs = 100;

}  // namespace

TgFact::TgFact(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TgFact>()) {
  m_ui->setupUi(this);
  useFixedDialogFrame(this);
  m_ui->Memo1->setPlainText(emissionCriteria().join(u'\n'));
  fillLists();
  connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TgFact::BitBtn1Click);

  PeriodAmounts = ZulIni().periodAmounts();
  m_emission = std::make_unique<MonthlyEmission>();
}

TgFact::~TgFact() = default;

void TgFact::fillLists() {
  m_ui->ComboBox1->addItems(emissionMonths());
  m_ui->ComboBox2->addItems(emissionYears(today().year()));
  m_ui->ComboBox1->setCurrentIndex(-1);
  m_ui->ComboBox2->setCurrentIndex(-1);
}

void TgFact::BitBtn1Click() { emitForPickedMonth(); }

void TgFact::emitForPickedMonth() {
  const auto monthStart =
      emissionMonthStart(m_ui->ComboBox1->currentIndex(), m_ui->ComboBox2->currentIndex());
  if (!monthStart) {
    showMessage(QString::fromUtf8(kBadMonthMsg));
    return;
  }
  emitInvoices(*monthStart);
  accept();
}

void TgFact::emitInvoices(const QDate& monthStart) {
  showProgress();
  m_running = true;
  const auto ended = qScopeGuard([this] { m_running = false; });
  m_emission->run(monthStart, PeriodAmounts, [this](int done) { advanceProgress(done); });
  m_ui->ProgressBar1->setValue(m_ui->ProgressBar1->maximum());
}

void TgFact::showProgress() {
  m_ui->ComboBox1->hide();
  m_ui->ComboBox2->hide();
  m_ui->BitBtn1->hide();
  m_ui->ProgressBar1->setValue(0);
  m_ui->ProgressBar1->show();
  m_ui->ProgressBar1->setMaximum(m_emission->subscriberCount());
  m_sinceRepaint.start();
}

void TgFact::advanceProgress(int done) {
  // Shown and painted at the first subscriber, then every kRepaintMs: the bar moves on steadily
  // however many subscribers there are, and a long run spends no time painting every percent.
  if (done > 1 && m_sinceRepaint.elapsed() < kRepaintMs) return;
  m_sinceRepaint.restart();
  m_ui->ProgressBar1->setValue(done);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TgFact::closeEvent(QCloseEvent* event) {
  // The run cannot be interrupted: the close box waits for its end.
  if (m_running) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TgFact::reject() {
  if (!m_running) QDialog::reject();
}
