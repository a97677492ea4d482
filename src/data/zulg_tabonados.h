#pragma once

#include <QDialog>

#include "data/datasource.h"
#include "data/table.h"
#include "ui_zulg_tabonados.h"

// The subscriber types editor: a list of record panels over tabonados, edited in place.
class TForm2 final : public QDialog, public Ui::TForm2 {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* owner = nullptr);
  ~TForm2() override;

  void TbTAbonadosBeforeOpen(Table& table);

  Table TbTAbonados{QStringLiteral("datos/tabonados.db")};
  DataSource DsTAbonados{&TbTAbonados};
};
