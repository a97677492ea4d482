#pragma once

#include <QDialog>
#include <memory>

#include "binding/datasource.h"
#include "data/table.h"

namespace Ui {
class TForm2;
}

// The subscriber types editor: a list of record panels over tabonados, edited in place.
class TForm2 final : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* owner = nullptr);
  ~TForm2() override;

  void TbTAbonadosBeforeOpen(Table& table);

  Table TbTAbonados{QStringLiteral("datos/tabonados.db")};
  DataSource DsTAbonados{&TbTAbonados};

  // Closing writes the type being edited, as leaving it would; a refused write keeps the window.
  void done(int result) override;

 private:
  std::unique_ptr<Ui::TForm2> m_ui;
};
