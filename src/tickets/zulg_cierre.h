#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "binding/datasource.h"
#include "cash/closing.h"
#include "data/table.h"
#include "tickets/ticketprint.h"

namespace Ui {
class TfCierre;
}

// The cash closing of this desk (ZUL.INI's Puesto): what it took since its last closing, the
// cash counted against it, "Cerrar caja" to record the closing and print its ticket, and the
// desk's earlier closings, to reprint one or save the list as CSV.
class TfCierre final : public QDialog {
  Q_OBJECT
 public:
  // Reads the desk, the closing ticket's template and the printer; opens the closings.
  explicit TfCierre(QWidget* owner = nullptr);
  ~TfCierre() override;

  void EditContadoChange();   // shows the difference
  void BtnCerrarClick();      // records the closing and prints its ticket
  void BtnReimprimirClick();  // prints the ticket of the closing chosen in the list again
  void BtnGuardarClick();     // asks where, then SaveCsv
  void SaveCsv(const QString& path);

  Table TbCierres{QString::fromLatin1(kClosingsFile)};  // this desk's closings, oldest first
  DataSource DsCierres{&TbCierres};

 private:
  void showOpenClosing();
  std::optional<Money> countedCash() const;
  void closeCash();
  QList<QStringList> closingsRecords();

  std::unique_ptr<Ui::TfCierre> m_ui;
  TicketPrinter m_printer;
  QString m_desk;
  ClosingRecord m_open;
};
