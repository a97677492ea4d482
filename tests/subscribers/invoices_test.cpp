// Paying an invoice by double click, and deleting invoices, paid ones behind the password.
#include <QPushButton>
#include <QTabWidget>

#include "binding/dbgrid.h"
#include "binding/grid_input.h"

#include "subscribers/subscriber_fixture.h"

namespace {

// Compared whole with the message shown, so a change of wording or accent in the form fails the
// refused cases.
const QString kBadAmount = QStringLiteral("El importe introducido no es correcto");
// Set on the test clock, this date is both the payment date expected in fechaP and the start
// expected of a renewed invoice.
const QDate kToday(2005, 3, 20);

// Each test starts from one subscriber with estado 1 and stores its own invoices before opening
// the form. The tests act through the form and then read the rows back from the tables, so they
// check what was written and not only what the window shows.
class InvoiceTest : public SubscriberFileTest {
 protected:
  // The base set-up runs first. The type is stored before the subscriber because tipoa holds the
  // number addType returns. The estado starts at 1 so that a payment, which brings it to 0, can be
  // told from an action that leaves it alone.
  void SetUp() override {
    SubscriberFileTest::SetUp();
    testClock().set(kToday, QTime(11, 0));
    m_type = addType("Residente", false, "Cuota pendiente");
    m_ida = addSubscriber({{"nombre", "Ana"}, {"tipoa", m_type}, {"estado", 1}});
  }
  // The locate is checked with EXPECT because GoogleTest's ASSERT macros return without a value
  // and cannot stand in a function that returns the form.
  TForm1& openOnSubscriber() {
    TForm1& f = openForm();
    EXPECT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), m_ida));
    return f;
  }
  // Looks the row up by m_invoice, so a test must have stored its invoice and kept the number
  // first; until then it is 0.
  StoredRow invoice() { return StoredRow("datos/TbFacturas.db", "id", m_invoice); }
  int storedEstado() {
    return StoredRow("datos/abonados.db", "ida", m_ida).integer(QStringLiteral("estado"));
  }

  int m_type = 0;
  int m_ida = 0;
  int m_invoice = 0;
};

struct PaymentCase {
  const char* label;
  bool decimalPoint;
  std::optional<QString> typed;  // empty: the box is cancelled
  bool paid;
  // The amount the row must hold afterwards: the typed one when paid, the invoiced 30.50 when
  // cancelled or refused.
  Money importe;
  // Kept apart from paid because a cancelled box also leaves the invoice unpaid, but without a
  // message.
  bool refused;
};

class PaymentTest : public InvoiceTest, public testing::WithParamInterface<PaymentCase> {};

// Amounts follow the number format in use. With the comma, "25,5" is stored as 25.50, while "25.5"
// is refused and neither cut to 25 nor read as 255. A smaller amount than invoiced still pays the
// invoice: 25 typed for 30.50 leaves importe at 25 and pagado true.
TEST_P(PaymentTest, TakesTheTypedAmount) {
  const PaymentCase& c = GetParam();
  if (c.decimalPoint) useDecimalPoint();
  m_invoice = addInvoice(m_ida, QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, false);
  openOnSubscriber();
  // Queued before the double click, because the box is answered while that call is still running.
  answers().queueInput(c.typed);

  form().DBGrid3DblClick();

  // An ASSERT, since the next line takes the first box and would index an empty list.
  ASSERT_FALSE(answers().shown().isEmpty());
  const ShownBox& box = answers().shown()[0];
  EXPECT_EQ(box.title, QStringLiteral("Abono de la factura: %1").arg(m_invoice));
  EXPECT_EQ(box.text, "Importe:");
  EXPECT_FALSE(box.masked);
  EXPECT_EQ(answers().messages(), c.refused ? QStringList{kBadAmount} : QStringList{});
  StoredRow row = invoice();
  EXPECT_EQ(row.boolean(QStringLiteral("pagado")), c.paid);
  EXPECT_EQ(row.money(QStringLiteral("importe")), c.importe);
  if (c.paid)
    EXPECT_EQ(row.date(QStringLiteral("fechaP")), kToday);
  else
    EXPECT_TRUE(row.isNull(QStringLiteral("fechaP")));
  // Only a payment lifts the status; a cancelled or refused amount leaves the 1 given in SetUp.
  EXPECT_EQ(storedEstado(), c.paid ? 0 : 1);
  // The payment's journal row, stored with the invoice or not at all.
  ASSERT_EQ(count("datos/diario.db"), c.paid ? 1 : 0);
  // An unpaid invoice has no journal row to look up, so the checks below apply to paid cases only.
  if (!c.paid) return;
  StoredRow journal("datos/diario.db", "idFactura", m_invoice);
  EXPECT_EQ(journal.text(QStringLiteral("puesto")), "1");
  EXPECT_EQ(journal.integer(QStringLiteral("tipo")), 1);
  EXPECT_EQ(journal.money(QStringLiteral("importe")), c.importe);
  EXPECT_FALSE(journal.boolean(QStringLiteral("pendiente")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentTest,
    testing::Values(
        PaymentCase{"Cancelled", false, std::nullopt, false, 30.50_eur, false},
        PaymentCase{"Letters", false, QStringLiteral("treinta"), false, 30.50_eur, true},
        PaymentCase{"LessThanInvoiced", false, QStringLiteral("25"), true, 25_eur, false},
        PaymentCase{"DecimalComma", false, QStringLiteral("25,5"), true, 25.50_eur, false},
        PaymentCase{"DecimalPoint", true, QStringLiteral("25.5"), true, 25.50_eur, false},
        PaymentCase{"PointWhereCommaIsUsed", false, QStringLiteral("25.5"), false, 30.50_eur,
                    true}),
    [](const testing::TestParamInfo<PaymentCase>& info) { return info.param.label; });

// The cards take their end date from the invoice paid, 1 May, and not from the day of payment, 20
// March; their message and idh come from the subscriber's type.
TEST_F(InvoiceTest, PaymentFromSancionadoOpensEveryCardUntilThePaidEnd) {
  // Two cards, so that an update stopping after the first one would fail.
  const int cards[] = {addVehicleWithCard(m_ida), addVehicleWithCard(m_ida)};
  addVehicle(m_ida);  // no card
  m_invoice = addInvoice(m_ida, QDate(2005, 4, 1), QDate(2005, 5, 1), 30.50_eur, false);
  openOnSubscriber();
  answers().queueInput(QStringLiteral("30,5"));

  form().DBGrid3DblClick();

  EXPECT_TRUE(answers().messages().isEmpty());
  EXPECT_EQ(storedEstado(), 0);
  for (int card : cards) {
    StoredRow row("datos/cards.db", "id", card);
    EXPECT_TRUE(row.boolean(QStringLiteral("acceso"))) << card;
    EXPECT_EQ(row.date(QStringLiteral("fechaM")), QDate(2005, 5, 1)) << card;
    EXPECT_EQ(row.text(QStringLiteral("msg")), "Cuota pendiente") << card;
    EXPECT_EQ(row.integer(QStringLiteral("idh")), m_type) << card;
  }
  // The vehicle without a card must not have been given one by the payment.
  EXPECT_EQ(count("datos/cards.db"), 2);
}

// The invoice grid's context menu: the invoice right-clicked is paid as by a double click and
// deleted as by "Eliminar"; "Añadir" renews the subscription, the desk's way to add an invoice.
TEST_F(InvoiceTest, TheGridsMenuPaysDeletesAndRenews) {
  // Written before the form is opened, so that the amount is in place for the renewal made by
  // "Añadir".
  writeZulIni("[ZUL_g]\r\nImporteMensual=30\r\n");
  const int first = addInvoice(m_ida, QDate(2005, 1, 1), QDate(2005, 2, 1), 30_eur, false);
  m_invoice = addInvoice(m_ida, QDate(2005, 2, 1), QDate(2005, 3, 1), 30_eur, false);
  TForm1& f = openOnSubscriber();
  f.show();
  // Both tab controls are turned to the pages holding the grid, since the clicks below are aimed
  // at cells of its viewport.
  control<QTabWidget>("PageControl1")->setCurrentIndex(1);
  control<QTabWidget>("PageControl2")->setCurrentIndex(2);
  auto* grid = control<DBGrid>("DBGrid3");
  // Row 1 is the second invoice, m_invoice. This first call names no entry and only compares the
  // list offered.
  EXPECT_EQ(useContextMenu(grid->viewport(), cellCentre(*grid, 1, 0)),
            (QStringList{"Añadir", "Eliminar", "Pagar..."}));
  answers().queueInput(QStringLiteral("30"));
  useContextMenu(grid->viewport(), cellCentre(*grid, 1, 0), "Pagar...");
  EXPECT_TRUE(invoice().boolean(QStringLiteral("pagado")));
  useContextMenu(grid->viewport(), cellCentre(*grid, 0, 0), "Eliminar");
  EXPECT_FALSE(StoredRow("datos/TbFacturas.db", "id", first).exists()) << "unpaid: at once";
  // With the first invoice gone, row 0 is the paid one. It ended on 1 March, before today, so the
  // new invoice starts on 20 March and not at the old end.
  useContextMenu(grid->viewport(), cellCentre(*grid, 0, 0), "Añadir");
  const QList<Invoice> after = invoicesOf(m_ida);
  ASSERT_EQ(after.size(), 2);
  EXPECT_EQ(after.back().fechaE, QDate(2005, 3, 20)) << "renewed from today";
  // The single box is the payment's: deleting the unpaid invoice and renewing asked nothing.
  ASSERT_EQ(answers().shown().size(), 1);
  EXPECT_EQ(answers().shown()[0].title, QStringLiteral("Abono de la factura: %1").arg(m_invoice));
}

// The double click must stop before the amount box, so no answer is queued, and the status stays
// at 1 although the invoice is paid.
TEST_F(InvoiceTest, PaidInvoiceIsNotPaidAgain) {
  m_invoice = addInvoice(m_ida, QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, true);
  openOnSubscriber().DBGrid3DblClick();
  EXPECT_TRUE(answers().shown().isEmpty());
  EXPECT_EQ(storedEstado(), 1);
}

// The subscriber exists but the invoice table has no current row; neither paying nor deleting may
// open a box.
TEST_F(InvoiceTest, WithoutInvoicesNothingHappens) {
  TForm1& f = openOnSubscriber();
  f.DBGrid3DblClick();
  f.BitBtn1Click();
  EXPECT_TRUE(answers().shown().isEmpty());
}

struct DeletionCase {
  const char* label;
  bool pagado;
  // Two levels tell three cases apart: outer empty, no box; outer set with an empty inner value, a
  // box that is cancelled; both set, the text typed. A cancelled case needs make_optional, as a
  // plain std::nullopt would empty the outer level.
  std::optional<std::optional<QString>> password;  // absent: no box expected
  bool deleted;
};

class InvoiceDeletionTest : public InvoiceTest, public testing::WithParamInterface<DeletionCase> {};

// The comparison is exact: a different capital or a trailing space keeps the invoice, just as
// cancelling does.
TEST_P(InvoiceDeletionTest, PaidOnesNeedTheExactPassword) {
  const DeletionCase& c = GetParam();
  // A second, paid invoice of the same subscriber, which must survive whatever happens to the
  // selected one.
  const int kept = addInvoice(m_ida, QDate(2005, 1, 1), QDate(2005, 2, 1), 30.50_eur, true);
  m_invoice = addInvoice(m_ida, QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, c.pagado);
  TForm1& f = openOnSubscriber();
  // Deletion works on the table's current row, so the invoice under test is made current first.
  ASSERT_TRUE(f.TbFacturas->locate(QStringLiteral("id"), m_invoice));
  if (c.password) answers().queueInput(*c.password);

  control<QPushButton>("BitBtn1")->click();

  EXPECT_EQ(invoice().exists(), !c.deleted);
  EXPECT_TRUE(StoredRow("datos/TbFacturas.db", "id", kept).exists());
  // Deleting an invoice, unlike paying it, does not touch the status.
  EXPECT_EQ(storedEstado(), 1);
  if (c.password) {
    ASSERT_EQ(answers().shown().size(), 1);
    const ShownBox& box = answers().shown()[0];
    EXPECT_EQ(box.title, "Password administrativo");
    EXPECT_EQ(box.text, "Password:");
    EXPECT_TRUE(box.masked);
  } else {
    EXPECT_TRUE(answers().shown().isEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvoiceDeletionTest,
    testing::Values(DeletionCase{"UnpaidAtOnce", false, std::nullopt, true},
                    DeletionCase{"PaidRightPassword", true, QStringLiteral("pimento"), true},
                    DeletionCase{"PaidOtherCase", true, QStringLiteral("Pimento"), false},
                    DeletionCase{"PaidLonger", true, QStringLiteral("pimento "), false},
                    DeletionCase{"PaidCancelled", true,
                                 std::make_optional(std::optional<QString>()), false}),
    [](const testing::TestParamInfo<DeletionCase>& info) { return info.param.label; });

}  // namespace
