/*
 * Shows three pages of figures, each read from the tables when its page first comes up, and saves
 * a page's chart as a picture or its numbers as CSV. A reading fills the labels, puts a new chart
 * in the view and keeps the matching records in a member. Saving data writes those kept records
 * and reads no table again, so the CSV agrees with the chart even when the date boxes have changed
 * since. The buttons for the day and the range repeat their page's reading at will.
 */
#include "statistics/zulg_estadisticas.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>

#include "billing/billing_info.h"
#include "platform/clock.h"
#include "platform/file_dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "platform/window_frame.h"
#include "statistics/charts.h"
#include "ui_zulg_estadisticas.h"

namespace {

// Puts a new chart into its view; the view owns it from then on and drops the one before.
void showChart(QChartView* view, QChart* chart) {
  QChart* before = view->chart();
  view->setChart(chart);
  // QChartView gives up ownership of the previous chart when another is set, so without this
  // delete each refresh would leak one. It comes after setChart so that the view never holds a
  // deleted chart.
  delete before;
}

}  // namespace

TfEstadisticas::TfEstadisticas(QWidget* owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfEstadisticas>()) {
  m_ui->setupUi(this);
  useFixedDialogFrame(this);
  for (QChartView* view : {m_ui->ChartMovimientos, m_ui->ChartIngresos, m_ui->ChartAbonados})
    view->setRenderHint(QPainter::Antialiasing);
  // Read once, so that the three date boxes agree even around midnight: on 17 March the day is 17
  // March and the range 1 to 17 March.
  const QDate day = today();
  m_ui->fDia->setDate(day);
  m_ui->fdesde->setDate(QDate(day.year(), day.month(), 1));
  m_ui->fhasta->setDate(day);
  connectButtons();
}

// Defined here because the header only forward-declares the Ui class, and unique_ptr needs the
// complete type to delete it.
TfEstadisticas::~TfEstadisticas() = default;

void TfEstadisticas::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The page that is current from the start sends no change signal, so showing the window runs the
  // same handler for it. A later show finds the page already filled and reads nothing.
  PageControl1Change();
}

void TfEstadisticas::PageControl1Change() { fillPageFirstShown(); }

void TfEstadisticas::fillPageFirstShown() {
  QWidget* page = m_ui->PageControl1->currentWidget();
  // Page changes before the window is visible are ignored; showEvent makes up for them.
  if (!isVisible() || m_filledPages.contains(page)) return;
  if (page == m_ui->TabOcupacion)
    showMovements();
  else if (page == m_ui->TabIngresos)
    showRevenue();
  else if (page == m_ui->TabAbonados)
    ShowSubscribers();
  // Marked only after the reading: if that throws, the page stays unfilled and is tried again the
  // next time it is shown.
  m_filledPages.insert(page);
}

void TfEstadisticas::connectButtons() {
  connectGuarded(m_ui->PageControl1, &QTabWidget::currentChanged, this,
                 &TfEstadisticas::PageControl1Change);
  connectGuarded(m_ui->BtnDia, &QPushButton::clicked, this, &TfEstadisticas::BtnDiaClick);
  connectGuarded(m_ui->BtnPeriodo, &QPushButton::clicked, this, &TfEstadisticas::BtnPeriodoClick);
  connectGuarded(m_ui->BtnImagenMovimientos, &QPushButton::clicked, this,
                 &TfEstadisticas::BtnImagenMovimientosClick);
  connectGuarded(m_ui->BtnDatosMovimientos, &QPushButton::clicked, this,
                 &TfEstadisticas::BtnDatosMovimientosClick);
  connectGuarded(m_ui->BtnImagenIngresos, &QPushButton::clicked, this,
                 &TfEstadisticas::BtnImagenIngresosClick);
  connectGuarded(m_ui->BtnDatosIngresos, &QPushButton::clicked, this,
                 &TfEstadisticas::BtnDatosIngresosClick);
  connectGuarded(m_ui->BtnImagenAbonados, &QPushButton::clicked, this,
                 &TfEstadisticas::BtnImagenAbonadosClick);
  connectGuarded(m_ui->BtnDatosAbonados, &QPushButton::clicked, this,
                 &TfEstadisticas::BtnDatosAbonadosClick);
  connectGuarded(m_ui->BtnCerrar, &QPushButton::clicked, this, &QDialog::accept);
}

void TfEstadisticas::BtnDiaClick() { showMovements(); }

void TfEstadisticas::showMovements() {
  // The vehicles inside are those of this moment, whatever day is chosen for the chart below.
  const Occupancy inside = occupancyNow();
  m_ui->lDentro->setText(QString::number(inside.total()));
  m_ui->lTickets->setText(QString::number(inside.tickets));
  m_ui->lAbonados->setText(QString::number(inside.subscribers));
  const QDate day = m_ui->fDia->date();
  const DayMovements movements = movementsOn(day);
  showChart(m_ui->ChartMovimientos, movementsChart(day, movements));
  m_movementsRecords = movementsRecords(day, movements);
}

void TfEstadisticas::BtnPeriodoClick() { showRevenue(); }

// A range whose start lies after its end draws a chart without bars, as revenueChart then counts
// zero days.
void TfEstadisticas::showRevenue() {
  const QDate from = m_ui->fdesde->date();
  const QDate to = m_ui->fhasta->date();
  const Revenue revenue = revenueBetween(from, to);
  m_ui->lTotalA->setText(amountText(revenue.subscribers));
  m_ui->lTotalNA->setText(amountText(revenue.occasional));
  m_ui->lTotal->setText(amountText(revenue.subscribers + revenue.occasional));
  showChart(m_ui->ChartIngresos, revenueChart(from, to, revenue));
  m_revenueRecords = revenueRecords(from, to, revenue);
}

// Within this class only the first showing of the page calls this, so its figures stay as they
// were then until the window is created anew.
void TfEstadisticas::ShowSubscribers() {
  const SubscriberSummary summary = subscriberSummary();
  m_ui->lImpagadas->setText(QString::number(summary.unpaidInvoices));
  m_ui->lImpagado->setText(amountText(summary.unpaid));
  showChart(m_ui->ChartAbonados, subscribersChart(summary));
  m_subscriberRecords = subscriberRecords(summary);
}

void TfEstadisticas::BtnImagenMovimientosClick() {
  saveImage(m_ui->ChartMovimientos, QStringLiteral("movimientos.png"));
}

void TfEstadisticas::BtnDatosMovimientosClick() {
  saveData(m_movementsRecords, QStringLiteral("movimientos.csv"));
}

void TfEstadisticas::BtnImagenIngresosClick() {
  saveImage(m_ui->ChartIngresos, QStringLiteral("ingresos.png"));
}

void TfEstadisticas::BtnDatosIngresosClick() {
  saveData(m_revenueRecords, QStringLiteral("ingresos.csv"));
}

void TfEstadisticas::BtnImagenAbonadosClick() {
  saveImage(m_ui->ChartAbonados, QStringLiteral("abonados.png"));
}

void TfEstadisticas::BtnDatosAbonadosClick() {
  saveData(m_subscriberRecords, QStringLiteral("abonados.csv"));
}

void TfEstadisticas::saveImage(QChartView* view, const QString& suggestedName) {
  const auto path = chooseSaveFile(this, QStringLiteral("Guardar imagen"),
                                   QStringLiteral("Imágenes PNG (*.png)"), suggestedName);
  if (!path) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The picture is the view as drawn at its current size. The format has to be named because a
  // memory buffer has no file suffix to tell it from.
  view->grab().save(&buffer, "PNG");
  saveWholeFile(*path, png);
}

void TfEstadisticas::saveData(const QList<QStringList>& records, const QString& suggestedName) {
  const auto path = chooseSaveFile(this, QStringLiteral("Guardar datos"),
                                   QStringLiteral("Archivos CSV (*.csv)"), suggestedName);
  if (path) saveWholeFile(*path, csvFile(records, decimalSeparator()));
}
