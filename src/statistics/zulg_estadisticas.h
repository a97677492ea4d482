#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>

#include "statistics/aggregates.h"

namespace Ui {
class TfEstadisticas;
}
class QChartView;

// The statistics: vehicles inside now and a day's entries and exits per hour, what was collected
// per day of a range, and the subscribers by status with the unpaid total. Each chart can be
// saved as a PNG picture and its numbers as CSV. It writes no table.
class TfEstadisticas final : public QDialog {
  Q_OBJECT

 public:
  explicit TfEstadisticas(QWidget* owner);
  ~TfEstadisticas() override;

  // Each page is read the first time it is shown, the first one as the window opens, so that
  // opening does not wait for the pages nobody looks at.
  void PageControl1Change();
  void BtnDiaClick();      // "Mostrar": the chosen day's movements, and the vehicles inside now
  void BtnPeriodoClick();  // "Calcular": the range's revenue
  void ShowSubscribers();  // the subscriber page, when it is first shown
  // "Guardar imagen..." and "Guardar datos..." of each page: ask where, then save.
  void BtnImagenMovimientosClick();
  void BtnDatosMovimientosClick();
  void BtnImagenIngresosClick();
  void BtnDatosIngresosClick();
  void BtnImagenAbonadosClick();
  void BtnDatosAbonadosClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void fillPageFirstShown();  // PageControl1Change
  void showMovements();       // BtnDiaClick
  void showRevenue();         // BtnPeriodoClick
  void connectButtons();
  void saveImage(QChartView* view, const QString& suggestedName);
  void saveData(const QList<QStringList>& records, const QString& suggestedName);

  std::unique_ptr<Ui::TfEstadisticas> m_ui;
  QSet<QWidget*> m_filledPages;
  QList<QStringList> m_movementsRecords;
  QList<QStringList> m_revenueRecords;
  QList<QStringList> m_subscriberRecords;
};
