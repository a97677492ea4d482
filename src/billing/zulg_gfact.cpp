#include "billing/zulg_gfact.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>
#include <exception>

#include "billing/emission.h"
#include "config/zul_ini.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/window_frame.h"
#include "subscribers/cardaccess.h"
#include "ui_zulg_gfact.h"

namespace {

const char* const kBadMonthMsg = "El Mes y/o Año seleccionados no son correctos";
// The longest the window goes unpainted during a run.
constexpr int kRepaintMs = 100;

}  // namespace

TgFact::TgFact(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TgFact>()) {
  m_ui->setupUi(this);
  useFixedDialogFrame(this);
  m_ui->Memo1->setPlainText(emissionCriteria().join(u'\n'));
  fillLists();
  connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TgFact::BitBtn1Click);

  PeriodAmounts = ZulIni().periodAmounts();
  TbFacturas.setIndexName(QStringLiteral("iExpira"));
  TbFacturas.open();
  TbAbonados.open();
}

TgFact::~TgFact() = default;

void TgFact::fillLists() {
  m_ui->ComboBox1->addItems(emissionMonths());
  m_ui->ComboBox2->addItems(emissionYears(today().year()));
  m_ui->ComboBox1->setCurrentIndex(-1);
  m_ui->ComboBox2->setCurrentIndex(-1);
}

void TgFact::BitBtn1Click() {
  const auto monthStart =
      emissionMonthStart(m_ui->ComboBox1->currentIndex(), m_ui->ComboBox2->currentIndex());
  if (!monthStart) {
    showMessage(QString::fromUtf8(kBadMonthMsg));
    return;
  }
  showProgress();
  emitInvoices(*monthStart);
  accept();
}

void TgFact::showProgress() {
  m_ui->ComboBox1->hide();
  m_ui->ComboBox2->hide();
  m_ui->BitBtn1->hide();
  m_ui->ProgressBar1->setValue(0);
  m_ui->ProgressBar1->show();
  m_ui->ProgressBar1->setMaximum(TbAbonados.recordCount());
}

// The fields the run reads and writes, looked up once for the whole run.
struct TgFact::RunFields {
  Field ida, estado, fperiodo;                 // of the subscriber
  Field pagado, idc, fechaE, fechaS, importe;  // of the invoice
};

void TgFact::emitInvoices(const QDate& monthStart) {
  m_running = true;
  const auto ended = qScopeGuard([this] { m_running = false; });
  m_done = 0;
  m_shownPercent = 0;
  m_sinceRepaint.start();
  RunFields fields{TbAbonados.fieldByName(QStringLiteral("ida")),
                   TbAbonados.fieldByName(QStringLiteral("estado")),
                   TbAbonados.fieldByName(QStringLiteral("fperiodo")),
                   TbFacturas.fieldByName(QStringLiteral("pagado")),
                   TbFacturas.fieldByName(QStringLiteral("idc")),
                   TbFacturas.fieldByName(QStringLiteral("fechaE")),
                   TbFacturas.fieldByName(QStringLiteral("fechaS")),
                   TbFacturas.fieldByName(QStringLiteral("importe"))};
  int inGroup = 0;
  startGroups();
  try {
    for (TbAbonados.first(); !TbAbonados.eof(); TbAbonados.next()) {
      if (fields.estado.asInteger() == kAlta) billSubscriber(fields, monthStart);
      advanceProgress();
      if (++inGroup == kSubscribersPerCommit) {
        commitGroups();
        startGroups();
        inGroup = 0;
      }
    }
  } catch (...) {
    // The run ends at the failing subscriber; what the subscribers before it got stays.
    commitGroups();
    throw;
  }
  commitGroups();
  m_ui->ProgressBar1->setValue(m_done);
  TbFacturas.setFiltered(false);
}

void TgFact::billSubscriber(RunFields& fields, const QDate& monthStart) {
  // Off after one subscriber and on for the next shows the same rows: the filter stays on and
  // only its text changes.
  TbFacturas.setFilter(QStringLiteral("[idc] = '") + QString::number(fields.ida.asInteger()) +
                       QStringLiteral("'"));
  TbFacturas.setFiltered(true);
  // The current invoice is now the subscriber's latest; an unpaid one anywhere suspends.
  if (TbFacturas.locate(QStringLiteral("pagado"), false)) {
    TbAbonados.edit();
    fields.estado.setAsInteger(kBajaImpagado);
    TbAbonados.post();
    return;
  }
  if (isInvoiceDue(fields.fechaS.asDateTime(), monthStart)) appendInvoice(fields, monthStart);
}

void TgFact::appendInvoice(RunFields& fields, const QDate& monthStart) {
  const MonthlyInvoice invoice = monthlyInvoice(fields.ida.asInteger(), fields.fperiodo.asInteger(),
                                                monthStart, PeriodAmounts);
  TbFacturas.insert();
  fields.idc.setAsInteger(invoice.idc);
  fields.pagado.setAsBoolean(invoice.pagado);
  fields.fechaE.setAsDateTime(dateToDateTime(invoice.fechaE));
  fields.fechaS.setAsDateTime(dateToDateTime(invoice.fechaS));
  fields.importe.setAsMoney(invoice.importe);
  TbFacturas.post();
}

void TgFact::advanceProgress() {
  ++m_done;
  // Shown and painted at each new percent, and at least every kRepaintMs on a slow file.
  QProgressBar* bar = m_ui->ProgressBar1;
  const int percent = bar->maximum() > 0 ? int(qint64(m_done) * 100 / bar->maximum()) : 100;
  if (percent == m_shownPercent && m_sinceRepaint.elapsed() < kRepaintMs) return;
  m_shownPercent = percent;
  m_sinceRepaint.restart();
  bar->setValue(m_done);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TgFact::startGroups() {
  TbFacturas.startTransaction();
  TbAbonados.startTransaction();
}

void TgFact::commitGroups() {
  // Each table on its own: a failed commit of one keeps the other's writes.
  std::exception_ptr failure;
  for (Table* table : {&TbFacturas, &TbAbonados}) {
    try {
      if (table->inTransaction()) table->commit();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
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
