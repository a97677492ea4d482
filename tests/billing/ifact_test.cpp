// The billing information window: totals of a payment-date range and the unpaid list.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "billing/billing_fixture.h"
#include "billing/zulg_ifact.h"
#include "binding/dbgrid.h"
#include "binding/tablemodel.h"
#include "platform/date_edit.h"

namespace {

// The tests store their rows before openWindow(), so the window finds them when it opens. Controls
// are reached by object name and type, so renaming one in the form means renaming it here too.
class BillingInfoTest : public BillingWindowTest<TiFact> {
 protected:
  // The tests read totals() right after this returns, with no event loop turn in between, so the
  // click has to compute and show the sums before it comes back.
  void calculate(const QDate& from, const QDate& to) {
    part<DateEdit>("fdesde")->setDate(from);
    part<DateEdit>("fhasta")->setDate(to);
    part<QPushButton>("BitBtn1")->click();
  }
  // Subscribers first, occasional sales second: RangeCase::shown and the other expectations rely
  // on this order.
  QStringList totals() {
    return {part<QLabel>("lTotalA")->text(), part<QLabel>("lTotalNA")->text()};
  }
  // The unpaid grid as shown, one row of cell texts a line.
  QStringList unpaidGrid() {
    // Read from the model and not from painted cells, so the texts carry the model's own
    // formatting, such as "30,50" for 30.5.
    const TableModel* model = part<DBGrid>("DBGrid1")->tableModel();
    QStringList lines;
    for (int row = 0; row < model->rowCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < model->columnCount(); ++column)
        cells << model->data(model->index(row, column)).toString();
      lines << cells.join(u'|');
    }
    return lines;
  }
};

// Ids follow the order of adding: the unpaid invoice is 1, the paid row 2, the ticket sale 3. The
// list must therefore show 1 and 3, and the ticket sale with both name columns empty.
TEST_F(BillingInfoTest, OpensOnTheUnpaidListWithTheirNamesAndTotalsStillToCalculate) {
  const int ana = addSubscriber({{"nombre", "Ana"}, {"apellidos", "Pérez Gómez"}});
  addInvoice(ana, QDate(2025, 3, 1), QDate(2025, 4, 1), 30.50_eur, false);
  addPaidRow(ana, 30_eur, QDate(2025, 2, 3));
  addPaidRow(kOccasionalIdc, 2.5_eur, QDate());  // an unpaid ticket sale

  TiFact& w = openWindow();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ZUL-ges"));
  EXPECT_EQ(part<QTabWidget>("PageControl1")->currentWidget()->objectName(),
            QStringLiteral("TabSheet2"));
  // Both ends open on one fixed day, and the labels keep their waiting text because opening the
  // window calculates nothing.
  EXPECT_EQ(part<DateEdit>("fdesde")->date(), QDate(2002, 2, 14));
  EXPECT_EQ(part<DateEdit>("fhasta")->date(), QDate(2002, 2, 14));
  EXPECT_EQ(totals(), (QStringList{"Calculando...", "Calculando..."}));
  const TableModel* model = part<DBGrid>("DBGrid1")->tableModel();
  QStringList titles;
  for (int column = 0; column < model->columnCount(); ++column)
    titles << model->headerData(column, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{"id", "Desde...", "...Hasta", "importe", "Nombre", "Apellidos"}));
  EXPECT_EQ(unpaidGrid(), (QStringList{"1|1/3/2025|1/4/2025|30,50|Ana|Pérez Gómez",
                                       "3|1/3/2025|1/3/2025|2,50||"}));
}

// The idc of 1 holds because the test adds its one subscriber to an empty table before these rows.
struct Sale {
  int idc;  // 1: the subscriber, -1: a ticket sale
  Money importe;
  QDate fechaP;  // invalid: unpaid
};

// The totals are compared as label texts, without trailing zeros: 2.5 shows as "2,5", or "2.5"
// with decimalPoint set. The name goes through testName() to become the name of the test.
struct RangeCase {
  const char* name;
  QList<Sale> rows;
  QDate from;
  QDate to;
  QStringList shown;  // subscribers, occasional
  bool decimalPoint = false;
};

class RangeTest : public BillingInfoTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(RangeTest, AddsTheRowsPaidInTheRangeSplitByCustomer) {
  const RangeCase& c = GetParam();
  // Switched before the rows are added and the window opens, so that everything shown in the case
  // uses the point.
  if (c.decimalPoint) useDecimalPoint();
  addSubscriber({{"nombre", "Ana"}});
  for (const Sale& s : c.rows) addPaidRow(s.idc, s.importe, s.fechaP);
  openWindow();
  calculate(c.from, c.to);
  EXPECT_EQ(totals(), c.shown);
}

const QDate k1Mar(2005, 3, 1);
const QDate k31Mar(2005, 3, 31);

// Both ends of a range count: with 1 to 31 March, a sale on the 31st is in and a payment on 28
// February is out. When the ends are swapped, no day fits and both totals are 0. An invalid
// payment date stays out even of a range from 2002 to 2030.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeTest,
    testing::Values(
        RangeCase{"SaleOnTheLastDay",
                  {{-1, 2.5_eur, k31Mar}, {1, 30_eur, k1Mar}},
                  k1Mar,
                  k31Mar,
                  {"30", "2,5"}},
        RangeCase{"PaidTheDayBefore",
                  {{1, 30_eur, QDate(2005, 2, 28)}, {-1, 1_eur, k1Mar}},
                  k1Mar,
                  k31Mar,
                  {"0", "1"}},
        RangeCase{"SameDayAtBothEnds",
                  {{1, 10_eur, QDate(2005, 3, 14)},
                   {1, 20_eur, QDate(2005, 3, 15)},
                   {-1, 3_eur, QDate(2005, 3, 13)}},
                  QDate(2005, 3, 14),
                  QDate(2005, 3, 14),
                  {"10", "0"}},
        RangeCase{"LowerBoundAfterTheUpper",
                  {{1, 10_eur, QDate(2005, 3, 14)}},
                  k31Mar,
                  k1Mar,
                  {"0", "0"}},
        RangeCase{"UnpaidNeverCounts",
                  {{1, 10_eur, QDate()}, {-1, 3_eur, QDate()}},
                  QDate(2002, 1, 1),
                  QDate(2030, 1, 1),
                  {"0", "0"}},
        // As text "05/03/2005" would lie between "01/02/2005" and "28/02/2005".
        RangeCase{"DatesCompareAsDates",
                  {{1, 10_eur, QDate(2005, 3, 5)}},
                  QDate(2005, 2, 1),
                  QDate(2005, 2, 28),
                  {"0", "0"}},
        RangeCase{"ExactSumOnACommaSystem",
                  {{1, 1234_eur, k1Mar}, {1, 0.3_eur, k1Mar}, {1, 0.2_eur, k31Mar}},
                  k1Mar,
                  k31Mar,
                  {"1234,5", "0"}},
        RangeCase{"PointSystem", {{1, 1234.5_eur, k1Mar}}, k1Mar, k31Mar, {"1234.5", "0"}, true}),
    [](const auto& info) { return testName(info.param.name); });

// The clerk types the period into "Periodo:" and presses "Calcular" with the mouse, as on the desk.
TEST_F(BillingInfoTest, ThePeriodTypedIsThePeriodTotalled) {
  // Of the four payments, the 40 on the first day and the 50 on the last fall in December, which
  // gives 90. The 30 lies one day before the period and the ticket sale one day after it.
  const int ana = addSubscriber({{"nombre", "Ana"}});
  addPaidRow(ana, 30_eur, QDate(2026, 11, 30));
  addPaidRow(ana, 40_eur, QDate(2026, 12, 1));
  addPaidRow(ana, 50_eur, QDate(2026, 12, 31));
  addPaidRow(kOccasionalIdc, 2.5_eur, QDate(2027, 1, 1));
  TiFact& w = openWindow();
  w.show();
  w.activateWindow();
  // Keyboard focus needs an active window; without this wait setFocus() below might not take
  // effect.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The second date has a year of two digits, which must be read as 2026 and not as 1926.
  for (const auto& [field, text] : {std::pair{"fdesde", "01/12/2026"}, {"fhasta", "31/12/26"}}) {
    QLineEdit* typed = part<DateEdit>(field)->lineEdit();
    typed->setFocus();
    // The keys then replace the whole date instead of being inserted into the one shown.
    typed->selectAll();
    QTest::keyClicks(typed, QString::fromLatin1(text));
  }
  // The second field still has the focus here, so its typed text has to become its date before the
  // sums are made.
  QTest::mouseClick(part<QPushButton>("BitBtn1"), Qt::LeftButton);
  EXPECT_EQ(part<DateEdit>("fdesde")->date(), QDate(2026, 12, 1));
  EXPECT_EQ(part<DateEdit>("fhasta")->date(), QDate(2026, 12, 31));
  EXPECT_EQ(totals(), (QStringList{"90", "0"}));
  EXPECT_EQ(answers().texts(), QStringList());
}

TEST_F(BillingInfoTest, SavesTheTotalsAndTheUnpaidListWhereTheUserChooses) {
  // The semicolon in the surname is also the separator of the file, so this field has to come out
  // in quotes.
  const int ana = addSubscriber({{"nombre", "Ana"}, {"apellidos", "Pérez; Gómez"}});
  addInvoice(ana, QDate(2025, 3, 1), QDate(2025, 4, 1), 30.50_eur, false);
  addPaidRow(ana, 1234.5_eur, QDate(2025, 2, 3));
  addPaidRow(kOccasionalIdc, 2.5_eur, QDate(2025, 2, 4));
  openWindow();
  // The dates are set but "Calcular" is not pressed: saving has to work out the totals of the
  // period by itself.
  part<DateEdit>("fdesde")->setDate(QDate(2025, 2, 1));
  part<DateEdit>("fhasta")->setDate(QDate(2025, 2, 28));
  const QString path = pathOf(QStringLiteral("cierre.csv"));
  // Prepared before the click, because the click does not return while the modal dialog is open.
  // The dialog's accept() is protected in QFileDialog, so it is invoked by name.
  whenModalShown([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_TRUE(dialog);
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  part<QPushButton>("BitBtn2")->click();

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The file starts with a byte order mark and ends with a line break, hence the last empty text.
  // Amounts have two decimals here, "1234,50", where the label shows "1234,5". Invoices 2 and 3
  // are paid and count in the totals, so the list holds just 1.
  EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")),
            (QStringList{"\uFEFFPeriodo:;1/2/2025;28/2/2025", "Facturación por Abonados:;1234,50",
                         "Facturación por Ocacionales:;2,50", "", "Impagados",
                         "id;Desde...;...Hasta;importe;Nombre;Apellidos",
                         "1;1/3/2025;1/4/2025;30,50;Ana;\"Pérez; Gómez\"", ""}));
  EXPECT_EQ(totals(), (QStringList{"1234,5", "2,5"}));
}

// SaveCsv() is called directly, without the dialog. The folders in the path do not exist, so the
// file cannot be opened and the user must be told which path failed.
TEST_F(BillingInfoTest, AFileThatCannotBeWrittenGetsAMessage) {
  openWindow();
  const QString path = pathOf(QStringLiteral("no/existe/cierre.csv"));
  m_window->SaveCsv(path);
  EXPECT_EQ(answers().messages(),
            QStringList{QStringLiteral("No se puede guardar el archivo %1").arg(path)});
}

}  // namespace
