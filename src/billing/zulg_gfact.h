#pragma once

#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "data/table.h"
#include "subscribers/periods.h"

namespace Ui {
class TgFact;
}

// The monthly invoice emission: for a picked month, every subscriber in "Alta" either gets the
// invoice of its next period or, with an invoice still unpaid, becomes "Baja-Impagado". The run
// goes on the interface thread and cannot be interrupted; the window closes itself after it.
class TgFact final : public QDialog {
  Q_OBJECT

 public:
  explicit TgFact(QWidget* owner);
  ~TgFact() override;

  Table TbFacturas{QStringLiteral("datos/TbFacturas.db")};  // order iExpira
  Table TbAbonados{QStringLiteral("datos/abonados.db")};

  // Read from ZUL.INI at construction.
  PeriodAmountTable PeriodAmounts{};

  void BitBtn1Click();  // the run

  // Subscribers whose writes are committed together; a failure keeps every group before it.
  static constexpr int kSubscribersPerCommit = 1000;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void fillLists();
  void showProgress();
  struct RunFields;
  void emitInvoices(const QDate& monthStart);
  void billSubscriber(RunFields& fields, const QDate& monthStart);
  void appendInvoice(RunFields& fields, const QDate& monthStart);
  void advanceProgress();
  void startGroups();
  void commitGroups();

  std::unique_ptr<Ui::TgFact> m_ui;
  bool m_running = false;
  int m_done = 0;  // subscribers walked by the run
  int m_shownPercent = 0;
  QElapsedTimer m_sinceRepaint;
};
