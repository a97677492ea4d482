/*
 * Edits the tariff table in a grid and, beside it, prices a stay of a chosen length. Two cursors
 * work on the same file: TbPrecios feeds the grid, and TbComprobar is refreshed and read for each
 * price check, so checking never moves the grid.
 */
#include "tickets/zulg_tarifas.h"

#include <QScreen>
#include <QSpinBox>

#include "binding/dbgrid.h"
#include "data/schema.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "tickets/pricing.h"
#include "tickets/stay.h"
#include "ui_zulg_tarifas.h"

TfTarifas::TfTarifas(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TfTarifas>()) {
  m_ui->setupUi(this);
  // Set before open() so that the creation rule is applied first; TbComprobar has no such hook and
  // therefore opens after TbPrecios.
  TbPrecios.onBeforeOpen = [this](Table& table) { TbPreciosBeforeOpen(table); };
  TbPrecios.open();
  m_ui->DBGrid1->setDataSource(&DsPrecios);
  m_ui->DBGrid1->setColumns({{precios::kTiempo, QStringLiteral("Tiempo"), Qt::AlignHCenter, 120},
                             {precios::kPrecio, QStringLiteral("Precio"), Qt::AlignHCenter, 120}});
  TbComprobar.setIndexFieldNames(QLatin1String(precios::kTiempo));
  TbComprobar.open();
  for (QSpinBox* spin : {m_ui->SpinDias, m_ui->SpinHoras, m_ui->SpinMinutos})
    connectGuarded(spin, &QSpinBox::valueChanged, this, [this] { SpinChange(); });
  showCheckedPrice();
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

TfTarifas::~TfTarifas() {
  TbComprobar.close();
  TbPrecios.close();
}

void TfTarifas::SpinChange() { showCheckedPrice(); }

// The tariff as stored now: a step just posted in the grid counts at once.
void TfTarifas::showCheckedPrice() {
  const Stay stay =
      stayOfLength(m_ui->SpinDias->value(), m_ui->SpinHoras->value(), m_ui->SpinMinutos->value());
  TbComprobar.refresh();
  const DisplayedAmount shown = displayedAmount(PriceForStay(TbComprobar, stay.minutes, stay.days));
  m_ui->LblPrecio->setText(
      QStringLiteral("Precio: ") +
      moneyText(amountShown(shown.units, shown.hundredths), decimalSeparator(), 2));
}

void TfTarifas::done(int result) {
  // QDialog's accept, reject and window close all end in done(), so this one test covers each way
  // out; when leaveRecord() returns false the dialog stays open.
  if (m_ui->DBGrid1->leaveRecord()) QDialog::done(result);
}

void TfTarifas::TbPreciosBeforeOpen(Table& table) { applyCreationRule(table, preciosSchema()); }
