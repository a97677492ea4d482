/*
 * Shows the tabonados table in a record grid for as long as the dialog lives.
 */
#include "data/zulg_tabonados.h"

#include <QScreen>

#include "data/schema.h"

TForm2::TForm2(QWidget* owner) : QDialog(owner) {
  setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The hook must be set before open(), so that the creation rule is applied to the table first.
  TbTAbonados.onBeforeOpen = [this](Table& table) { TbTAbonadosBeforeOpen(table); };
  TbTAbonados.open();
  DBCtrlGrid1->setDataSource(&DsTAbonados);
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

// A pending edit is dropped with the table.
TForm2::~TForm2() { TbTAbonados.close(); }

void TForm2::TbTAbonadosBeforeOpen(Table& table) { applyCreationRule(table, tabonadosSchema()); }
