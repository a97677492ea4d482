// The emission run without its window: a run stopped part-way is continued by the next run of the
// month, and every state a stop can leave between the commits of a group is completed as one
// uninterrupted run would have completed it.
#include "billing/billing_fixture.h"
#include "billing/emission.h"
#include "config/zul_ini.h"
#include "data/table_fixture.h"

namespace {

const QDate kMarch(2025, 3, 1);

class EmissionRunTest : public BillingTest {
 protected:
  void SetUp() override {
    BillingTest::SetUp();
    writePeriodAmounts();
    // Ana and Eva are due, Luis owes February, Pepe has paid to 2 March, Rosa is in "Baja".
    ana = addSubscriber({{"nombre", "Ana"}});
    addInvoice(ana, QDate(2025, 2, 1), kMarch, 30.50_eur, true);
    luis = addSubscriber({{"nombre", "Luis"}});
    addInvoice(luis, QDate(2025, 2, 1), kMarch, 30.50_eur, false);
    addSubscriber({{"nombre", "Rosa"}, {"estado", 3}});
    pepe = addSubscriber({{"nombre", "Pepe"}});
    addInvoice(pepe, QDate(2025, 2, 2), QDate(2025, 3, 2), 30.50_eur, true);
    eva = addSubscriber({{"nombre", "Eva"}, {"fperiodo", 2}});
  }

  // Runs March; stopAfter >= 0 ends the run by a failure after that many subscribers.
  static void runMarch(int stopAfter = -1) {
    MonthlyEmission emission;
    emission.run(kMarch, ZulIni().periodAmounts(), [stopAfter](int done) {
      if (done == stopAfter)
        throw EngineError(QStringLiteral("parada"), QStringLiteral("abonados"));
    });
  }

  // Every subscriber's status and invoices, as a run leaves them.
  static QStringList outcome() {
    QStringList rows;
    for (int ida : ids(QStringLiteral("datos/abonados.db"))) {
      QStringList invoices;
      for (const Invoice& i : invoicesOf(ida))
        invoices << QStringLiteral("%1-%2 %3 %4")
                        .arg(i.fechaE.toString(Qt::ISODate), i.fechaS.toString(Qt::ISODate))
                        .arg(i.importe)
                        .arg(i.pagado);
      rows << QStringLiteral("%1 estado %2: %3")
                  .arg(ida)
                  .arg(StoredRow(QStringLiteral("datos/abonados.db"), QStringLiteral("ida"), ida)
                           .integer(QStringLiteral("estado")))
                  .arg(invoices.join(QStringLiteral(", ")));
    }
    return rows;
  }

  void exec(const char* file, const QString& sql) const {
    RawFile raw(pathOf(QStringLiteral("datos/%1.db").arg(QLatin1String(file))));
    raw.exec(sql.toUtf8().constData());
  }

  int ana = 0, luis = 0, pepe = 0, eva = 0;
};

TEST_F(EmissionRunTest, AFinishedRunIsRecordedWithTheLastSubscriberAndTheInvoiceNumberBefore) {
  const int lastBefore = ids(QStringLiteral("datos/TbFacturas.db")).last();
  runMarch();
  RawFile record(pathOf(QStringLiteral("datos/emisiones.db")));
  EXPECT_EQ(record.rows("SELECT anio, mes, ultimoAbonado, ultimaFacturaPrevia, terminada FROM "
                        "emisiones"),
            QStringLiteral("2025|3|%1|%2|1").arg(eva).arg(lastBefore));
  EXPECT_EQ(invoicesOf(ana).size(), 2);
  EXPECT_EQ(invoicesOf(eva).size(), 1);
}

TEST_F(EmissionRunTest, ARunStoppedPartWayIsContinuedAndSuspendsNoPayingSubscriber) {
  runMarch();
  const QStringList uninterrupted = outcome();
  exec("abonados", QStringLiteral("UPDATE abonados SET estado = 0 WHERE ida = %1").arg(luis));
  exec("TbFacturas", QStringLiteral("DELETE FROM TbFacturas WHERE fechaE = '2025-03-01'"));
  exec("emisiones", QStringLiteral("DELETE FROM emisiones"));

  // Stopped after Ana, Luis and Rosa: what they got is kept and recorded.
  EXPECT_THROW(runMarch(3), EngineError);
  EXPECT_EQ(invoicesOf(ana).size(), 2);
  EXPECT_TRUE(invoicesOf(eva).isEmpty());
  runMarch();
  EXPECT_EQ(outcome(), uninterrupted);
}

// What a stop between the commits of a group can leave, each completed by the next run: the
// subscribers are committed first, then the invoices, then the record of how far the run went.
struct HalfState {
  const char* name;
  bool suspensionsCommitted;
  bool invoicesCommitted;
};

class HalfStateTest : public EmissionRunTest, public testing::WithParamInterface<HalfState> {};

TEST_P(HalfStateTest, TheNextRunCompletesItAsOneUninterruptedRun) {
  runMarch();
  const QStringList uninterrupted = outcome();
  // The record as the group's commits found it: the run began, no group recorded.
  exec("emisiones", QStringLiteral("UPDATE emisiones SET ultimoAbonado = 0, terminada = 0"));
  if (!GetParam().suspensionsCommitted)
    exec("abonados", QStringLiteral("UPDATE abonados SET estado = 0 WHERE ida = %1").arg(luis));
  if (!GetParam().invoicesCommitted)
    exec("TbFacturas", QStringLiteral("DELETE FROM TbFacturas WHERE fechaE = '2025-03-01'"));
  runMarch();
  EXPECT_EQ(outcome(), uninterrupted);
}

INSTANTIATE_TEST_SUITE_P(Stops, HalfStateTest,
                         testing::Values(HalfState{"BeforeAnyCommit", false, false},
                                         HalfState{"AfterTheSubscribers", true, false},
                                         HalfState{"BeforeTheRecord", true, true}),
                         [](const auto& info) { return testName(info.param.name); });

TEST_F(EmissionRunTest, OnlyARunAfterAFinishedOneMeetsTheSameMonthRule) {
  runMarch();
  EXPECT_EQ(StoredRow(QStringLiteral("datos/abonados.db"), QStringLiteral("ida"), ana)
                .integer(QStringLiteral("estado")),
            0);
  runMarch();  // the invoices of the first run are unpaid now
  for (int ida : {ana, luis, eva})
    EXPECT_EQ(StoredRow(QStringLiteral("datos/abonados.db"), QStringLiteral("ida"), ida)
                  .integer(QStringLiteral("estado")),
              2)
        << ida;
  EXPECT_EQ(invoicesOf(ana).size(), 2);
}

// An invoice the subscriber file issued on the month's first day before the run is no invoice of
// the run: its subscriber is suspended even when the run is continued.
TEST_F(EmissionRunTest, AnUnpaidInvoiceFromBeforeTheRunSuspendsWhenTheRunIsContinued) {
  addInvoice(eva, kMarch, QDate(2025, 6, 1), 85.75_eur, false);
  EXPECT_THROW(runMarch(1), EngineError);
  runMarch();
  EXPECT_EQ(StoredRow(QStringLiteral("datos/abonados.db"), QStringLiteral("ida"), eva)
                .integer(QStringLiteral("estado")),
            2);
  EXPECT_EQ(invoicesOf(eva).size(), 1);
}

TEST(EmissionRecordTest, AnInvoiceIsTheRunsWhenNumberedAfterItsStartAndOnTheMonthsFirstDay) {
  const EmissionRecord record = newEmissionRecord(kMarch, 40);
  EXPECT_EQ(record, (EmissionRecord{2025, 3, 0, 40, false}));
  EXPECT_TRUE(isIssuedByTheRun(record, 41, dateToDateTime(kMarch)));
  EXPECT_FALSE(isIssuedByTheRun(record, 40, dateToDateTime(kMarch)));
  EXPECT_FALSE(isIssuedByTheRun(record, 41, dateToDateTime(QDate(2025, 3, 2))));
  EXPECT_FALSE(isIssuedByTheRun(record, 41, dateToDateTime(QDate(2025, 4, 1))));
}

}  // namespace
