// The period selector and renewal: a new invoice, a stretched unpaid one, or the refusal.
#include <QPushButton>

#include "subscribers/subscriber_fixture.h"

namespace {

// The refused case expects exactly this one message, and the other cases expect none.
const QString kRefusal = QStringLiteral(
    "Imposible renovar periodo de Abono. Aun tiene facturas pendientes, (expiradas).");

// Adds the period amounts to the subscriber fixture. They are written in SetUp, before a test
// opens the form, so that each renewal finds a price for its period code.
class RenewalFixture : public SubscriberFileTest {
 protected:
  void SetUp() override {
    SubscriberFileTest::SetUp();
    writePeriodAmounts();
  }
};

// One renewal from start to end: the invoices stored beforehand, the day, the period code, and the
// complete list that must be there afterwards.
struct RenewalCase {
  const char* label;
  int fperiodo;
  QDate today;
  // Stored in this order, so the last entry is also the latest one added.
  QList<Invoice> before;
  // The whole list and not just the change, so that a stretched invoice replaced by a new one, or
  // an older one altered, shows up.
  QList<Invoice> after;
  bool refused;
};

class RenewalTest : public RenewalFixture, public testing::WithParamInterface<RenewalCase> {};

// Traces the rule through the button and the tables. With period 2 on 20 March, an unpaid invoice
// from 15 February to 1 March becomes 15 February to 1 May for 85, still as one row. With period 0
// the same invoice would only reach 1 March again, so it stays as it was and no message is shown.
TEST_P(RenewalTest, RenewsStretchesOrRefuses) {
  const RenewalCase& c = GetParam();
  testClock().set(c.today, QTime(12, 0));
  // Another subscriber with an expired unpaid invoice, stored first, so that a renewal reading or
  // changing invoices without regard to their owner would be noticed.
  const int other = addSubscriber({{"nombre", "Otro"}});
  addInvoice(other, QDate(2005, 1, 1), QDate(2005, 2, 1), 30.50_eur, false);
  const int ida = addSubscriber({{"nombre", "Ana"}, {"fperiodo", c.fperiodo}});
  for (const Invoice& i : c.before) addInvoice(ida, i.fechaE, i.fechaS, i.importe, i.pagado);
  TForm1& f = openForm();
  // The renewal acts on the form's current subscriber, and Ana is not the first one stored.
  ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), ida));

  control<QPushButton>("RenovarAbono")->click();

  EXPECT_EQ(invoicesOf(ida), c.after);
  EXPECT_EQ(answers().messages(), c.refused ? QStringList{kRefusal} : QStringList{});
  EXPECT_EQ(invoicesOf(other).size(), 1);
}

// Falls after the end of the expired invoices below, 1 March, and before the end of the running
// ones, 1 April. That is why, in the last case, the first invoice alone would bring a refusal,
// while the second, expired, is stretched to 1 April for 55.
const QDate k20Mar2005(2005, 3, 20);

// One case for each thing a renewal does, the rest of the rule's table is the rule's own test;
// besides, the paid flag and the last of several invoices as the window reads them.

INSTANTIATE_TEST_SUITE_P(
    Cases, RenewalTest,
    testing::Values(RenewalCase{"NoInvoices",
                                0,
                                QDate(2005, 3, 15),
                                {},
                                {{QDate(2005, 3, 15), QDate(2005, 4, 1), 30.50_eur, false}},
                                false},
                    RenewalCase{"PaidContinuesWithoutAGap",
                                0,
                                k20Mar2005,
                                {{QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, true}},
                                {{QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, true},
                                 {QDate(2005, 4, 1), QDate(2005, 5, 1), 30.50_eur, false}},
                                false},
                    RenewalCase{"UnpaidRunningRefused",
                                0,
                                k20Mar2005,
                                {{QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, false}},
                                {{QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, false}},
                                true},
                    RenewalCase{"UnpaidStretchedToTheQuarterWithoutCents",
                                2,
                                k20Mar2005,
                                {{QDate(2005, 2, 15), QDate(2005, 3, 1), 30.50_eur, false}},
                                {{QDate(2005, 2, 15), QDate(2005, 5, 1), 85_eur, false}},
                                false},
                    RenewalCase{"UnpaidStillExpiredUnchanged",
                                0,
                                k20Mar2005,
                                {{QDate(2005, 2, 15), QDate(2005, 3, 1), 30.50_eur, false}},
                                {{QDate(2005, 2, 15), QDate(2005, 3, 1), 30.50_eur, false}},
                                false},
                    RenewalCase{"OnlyTheLastInvoiceCounts",
                                1,
                                k20Mar2005,
                                {{QDate(2005, 1, 1), QDate(2005, 4, 1), 30.50_eur, false},
                                 {QDate(2005, 2, 1), QDate(2005, 3, 1), 30.50_eur, false}},
                                {{QDate(2005, 1, 1), QDate(2005, 4, 1), 30.50_eur, false},
                                 {QDate(2005, 2, 1), QDate(2005, 4, 1), 55_eur, false}},
                                false}),
    [](const testing::TestParamInfo<RenewalCase>& info) { return info.param.label; });

// The empty fields must be stored as null and not as midnight or a zero date. The checks do not
// depend on the day, so the clock is not set.
TEST_F(RenewalFixture, NewInvoiceLeavesTimesAndPaymentEmpty) {
  const int ida = addSubscriber({{"nombre", "Ana"}});
  openForm().RenovarAbonoClick();
  const QList<int> invoices = ids("datos/TbFacturas.db");
  // Must hold before the next line takes element 0.
  ASSERT_EQ(invoices.size(), 1);
  StoredRow row("datos/TbFacturas.db", "id", invoices[0]);
  EXPECT_EQ(row.integer(QStringLiteral("idc")), ida);
  for (const char* field : {"horaE", "horaS", "fechaP"})
    EXPECT_TRUE(row.isNull(QLatin1String(field))) << field;
}

// An invoice always belongs to a subscriber: a new one is written first and gets the invoice;
// with no subscriber at all there is nothing to renew.
TEST_F(RenewalFixture, RenewalNeedsAStoredSubscriber) {
  // First half: the subscriber table is empty, and the click must not leave an invoice without an
  // owner.
  TForm1& f = openForm();
  control<QPushButton>("RenovarAbono")->click();
  EXPECT_EQ(count("datos/TbFacturas.db"), 0);

  // Second half: the new subscriber is left unposted on purpose, so the click itself has to store
  // it before the invoice can take its ida.
  f.TbAbonados->insert();
  f.TbAbonados->fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Nueva"));
  control<QPushButton>("RenovarAbono")->click();
  ASSERT_EQ(ids("datos/abonados.db").size(), 1);
  const int ida = ids("datos/abonados.db")[0];
  EXPECT_EQ(StoredRow("datos/abonados.db", "ida", ida).text(QStringLiteral("nombre")), "Nueva");
  EXPECT_EQ(invoicesOf(ida).size(), 1);
  // Together with the line above, this shows that the only invoice belongs to the new subscriber
  // and none was written under another idc.
  EXPECT_EQ(count("datos/TbFacturas.db"), 1);
}

// Each pass changes the period of the same subscriber and reads the row back without posting, so
// the selector itself must have written it. Text that matches no item, such as "Semanal", is
// stored as -1.
TEST_F(RenewalFixture, PeriodSelectorWritesAtOnceAndKeepsTheStatus) {
  const struct {
    int position;  // -1: typed text
    int fperiodo;
  } cases[] = {{2, 2}, {3, 3}, {-1, -1}, {0, 0}};
  // The two subscribers differ in estado, 2 and 1, so the status selector reveals which record the
  // window is showing. The first pick, 2, also differs from the stored period 1.
  const int ida = addSubscriber({{"estado", 2}, {"fperiodo", 1}});
  const int other = addSubscriber({{"estado", 1}, {"fperiodo", 0}});
  TForm1& f = openForm();
  ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), ida));
  for (const auto& c : cases) {
    if (c.position >= 0)
      pick("ComboBox2", c.position);
    else
      typeInto("ComboBox2", QStringLiteral("Semanal"));
    EXPECT_EQ(StoredRow("datos/abonados.db", "ida", ida).integer(QStringLiteral("fperiodo")),
              c.fperiodo);
    // Browse means the edit was posted and not left open for a later move to store.
    EXPECT_EQ(f.TbAbonados->state(), TableState::Browse);
    // Writing the period must not carry the status selector back to another value.
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentIndex(), 2);
    auto* periods = control<QComboBox>("ComboBox2");
    // Compared through the text shown, because typing in an editable box need not move its current
    // index; findText gives -1 for text that is not in the list.
    EXPECT_EQ(periods->findText(periods->currentText()), c.position);
    // Once the pick is written the selectors follow the record again.
    ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), other));
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentIndex(), 1);
    EXPECT_EQ(periods->currentIndex(), 0);
    // Back to the first subscriber, whose period the next pass changes.
    ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), ida));
  }
}

}  // namespace
