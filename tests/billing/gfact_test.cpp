// The monthly invoice emission window: the lists, the message, the run over the subscribers.
#include <sys/stat.h>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "billing/billing_fixture.h"
#include "billing/emission.h"
#include "billing/zulg_gfact.h"

namespace {

const QString kBadMonth = QStringLiteral("El Mes y/o Año seleccionados no son correctos");

class EmissionTest : public BillingWindowTest<TgFact> {
 protected:
  // The amounts are written before a test opens the window, because the window is expected to hold
  // them in PeriodAmounts as soon as it is open.
  void SetUp() override {
    BillingWindowTest::SetUp();
    writePeriodAmounts();
  }
  // Picks month (1-12) and year in the lists; 0 leaves a list without selection.
  void pick(int month, int year) {
    // List positions start at 0: March, 3, selects index 2, and a month of 0 becomes -1, which
    // clears the selection.
    part<QComboBox>("ComboBox1")->setCurrentIndex(month - 1);
    // The year needs its own test for 0, since 0 - 2002 is no list position. 2025 selects index
    // 23.
    part<QComboBox>("ComboBox2")->setCurrentIndex(year == 0 ? -1 : year - 2002);
  }
  // Builds the window, picks and runs.
  void run(int month, int year) {
    openWindow();
    pick(month, year);
    // The click returns when the run is over, so callers can check the files on the next line.
    part<QPushButton>("BitBtn1")->click();
  }
  // Reads the status from the stored file and not from the window's tables, so it shows what the
  // run really wrote.
  static int estadoOf(int ida) {
    return StoredRow(QStringLiteral("datos/abonados.db"), QStringLiteral("ida"), ida)
        .integer(QStringLiteral("estado"));
  }
};

// Both lists start without a selection, so pressing the button at once leads to the bad-month
// message and not to an emission for some default month.
TEST_F(EmissionTest, OpensWithTheCriteriaAndBothListsUnselected) {
  TgFact& w = openWindow();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ZUL-ges"));
  EXPECT_EQ(part<QPlainTextEdit>("Memo1")->toPlainText().split(u'\n'), emissionCriteria());
  EXPECT_EQ(part<QComboBox>("ComboBox1")->currentIndex(), -1);
  EXPECT_EQ(part<QComboBox>("ComboBox2")->currentIndex(), -1);
  // The clock says 2025: the years go on to 2026.
  EXPECT_EQ(part<QComboBox>("ComboBox2")->itemText(part<QComboBox>("ComboBox2")->count() - 1),
            QStringLiteral("2026"));
  EXPECT_EQ(part<QPushButton>("BitBtn1")->text(), QStringLiteral("&Comenzar emisión de facturas"));
  EXPECT_TRUE(part<QProgressBar>("ProgressBar1")->isHidden());
  EXPECT_EQ(w.PeriodAmounts, (PeriodAmountTable{305000, 550000, 857500, 3000000}));
}

struct Pick {
  const char* name;
  int month;
  int year;
};

class MissingPickTest : public EmissionTest, public testing::WithParamInterface<Pick> {};

// Ana is in status 0 and has no invoice, so she would be due in a valid month. Her empty invoice
// list therefore shows that the run never started, and the window stays open with its lists in
// view for another try.
TEST_P(MissingPickTest, ShowsTheMessageAndIssuesNothing) {
  const int ida = addSubscriber({{"nombre", "Ana"}});
  openWindow().show();
  pick(GetParam().month, GetParam().year);
  part<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(answers().messages(), QStringList{kBadMonth});
  EXPECT_TRUE(invoicesOf(ida).isEmpty());
  EXPECT_TRUE(m_window->isVisible());
  EXPECT_FALSE(part<QComboBox>("ComboBox1")->isHidden());
  EXPECT_TRUE(part<QProgressBar>("ProgressBar1")->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingPickTest,
                         testing::Values(Pick{"YearOnly", 0, 2025}, Pick{"MonthOnly", 3, 0},
                                         Pick{"Neither", 0, 0}),
                         [](const auto& info) { return testName(info.param.name); });

// One subscriber's situation before a run in 2025 and what the run must leave: the invoices it
// adds after those in "before", and the status in estadoAfter.
struct RunCase {
  const char* name;
  int estado;
  int fperiodo;
  int month;
  QList<Invoice> before;
  QList<Invoice> added;
  int estadoAfter;
};

class RunTest : public EmissionTest, public testing::WithParamInterface<RunCase> {};

TEST_P(RunTest, IssuesTheNextInvoiceOrSuspendsTheSubscriber) {
  const RunCase& c = GetParam();
  // A control record that must come through untouched. It is in status 3 with an unpaid invoice,
  // so a run that looked at invoices before status would wrongly move it to 2.
  const int other = addSubscriber({{"nombre", "Otro"}, {"estado", 3}});
  addInvoice(other, QDate(2025, 1, 1), QDate(2025, 2, 1), 30.50_eur, false);
  const int ida =
      addSubscriber({{"nombre", "Ana"}, {"estado", c.estado}, {"fperiodo", c.fperiodo}});
  for (const Invoice& i : c.before) addInvoice(ida, i.fechaE, i.fechaS, i.importe, i.pagado);

  run(c.month, 2025);

  // The comparison is ordered: the old invoices must still be there unchanged, followed by the new
  // one if the case expects one.
  EXPECT_EQ(invoicesOf(ida), c.before + c.added);
  EXPECT_EQ(estadoOf(ida), c.estadoAfter);
  EXPECT_EQ(invoicesOf(other).size(), 1);
  EXPECT_EQ(estadoOf(other), 3);
  // A normal run shows no message. It closes the window with Accepted, which tells it apart from a
  // run refused for a bad month.
  EXPECT_TRUE(answers().shown().isEmpty());
  EXPECT_FALSE(m_window->isVisible());
  EXPECT_EQ(m_window->result(), QDialog::Accepted);
}

// Paid and ending exactly on 1 March, the latest end that still counts as due for March. The cases
// with status 1, 2 and 3 reuse it, so there the status alone keeps the invoice from being issued.
const QList<Invoice> kPaidToMarch1{{QDate(2025, 2, 1), QDate(2025, 3, 1), 30.50_eur, true}};
const Invoice kMarch{QDate(2025, 3, 1), QDate(2025, 4, 1), 30.50_eur, false};

// The cases follow the order of the decision. A status other than 0 leaves the subscriber alone;
// one unpaid invoice, even an older one behind a paid latest, suspends with status 2 and adds
// nothing; otherwise the latest end decides. An end on 2 March is later than 1 March, so nothing
// is issued and the status stays 0. Code 9 still gets an invoice, of amount 0 and ending on 16
// March.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTest,
    testing::Values(RunCase{"NoInvoices", 0, 0, 3, {}, {kMarch}, 0},
                    RunCase{"PaidEndingOnTheFirst", 0, 0, 3, kPaidToMarch1, {kMarch}, 0},
                    RunCase{"PaidEndingOnTheSecond",
                            0,
                            0,
                            3,
                            {{QDate(2025, 2, 2), QDate(2025, 3, 2), 30.50_eur, true}},
                            {},
                            0},
                    RunCase{"LatestUnpaid",
                            0,
                            0,
                            3,
                            {{QDate(2025, 2, 1), QDate(2025, 3, 1), 30.50_eur, false}},
                            {},
                            2},
                    RunCase{"OlderUnpaidLatestPaid",
                            0,
                            0,
                            3,
                            {{QDate(2025, 1, 1), QDate(2025, 2, 1), 30.50_eur, false},
                             {QDate(2025, 2, 1), QDate(2025, 3, 1), 30.50_eur, true}},
                            {},
                            2},
                    RunCase{"Sancionado", 1, 0, 3, kPaidToMarch1, {}, 1},
                    RunCase{"BajaImpagado", 2, 0, 3, kPaidToMarch1, {}, 2},
                    RunCase{"Baja", 3, 0, 3, kPaidToMarch1, {}, 3},
                    RunCase{"Annual",
                            0,
                            3,
                            3,
                            kPaidToMarch1,
                            {{QDate(2025, 3, 1), QDate(2026, 4, 1), 300_eur, false}},
                            0},
                    RunCase{"DecemberMonthly",
                            0,
                            0,
                            12,
                            {},
                            {{QDate(2025, 12, 1), QDate(2026, 1, 1), 30.50_eur, false}},
                            0},
                    RunCase{"PeriodCodeOutsideTheList",
                            0,
                            9,
                            3,
                            {},
                            {{QDate(2025, 3, 1), QDate(2025, 3, 16), 0, false}},
                            0}),
    [](const auto& info) { return testName(info.param.name); });

// The first run issues March invoices that nobody pays. The second run finds them unpaid, so it
// suspends both subscribers and adds no second invoice. The period makes no difference: Luis's
// quarterly invoice counts as unpaid just as Ana's monthly one does.
TEST_F(EmissionTest, TheSameMonthTwiceSuspendsEveryoneTheFirstRunInvoiced) {
  const int ana = addSubscriber({{"nombre", "Ana"}});
  const int luis = addSubscriber({{"nombre", "Luis"}, {"fperiodo", 2}});
  run(3, 2025);
  run(3, 2025);
  EXPECT_EQ(invoicesOf(ana), (QList<Invoice>{kMarch}));
  EXPECT_EQ(invoicesOf(luis).size(), 1);
  EXPECT_EQ(estadoOf(ana), 2);
  EXPECT_EQ(estadoOf(luis), 2);
}

// With no subscribers there is nothing to step through, yet the run must still end as usual: the
// window closes and no invoice row appears.
TEST_F(EmissionTest, WithNoSubscribersTheBarsMaximumIsZeroAndTheWindowCloses) {
  openWindow().show();
  pick(3, 2025);
  part<QPushButton>("BitBtn1")->click();
  EXPECT_EQ(part<QProgressBar>("ProgressBar1")->maximum(), 0);
  EXPECT_FALSE(m_window->isVisible());
  EXPECT_EQ(count(QStringLiteral("datos/TbFacturas.db")), 0);
}

TEST_F(EmissionTest, TheWindowRepaintsAndRefusesToCloseWhileTheRunGoesOn) {
  for (int i = 0; i < 3; ++i) addSubscriber({{"nombre", "Ana"}});
  openWindow().show();
  pick(3, 2025);
  // Starts at a value the bar cannot show here, so a timer that never fired fails the check below
  // and is not mistaken for a bar at 0.
  int seenValue = -1;
  bool closeRefused = false;
  // Queued before the run: it can only run if the run lets events through.
  QTimer::singleShot(0, m_window.get(), [&] {
    seenValue = part<QProgressBar>("ProgressBar1")->value();
    // close() returns false when the window rejects the close event. The visibility check adds
    // that the window was not hidden by some other way.
    closeRefused = !m_window->close() && m_window->isVisible();
  });
  part<QPushButton>("BitBtn1")->click();
  // At least 1 means the events were let through after the run had begun to count subscribers, not
  // before its first one.
  EXPECT_GE(seenValue, 1);
  EXPECT_TRUE(closeRefused);
  // The refused close must not cut the run short: all three subscribers have their invoice and the
  // window still ends with Accepted.
  EXPECT_EQ(count(QStringLiteral("datos/TbFacturas.db")), 3);
  EXPECT_EQ(m_window->result(), QDialog::Accepted);
}

// A table file that no program may write, whoever runs the test: the engine treats a file whose
// header asks for a newer writer as read-only.
void makeReadOnly(const QString& path) {
  // Byte 18 of an SQLite header is the write version and byte 19 the read version. Values above 2
  // in byte 18 make the file read-only, and since byte 19 stays as it was the tables can still be
  // read. A failed ASSERT here leaves this helper but not the test that called it.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.seek(18));
  ASSERT_EQ(file.write("\x03", 1), 1);
}

struct ReadOnlyCase {
  const char* name;
  const char* file;
};

class ReadOnlyTest : public EmissionTest, public testing::WithParamInterface<ReadOnlyCase> {};

// Runs once with each file read-only. Rows are handled one at a time, without a transaction around
// the whole run, so the write made before the failure must still be in the file afterwards.
TEST_P(ReadOnlyTest, TheTablesMessageEndsTheRunAndWhatCameBeforeStays) {
  // Ana has an unpaid invoice (a status write), Luis is due (an invoice write), Eva comes last;
  // the write to the read-only file comes second.
  const bool invoicesReadOnly = QLatin1String(GetParam().file) == QLatin1String("TbFacturas");
  int ana = 0;
  int luis = 0;
  const auto addAna = [&] {
    ana = addSubscriber({{"nombre", "Ana"}});
    addInvoice(ana, QDate(2025, 2, 1), QDate(2025, 3, 1), 30.50_eur, false);
  };
  const auto addLuis = [&] { luis = addSubscriber({{"nombre", "Luis"}}); };
  // The order of insertion is the order of the run, so it decides which write meets the read-only
  // file. With the invoices read-only Ana's status goes first and succeeds, then Luis's invoice
  // fails; with the subscribers read-only the two change places.
  if (invoicesReadOnly) {
    addAna();
    addLuis();
  } else {
    addLuis();
    addAna();
  }
  const int eva = addSubscriber({{"nombre", "Eva"}});
  // This must follow the inserts above, which write to the same files.
  makeReadOnly(pathOf(QStringLiteral("datos/%1.db").arg(QLatin1String(GetParam().file))));
  openWindow().show();
  pick(3, 2025);
  const QString table = QLatin1String(GetParam().file);
  try {
    // Called directly and not through the button, so the EngineError goes straight to the catch
    // below without crossing Qt's signal delivery, which does not support exceptions.
    m_window->BitBtn1Click();
    ADD_FAILURE() << "the run did not fail";
  } catch (const EngineError& e) {
    EXPECT_EQ(
        e.message(),
        QStringLiteral("El archivo datos/%1.db de la tabla %1 es de solo lectura.").arg(table));
  }
  if (invoicesReadOnly) {
    EXPECT_EQ(estadoOf(ana), 2);  // written before the failure
    EXPECT_TRUE(invoicesOf(luis).isEmpty());
  } else {
    EXPECT_EQ(invoicesOf(luis), (QList<Invoice>{kMarch}));  // written before the failure
    EXPECT_EQ(estadoOf(ana), 0);
  }
  EXPECT_TRUE(invoicesOf(eva).isEmpty());  // never reached
  EXPECT_TRUE(m_window->isVisible());
  // The window refuses to close while a run goes on. A failed run must lift that refusal too, or
  // the user could not leave the window.
  m_window->close();
  EXPECT_FALSE(m_window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyTest,
                         testing::Values(ReadOnlyCase{"Invoices", "TbFacturas"},
                                         ReadOnlyCase{"Subscribers", "abonados"}),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
