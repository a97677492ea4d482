/*
 * Shows the precios table in a two-column grid, opened with the dialog and closed with it.
 */
#include "data/zulg_tarifas.h"

#include <QScreen>

#include "data/schema.h"

TfTarifas::TfTarifas(QWidget* owner) : QDialog(owner) {
  setupUi(this);
  // Set before open(), since the creation rule has to reach the table ahead of its opening.
  TbPrecios.onBeforeOpen = [this](Table& table) { TbPreciosBeforeOpen(table); };
  TbPrecios.open();
  DBGrid1->setDataSource(&DsPrecios);
  DBGrid1->setColumns(
      {{QStringLiteral("Tiempo"), QStringLiteral("Tiempo"), Qt::AlignHCenter, 120},
       {QStringLiteral("Precio"), QStringLiteral("Precio"), Qt::AlignHCenter, 120}});
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

// A pending edit is dropped with the table.
TfTarifas::~TfTarifas() { TbPrecios.close(); }

void TfTarifas::TbPreciosBeforeOpen(Table& table) { applyCreationRule(table, preciosSchema()); }
