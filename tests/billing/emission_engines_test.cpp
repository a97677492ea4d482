// The emission run on every engine, the files and a PostgreSQL server: a run stopped part-way is
// continued by the next one as if nothing had stopped it, and only a run after a finished one
// suspends the subscribers whose invoices it finds unpaid. On a server a group is one
// transaction: a commit the server refuses leaves nothing of it.
#include <gtest/gtest.h>

#include "billing/emission.h"
#include "data/engine_rows.h"

namespace {

const QDate kMarch(2025, 3, 1);
const PeriodAmountTable kAmounts{305000, 550000, 857500, 3000000};

class EmissionTablesTest : public EngineTableTest {
 protected:
  // Subscribers 1..7: every third owes February, the others have paid to 1 March; the seventh is
  // in "Baja".
  void seed() {
    auto subscribers = openTable(abonadosSchema());
    auto invoices = openTable(facturasSchema());
    for (int i = 1; i <= 7; ++i) {
      subscribers->insert();
      subscribers->fieldByName(QStringLiteral("estado")).setAsInteger(i == 7 ? 3 : 0);
      subscribers->fieldByName(QStringLiteral("fperiodo")).setAsInteger(i % 4);
      subscribers->post();
      invoices->insert();
      invoices->fieldByName(QStringLiteral("idc")).setAsInteger(i);
      invoices->fieldByName(QStringLiteral("pagado")).setAsBoolean(i % 3 != 0);
      invoices->fieldByName(QStringLiteral("fechaE"))
          .setAsDateTime(dateToDateTime(QDate(2025, 2, 1)));
      invoices->fieldByName(QStringLiteral("fechaS")).setAsDateTime(dateToDateTime(kMarch));
      invoices->post();
    }
  }

  // Runs March; stopAfter >= 0 ends the run by a failure after that many subscribers.
  static void runMarch(int stopAfter = -1) {
    MonthlyEmission emission;
    emission.run(kMarch, kAmounts, [stopAfter](int done) {
      if (done == stopAfter)
        throw EngineError(QStringLiteral("parada"), QStringLiteral("abonados"));
    });
  }

  // Each subscriber's status and how many invoices start in March, "ida:estado:count".
  QStringList outcome() {
    auto subscribers = openTable(abonadosSchema());
    auto invoices = openTable(facturasSchema());
    QStringList rows;
    for (subscribers->first(); !subscribers->eof(); subscribers->next()) {
      const int ida = subscribers->fieldByName(QStringLiteral("ida")).asInteger();
      invoices->setFilter(QStringLiteral("[idc] = '%1' AND [fechaE] = '01/03/2025'").arg(ida));
      invoices->setFiltered(true);
      rows << QStringLiteral("%1:%2:%3")
                  .arg(ida)
                  .arg(subscribers->fieldByName(QStringLiteral("estado")).asInteger())
                  .arg(invoices->recordCount());
    }
    return rows;
  }
};

const QStringList kUntouched{"1:0:0", "2:0:0", "3:0:0", "4:0:0", "5:0:0", "6:0:0", "7:3:0"};

class EmissionEnginesTest : public EmissionTablesTest,
                            public testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override {
    EmissionTablesTest::SetUp();
    if (!useEngine(GetParam())) GTEST_SKIP() << kNoPgTestServer;
    seed();
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, EmissionEnginesTest, testing::ValuesIn(kEngines), engineRowName);

const QStringList kUninterrupted{"1:0:1", "2:0:1", "3:2:0", "4:0:1", "5:0:1", "6:2:0", "7:3:0"};

TEST_P(EmissionEnginesTest, ARunStoppedPartWayIsContinuedAsIfNothingHadStoppedIt) {
  EXPECT_THROW(runMarch(4), EngineError);
  EXPECT_EQ(outcome(),
            (QStringList{"1:0:1", "2:0:1", "3:2:0", "4:0:1", "5:0:0", "6:0:0", "7:3:0"}));
  runMarch();
  EXPECT_EQ(outcome(), kUninterrupted);
}

TEST_P(EmissionEnginesTest, ARunAfterAFinishedOneSuspendsWhoeverItFindsUnpaid) {
  runMarch();
  EXPECT_EQ(outcome(), kUninterrupted);
  runMarch();
  EXPECT_EQ(outcome(),
            (QStringList{"1:2:1", "2:2:1", "3:2:0", "4:2:1", "5:2:1", "6:2:0", "7:3:0"}));
}

class EmissionServerTest : public EmissionTablesTest {
 protected:
  void SetUp() override {
    EmissionTablesTest::SetUp();
    if (!useEngine(TestEngine::Postgres)) GTEST_SKIP() << kNoPgTestServer;
    seed();
  }
  void onServer(const QStringList& statements) {
    EXPECT_EQ(m_server->run(QLatin1String(kPgDeskRole), m_schemas.desk, statements).toStdString(),
              "");
  }
};

// The server checks the new invoice of subscriber 5 only at the commit, after the group's
// suspensions and the other invoices were written: the commit fails, and none of them stays.
TEST_F(EmissionServerTest, AGroupWhoseCommitTheServerRefusesLeavesNothing) {
  onServer({QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$ BEGIN RAISE EXCEPTION 'sin espacio'; END $$"),
            QStringLiteral("CREATE CONSTRAINT TRIGGER refuse AFTER INSERT ON \"TbFacturas\" "
                           "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (NEW.idc = 5) "
                           "EXECUTE FUNCTION refuse()")});
  EXPECT_THROW(runMarch(), EngineError);
  EXPECT_EQ(outcome(), kUntouched);
  onServer({QStringLiteral("DROP TRIGGER refuse ON \"TbFacturas\"")});
  runMarch();
  EXPECT_EQ(outcome(), kUninterrupted);
}

}  // namespace
