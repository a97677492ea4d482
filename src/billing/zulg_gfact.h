#pragma once

#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "billing/emission.h"
#include "subscribers/periods.h"

namespace Ui {
class TgFact;
}

// The monthly invoice emission window: the user picks a month and starts the run
// (MonthlyEmission), which the window shows on its progress bar. The run goes on the interface
// thread and cannot be interrupted; the window closes itself after it.
class TgFact final : public QDialog {
  Q_OBJECT

 public:
  explicit TgFact(QWidget* owner);
  ~TgFact() override;

  // Read from ZUL.INI at construction.
  PeriodAmountTable PeriodAmounts{};

  void BitBtn1Click();  // the run

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void emitForPickedMonth();  // BitBtn1Click
  void fillLists();
  void emitInvoices(const QDate& monthStart);
  void showProgress();
  void advanceProgress(int done);

  std::unique_ptr<Ui::TgFact> m_ui;
  std::unique_ptr<MonthlyEmission> m_emission;
  bool m_running = false;
  QElapsedTimer m_sinceRepaint;
};
