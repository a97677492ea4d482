/*
 * Shows what a desk has taken since its last closing, compares it with the cash counted, and turns
 * the two into a recorded and printed closing. The constructor opens the desk's closings and fills
 * the labels from a fresh computation kept in m_open, which serves the display and the live
 * difference. Closing the cash computes the open closing again, records it, prints it and
 * refreshes the window. Reprinting and the CSV read back stored closings instead, the first from
 * the list's current row and the second through a separate cursor.
 */
#include "tickets/zulg_cierre.h"

#include <QScreen>

#include "binding/dbgrid.h"
#include "config/zul_ini.h"
#include "data/schema.h"
#include "platform/clock.h"
#include "platform/csv.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "tickets/ticketline.h"
#include "ui_zulg_cierre.h"

namespace {

constexpr int kAmountDecimals = 2;

// The two decimals are a minimum, not a rounding: 250000 gives "25,00" with a decimal comma, while
// 123450 keeps its third decimal as "12,345".
QString amountText(Money amount) { return moneyText(amount, decimalSeparator(), kAmountDecimals); }

}  // namespace

TfCierre::TfCierre(QWidget* owner)
    : QDialog(owner), m_ui(std::make_unique<Ui::TfCierre>()), m_printer(ZulIni()) {
  m_ui->setupUi(this);
  m_desk = ZulIni().deskName();
  m_ui->LblPuesto->setText(QStringLiteral("Puesto ") + m_desk);

  // The hook must be in place before open(), which is when it runs; the index and the filter are
  // also set first, so the grid starts with this desk's rows alone.
  TbCierres.onBeforeOpen = applyClosingsCreationRule;
  TbCierres.setIndexName(QStringLiteral("iPuesto"));
  TbCierres.setFilter(deskFilter(m_desk));
  TbCierres.setFiltered(true);
  TbCierres.open();
  m_ui->DBGrid1->setDataSource(&DsCierres);
  m_ui->DBGrid1->setColumns(
      {{cierres::kId, QStringLiteral("Cierre"), Qt::AlignHCenter, 50},
       {cierres::kToDay, QStringLiteral("Fecha"), Qt::AlignHCenter, 75},
       {cierres::kToTime, QStringLiteral("Hora"), Qt::AlignHCenter, 65},
       {cierres::kTickets, QStringLiteral("Tickets"), Qt::AlignHCenter, 45},
       {cierres::kInvoices, QStringLiteral("Facturas"), Qt::AlignHCenter, 55},
       {cierres::kExpected, QStringLiteral("Esperado"), Qt::AlignHCenter, 75},
       {cierres::kCounted, QStringLiteral("Contado"), Qt::AlignHCenter, 75},
       {cierres::kDifference, QStringLiteral("Diferencia"), Qt::AlignHCenter, 75}});
  m_ui->DBGrid1->setGridReadOnly(true);
  m_ui->DBGrid1->setRowSelect(true);
  // The list starts on its last row, the desk's newest closing, which is therefore the one
  // "BtnReimprimir" prints unless another row is chosen.
  TbCierres.last();

  connectGuarded(m_ui->EditContado, &QLineEdit::textChanged, this, [this] { EditContadoChange(); });
  connectGuarded(m_ui->BtnCerrar, &QPushButton::clicked, this, [this] { BtnCerrarClick(); });
  connectGuarded(m_ui->BtnReimprimir, &QPushButton::clicked, this,
                 [this] { BtnReimprimirClick(); });
  connectGuarded(m_ui->BtnGuardar, &QPushButton::clicked, this, [this] { BtnGuardarClick(); });
  showOpenClosing();
  if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
}

TfCierre::~TfCierre() { TbCierres.close(); }

// What the desk has taken since its last closing, as it stands now.
void TfCierre::showOpenClosing() {
  // m_open is replaced before the field is cleared, because the difference is worked out from
  // m_open.expected().
  m_open = openClosing(m_desk, today(), timeOfDay());
  const bool nothing = m_open.isEmpty();
  m_ui->LblDesde->setText(nothing ? QStringLiteral("No hay cobros desde el último cierre.")
                                  : QStringLiteral("Desde ") + ticketDateTimeText(m_open.from));
  m_ui->LblTickets->setText(QString::number(m_open.tickets));
  m_ui->LblTotalTickets->setText(amountText(m_open.ticketsTotal));
  m_ui->LblFacturas->setText(QString::number(m_open.invoices));
  m_ui->LblTotalFacturas->setText(amountText(m_open.invoicesTotal));
  m_ui->LblEsperado->setText(amountText(m_open.expected()));
  m_ui->EditContado->clear();
  // Called directly because clearing a field that is already empty emits no textChanged, as when
  // the window opens; the difference label would then keep its old text.
  EditContadoChange();
}

// Reads plain notation with the regional decimal mark only: with a comma, "48,50" is an amount
// while "48.50" and "1,5E2" give no value.
std::optional<Money> TfCierre::countedCash() const {
  return parseMoney(m_ui->EditContado->text(), QString(decimalSeparator()));
}

void TfCierre::EditContadoChange() {
  const std::optional<Money> counted = countedCash();
  // Counted less expected, so a shortage is negative: 48.00 against 50.00 is 480000 - 500000 =
  // -20000, that is 2.00 missing. Text that is no amount blanks the label.
  m_ui->LblDiferencia->setText(counted ? amountText(*counted - m_open.expected()) : QString());
}

void TfCierre::BtnCerrarClick() { closeCash(); }

// 1. The counted cash must be an amount. 2. What is open is read again as the closing is made:
// a payment stored from here on belongs to the next one. 3. The closing is recorded, 4. its
// ticket printed, 5. the list and the open totals shown anew.
void TfCierre::closeCash() {
  const std::optional<Money> counted = countedCash();
  // Tests whether there is an amount, not its value: an empty field is refused, but a typed 0 is a
  // valid count.
  if (!counted) {
    showMessage(QStringLiteral("El efectivo contado no es un importe correcto."));
    return;
  }
  ClosingRecord closing = openClosing(m_desk, today(), timeOfDay());
  if (closing.isEmpty()) {
    showMessage(QStringLiteral("No hay cobros que cerrar desde el último cierre."));
    return;
  }
  closing.counted = *counted;
  // The counted cash must be set before this call, which stores it. The ticket is printed from the
  // same record once it has its id, so an exception while recording leaves nothing printed.
  closing.id = recordClosing(TbCierres, closing);
  m_printer.PrintClosingTicket(closing);
  TbCierres.refresh();
  TbCierres.last();
  showOpenClosing();
}

void TfCierre::BtnReimprimirClick() {
  // Without a closing there is no current row to print from.
  if (TbCierres.isEmpty()) return;
  m_printer.PrintClosingTicket(currentClosing(TbCierres));
}

void TfCierre::BtnGuardarClick() {
  const auto path =
      chooseSaveFile(this, QStringLiteral("Guardar cierres de caja"),
                     QStringLiteral("Archivos CSV (*.csv)"), QStringLiteral("cierres.csv"));
  if (path) SaveCsv(*path);
}

void TfCierre::SaveCsv(const QString& path) {
  saveWholeFile(path, csvFile(closingsRecords(), decimalSeparator()));
}

// The desk's closings, oldest first, read by a cursor of their own: the list keeps its row.
QList<QStringList> TfCierre::closingsRecords() {
  // The headings must keep the order of the eleven values appended for each closing below. A desk
  // with no closings yields this row alone.
  QList<QStringList> records{
      {QStringLiteral("Cierre"), QStringLiteral("Puesto"), QStringLiteral("Desde"),
       QStringLiteral("Hasta"), QStringLiteral("Tickets"), QStringLiteral("Importe tickets"),
       QStringLiteral("Facturas"), QStringLiteral("Importe facturas"), QStringLiteral("Esperado"),
       QStringLiteral("Contado"), QStringLiteral("Diferencia")}};
  Table closings{QString::fromLatin1(kClosingsFile)};
  closings.setIndexName(QStringLiteral("iPuesto"));
  closings.setFilter(deskFilter(m_desk));
  closings.setFiltered(true);
  closings.open();
  for (closings.first(); !closings.eof(); closings.next()) {
    const ClosingRecord c = currentClosing(closings);
    records.append({QString::number(c.id), c.desk, ticketDateTimeText(c.from),
                    ticketDateTimeText(c.to), QString::number(c.tickets),
                    amountText(c.ticketsTotal), QString::number(c.invoices),
                    amountText(c.invoicesTotal), amountText(c.expected()), amountText(c.counted),
                    amountText(c.difference())});
  }
  return records;
}
