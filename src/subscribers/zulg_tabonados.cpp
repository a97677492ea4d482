/*
 * Edits the subscriber types in a grid over a table that the window itself holds, open from
 * construction to destruction.
 */
#include "subscribers/zulg_tabonados.h"

#include <QScreen>

#include "binding/dbctrlgrid.h"
#include "data/schema.h"
#include "ui_zulg_tabonados.h"

TForm2::TForm2(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TForm2>()) {
  m_ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Set before open, which would otherwise run without the creation rule.
  TbTAbonados.onBeforeOpen = [this](Table& table) { TbTAbonadosBeforeOpen(table); };
  TbTAbonados.open();
  m_ui->DBCtrlGrid1->setDataSource(&DsTAbonados);
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

TForm2::~TForm2() { TbTAbonados.close(); }

void TForm2::done(int result) {
  // Accepting, rejecting and the close button all arrive here, so a false leaveRecord stops each
  // of them.
  if (m_ui->DBCtrlGrid1->leaveRecord()) QDialog::done(result);
}

void TForm2::TbTAbonadosBeforeOpen(Table& table) { applyCreationRule(table, tabonadosSchema()); }
