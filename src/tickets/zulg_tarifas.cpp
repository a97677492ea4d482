#include "tickets/zulg_tarifas.h"

#include <QScreen>

#include "binding/dbgrid.h"
#include "data/schema.h"
#include "ui_zulg_tarifas.h"

TfTarifas::TfTarifas(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfTarifas>()) {
  m_ui->setupUi(this);
  TbPrecios.onBeforeOpen = [this](Table& table) { TbPreciosBeforeOpen(table); };
  TbPrecios.open();
  m_ui->DBGrid1->setDataSource(&DsPrecios);
  m_ui->DBGrid1->setColumns({{precios::kTiempo, QStringLiteral("Tiempo"), Qt::AlignHCenter, 120},
                             {precios::kPrecio, QStringLiteral("Precio"), Qt::AlignHCenter, 120}});
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

TfTarifas::~TfTarifas() { TbPrecios.close(); }

void TfTarifas::done(int result) {
  if (m_ui->DBGrid1->leaveRecord()) QDialog::done(result);
}

void TfTarifas::TbPreciosBeforeOpen(Table& table) { applyCreationRule(table, preciosSchema()); }
