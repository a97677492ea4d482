#pragma once

#include <QDialog>
#include <memory>

#include "billing/billing_info.h"
#include "billing/revenue.h"
#include "binding/datasource.h"
#include "data/table.h"

namespace Ui {
class TiFact;
}

// The billing information: the amounts collected in a range of payment dates, subscribers apart
// from occasional customers, and the invoices still unpaid. It writes no table.
class TiFact final : public QDialog {
  Q_OBJECT

 public:
  explicit TiFact(QWidget* owner);
  ~TiFact() override;

  Table TbAbonados{QStringLiteral("datos/abonados.db")};      // source of the two names
  Table TbPendientes{QStringLiteral("datos/TbFacturas.db")};  // "[pagado]=false", always on
  DataSource DsPendientes{&TbPendientes};

  void BitBtn1Click();  // "Calcular"
  void BitBtn2Click();  // asks where, then SaveCsv
  // Calculates the totals of the range shown, then saves them with the unpaid list; a file that
  // cannot be written gets a message.
  void SaveCsv(const QString& path);

 private:
  void declarePendientes();
  Revenue collectedInRange() const;  // the range the two pickers show
  void showTotals(const Revenue& revenue);
  BillingSheet sheet(const Revenue& revenue);

  std::unique_ptr<Ui::TiFact> m_ui;
};
