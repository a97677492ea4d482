#pragma once

#include <QDialog>
#include <memory>

#include "binding/datasource.h"
#include "data/table.h"

namespace Ui {
class TfTarifas;
}

// The tariff editor for non-subscribers: an editable grid over precios, in Tiempo order.
class TfTarifas final : public QDialog {
  Q_OBJECT
 public:
  explicit TfTarifas(QWidget* owner = nullptr);
  ~TfTarifas() override;

  void TbPreciosBeforeOpen(Table& table);

  Table TbPrecios{QStringLiteral("datos/precios.db")};
  DataSource DsPrecios{&TbPrecios};

  // Closing writes the row being typed, as leaving it would; a refused write keeps the window.
  void done(int result) override;

 private:
  std::unique_ptr<Ui::TfTarifas> m_ui;
};
