#include "billing/zulg_ifact.h"

#include "binding/dbgrid.h"
#include "binding/record_editing.h"
#include "platform/file_dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "platform/window_frame.h"
#include "ui_zulg_ifact.h"
#include "values/money.h"

namespace {

// The unpaid grid's columns, which the CSV repeats.
const QList<DBGridColumn> kUnpaidColumns = {
    {QStringLiteral("id"), QStringLiteral("id"), Qt::AlignHCenter, 60, true},
    {QStringLiteral("fechaE"), QStringLiteral("Desde..."), Qt::AlignLeft, 90, true},
    {QStringLiteral("fechaS"), QStringLiteral("...Hasta"), Qt::AlignRight, 90, true},
    {QStringLiteral("importe"), QStringLiteral("importe"), Qt::AlignHCenter, 80, true},
    {QStringLiteral("NombreC"), QStringLiteral("Nombre"), Qt::AlignLeft, 110, true},
    {QStringLiteral("ApellidoC"), QStringLiteral("Apellidos"), Qt::AlignLeft, 140, true},
};
constexpr int kNameSize = 20;
constexpr int kRowsPerRead = 500;

}  // namespace

TiFact::TiFact(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TiFact>()) {
  m_ui->setupUi(this);
  useFixedDialogFrame(this);
  for (QDateEdit* picker : {m_ui->fdesde, m_ui->fhasta})
    picker->setDisplayFormat(shortDateFormat());
  m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet2);
  connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TiFact::BitBtn1Click);
  connectGuarded(m_ui->BitBtn2, &QPushButton::clicked, this, &TiFact::BitBtn2Click);

  declarePendientes();
  TbPendientes.open();
  m_ui->DBGrid1->setDataSource(&DsPendientes);
  m_ui->DBGrid1->setColumns(kUnpaidColumns);
  m_ui->DBGrid1->setGridReadOnly(true);
  m_ui->DBGrid1->setRowSelect(true);
}

TiFact::~TiFact() = default;

void TiFact::declarePendientes() {
  TbPendientes.setFilter(unpaidFilter());
  TbPendientes.setFiltered(true);
  TbPendientes.addLookupField(QStringLiteral("NombreC"), kNameSize, &TbAbonados,
                              QStringLiteral("idc"), QStringLiteral("ida"),
                              QStringLiteral("nombre"));
  TbPendientes.addLookupField(QStringLiteral("ApellidoC"), kNameSize, &TbAbonados,
                              QStringLiteral("idc"), QStringLiteral("ida"),
                              QStringLiteral("apellidos"));
}

void TiFact::BitBtn1Click() {
  const PaymentTotals totals = paymentTotals(m_ui->fdesde->date(), m_ui->fhasta->date());
  m_ui->lTotalA->setText(amountText(totals.subscribers));
  m_ui->lTotalNA->setText(amountText(totals.occasional));
}

void TiFact::BitBtn2Click() {
  const auto path =
      chooseSaveFile(this, QStringLiteral("Guardar facturación"),
                     QStringLiteral("Archivos CSV (*.csv)"), QStringLiteral("facturacion.csv"));
  if (path) SaveCsv(*path);
}

void TiFact::SaveCsv(const QString& path) {
  BitBtn1Click();
  const QByteArray csv = billingCsv(sheet(), decimalSeparator());
  saveWholeFile(path, csv);
}

BillingSheet TiFact::sheet() {
  BillingSheet result{fieldDisplayText(FieldType::Date, m_ui->fdesde->date()),
                      fieldDisplayText(FieldType::Date, m_ui->fhasta->date()),
                      m_ui->lTotalA->text(),
                      m_ui->lTotalNA->text(),
                      {},
                      {}};
  QList<int> fields;
  for (const DBGridColumn& column : kUnpaidColumns) {
    result.unpaidTitles << column.title;
    if (const int field = fieldIndexOf(TbPendientes, column.field); field >= 0) fields << field;
  }
  for (int from = 0;; from += kRowsPerRead) {
    const auto rows = TbPendientes.rowsAt(from, kRowsPerRead);
    for (const QVector<QVariant>& row : rows) {
      QStringList cells;
      for (int i : fields) cells << fieldDisplayText(TbPendientes.field(i).type(), row[i]);
      result.unpaidRows << cells;
    }
    if (rows.size() < kRowsPerRead) break;
  }
  return result;
}
