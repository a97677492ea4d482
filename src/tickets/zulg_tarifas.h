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

  // The price check: the stay typed as days, hours and minutes, priced as the ticket desk prices
  // a stay that long and shown as its displays show it. Nothing is written.
  void SpinChange();
  // Read by a cursor of its own, so that the grid keeps its row and the row being typed.
  Table TbComprobar{QStringLiteral("datos/precios.db")};

  // Closing writes the row being typed, as leaving it would; a refused write keeps the window.
  void done(int result) override;

 private:
  void showCheckedPrice();

  std::unique_ptr<Ui::TfTarifas> m_ui;
};
