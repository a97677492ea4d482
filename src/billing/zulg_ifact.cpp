/*
 * Shows what was collected between two picked dates and lists the unpaid invoices in a read-only
 * grid, and saves both as CSV. The two buttons share collectedInRange and showTotals, so the
 * window and the file get their totals the same way. The grid and the CSV share kUnpaidColumns as
 * well as the table TbPendientes, whose filter and name lookups are declared once, in the
 * constructor.
 */
#include "billing/zulg_ifact.h"

#include "binding/dbgrid.h"
#include "binding/record_editing.h"
#include "data/schema.h"
#include "platform/file_dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "platform/window_frame.h"
#include "ui_zulg_ifact.h"
#include "values/money.h"

namespace {

// The unpaid grid's columns, which the CSV repeats.
const QList<DBGridColumn> kUnpaidColumns = {
    {facturas::kId, QStringLiteral("id"), Qt::AlignHCenter, 60, true},
    {facturas::kFechaE, QStringLiteral("Desde..."), Qt::AlignLeft, 90, true},
    {facturas::kFechaS, QStringLiteral("...Hasta"), Qt::AlignRight, 90, true},
    {facturas::kImporte, QStringLiteral("importe"), Qt::AlignHCenter, 80, true},
    {QStringLiteral("NombreC"), QStringLiteral("Nombre"), Qt::AlignLeft, 110, true},
    {QStringLiteral("ApellidoC"), QStringLiteral("Apellidos"), Qt::AlignLeft, 140, true},
};
constexpr int kNameSize = 20;
constexpr int kRowsPerRead = 500;

}  // namespace

TiFact::TiFact(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TiFact>()) {
  m_ui->setupUi(this);
  useFixedDialogFrame(this);
  m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet2);
  connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TiFact::BitBtn1Click);
  connectGuarded(m_ui->BitBtn2, &QPushButton::clicked, this, &TiFact::BitBtn2Click);

  // Declared ahead of the open, so the table opens with the unpaid filter and both name columns
  // already set.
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
  // Both name columns match the invoice's idc with the subscriber's ida and take their text from
  // that subscriber's row.
  TbPendientes.addLookupField(QStringLiteral("NombreC"), kNameSize, &TbAbonados, facturas::kIdc,
                              abonados::kIda, abonados::kNombre);
  TbPendientes.addLookupField(QStringLiteral("ApellidoC"), kNameSize, &TbAbonados, facturas::kIdc,
                              abonados::kIda, abonados::kApellidos);
}

void TiFact::BitBtn1Click() { showTotals(collectedInRange()); }

Revenue TiFact::collectedInRange() const {
  return revenueBetween(m_ui->fdesde->date(), m_ui->fhasta->date());
}

void TiFact::showTotals(const Revenue& revenue) {
  m_ui->lTotalA->setText(totalLabelText(revenue.subscribers));
  m_ui->lTotalNA->setText(totalLabelText(revenue.occasional));
}

void TiFact::BitBtn2Click() {
  const auto path =
      chooseSaveFile(this, QStringLiteral("Guardar facturación"),
                     QStringLiteral("Archivos CSV (*.csv)"), QStringLiteral("facturacion.csv"));
  // Without a chosen path nothing is calculated or written, and the totals on the window stay as
  // they were.
  if (path) SaveCsv(*path);
}

void TiFact::SaveCsv(const QString& path) {
  // Calculated again, not taken from the labels: the dates may have changed since the last
  // "Calcular", and the file must hold the totals of the range it names.
  const Revenue revenue = collectedInRange();
  showTotals(revenue);
  saveWholeFile(path, billingCsv(sheet(revenue), decimalSeparator()));
}

BillingSheet TiFact::sheet(const Revenue& revenue) {
  // The values go in by position, so their order must follow the members of BillingSheet; the
  // three empty lists are filled below.
  BillingSheet result{m_ui->fdesde->date(),
                      m_ui->fhasta->date(),
                      revenue.subscribers,
                      revenue.occasional,
                      {},
                      {},
                      {}};
  QList<int> fields;
  for (const DBGridColumn& column : kUnpaidColumns) {
    result.unpaidTitles << column.title;
    // The field positions are looked up once, in column order; each row is then copied through
    // them, which keeps cells and types in step.
    if (const int field = fieldIndexOf(TbPendientes, column.field); field >= 0) {
      fields << field;
      result.unpaidTypes << TbPendientes.field(field).type();
    }
  }
  // Reads the rows in blocks until one comes back short: 1200 rows take reads of 500, 500 and 200,
  // while exactly 1000 take a third, empty read to end the loop.
  for (int from = 0;; from += kRowsPerRead) {
    const auto rows = TbPendientes.rowsAt(from, kRowsPerRead);
    for (const QVector<QVariant>& row : rows) {
      QVector<QVariant> values;
      for (int i : fields) values << row[i];
      result.unpaidRows << values;
    }
    if (rows.size() < kRowsPerRead) break;
  }
  return result;
}
