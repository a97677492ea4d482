#pragma once

#include <QDialog>

#include "data/datasource.h"
#include "data/table.h"
#include "ui_zulg_tarifas.h"

// The tariff editor for non-subscribers: an editable grid over precios, in Tiempo order.
class TfTarifas final : public QDialog, public Ui::TfTarifas {
  Q_OBJECT
 public:
  explicit TfTarifas(QWidget* owner = nullptr);
  ~TfTarifas() override;

  void TbPreciosBeforeOpen(Table& table);

  Table TbPrecios{QStringLiteral("datos/precios.db")};
  DataSource DsPrecios{&TbPrecios};
};
