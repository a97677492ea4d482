#pragma once

#include <QDate>
#include <QDialog>
#include <QVariant>
#include <functional>
#include <memory>

#include "config/zul_ini.h"
#include "periods.h"
#include "renewal.h"
#include "values/money.h"

namespace Ui {
class TForm1;
}
class DataSource;
class DBEdit;
class QComboBox;
class QTabWidget;
class Table;

// The subscriber file: find a subscriber, edit the record, set status and period, renew, take
// payments, and keep the vehicles and their cards. Built fresh at every opening; shown modally.
class TForm1 final : public QDialog {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* owner);
  ~TForm1() override;

  // Table objects, each its own cursor, and the data sources of the bound controls.
  Table* const TbAbonados;
  Table* const TbVehiculos;       // detail of DsAbonados, order iAbonados
  Table* const TbBusqMatriculas;  // whole vehicle table, open only during a plate search
  Table* const TbCards;
  Table* const TbTAbonados;
  Table* const TbFacturas;  // detail of DsAbonados, order iOwner
  Table* const TbDiario;    // the desk's payment journal
  DataSource* const DsAbonados;
  DataSource* const DsVehiculos;
  DataSource* const DsTAbonados;
  DataSource* const DsFacturas;

  // Settings read at construction, kept for the window's life.
  PeriodAmountTable PeriodAmounts{};
  ::AdminPassword AdminPassword;
  QString DeskName;  // Puesto, the desk's name in the payment journal

  // Creation rules of the tables this window creates.
  void TbAbonadosBeforeOpen(Table& table);
  void TbVehiculosBeforeOpen(Table& table);  // also the plate-search table's
  void TbCardsBeforeOpen(Table& table);
  void TbFacturasBeforeOpen(Table& table);

  // Locator and record editing.
  void BuscadorKeyUp();
  void DBGrid1DblClick();
  void AvanzaCampo(DBEdit* sender, char key);  // key press of DBEdit1 to DBEdit9
  void TbAbonadosNewRecord(Table& table);
  bool TbAbonadosBeforeDelete(Table& table);  // false cancels the deletion
  void PageControl1Change();
  void PageControl2Change();
  void FormClose();

  // Status and the subscriber's cards.
  void ComboBox1Change();
  void DsAbonadosDataChange(const QString& field);
  void DsAbonadosUpdateData();

  // Periods and renewal.
  void ComboBox2Change();
  void RenovarAbonoClick();

  // Invoices.
  void DBGrid3DblClick();
  void BitBtn1Click();

  // Vehicles and cards.
  void DBGrid2DblClick();
  bool TbVehiculosBeforeDelete(Table& table);
  void BitBtn2Click();

  // The subscriber list report in its preview window.
  void BitBtn3Click();

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bindControls();
  void connectEvents();
  void openTables();
  void readSettings();
  // What the handlers do, each named for it.
  void renewPeriod();                         // RenovarAbonoClick
  void takePayment();                         // DBGrid3DblClick
  void deleteInvoice();                       // BitBtn1Click
  void openVehicleCard();                     // DBGrid2DblClick
  void findByPlate();                         // BitBtn2Click
  void updateVehicleCards();                  // DsAbonadosUpdateData
  void writeRecordAndMoveOn(DBEdit* sender);  // AvanzaCampo on Enter
  void openJournal();
  void showPageSilently(QTabWidget* pages, QWidget* page);
  void writePendingEdits();
  void refreshSelector(QComboBox* selector, int position);
  void setSubscriberField(const char* field, int value);
  std::optional<LastInvoice> lastInvoice();  // the cursor on it
  void stretchLastInvoice(const RenewalDecision& decision);
  void appendInvoice(const RenewalDecision& decision);
  void payInvoice(Money amount);
  void forEachVehicleCard(const std::function<void(Table& card)>& update);

  std::unique_ptr<Ui::TForm1> m_ui;
  // While set, the status and period selectors are not refreshed from the record.
  bool m_noRefreshSelectors = false;
};
