// The emission killed at random moments of its run, twice, then run to its end, round after
// round from the same files: every invoice row is whole, the files pass SQLite's own check, and
// the last run treats what the killed ones left as any run treats what it finds. The suite runs
// two rounds; ZUL_EMISSION_KILL_ROUNDS=200 runs the long version by hand.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include "billing/billing_fixture.h"
#include "data/table_fixture.h"

namespace {

constexpr int kSubscribers = 3000;

class EmissionKillTest : public BillingTest {
 protected:
  // Subscribers of every period code, half with a paid invoice that ends on 1 March, every tenth
  // with an unpaid one, every twentieth in "Baja".
  static void seed() {
    Table subscribers(QStringLiteral("datos/abonados.db"));
    Table invoices(QStringLiteral("datos/TbFacturas.db"));
    subscribers.open();
    invoices.open();
    subscribers.startTransaction();
    invoices.startTransaction();
    for (int i = 1; i <= kSubscribers; ++i) {
      subscribers.insert();
      subscribers.fieldByName(QStringLiteral("estado")).setAsInteger(i % 20 == 0 ? 3 : 0);
      subscribers.fieldByName(QStringLiteral("fperiodo")).setAsInteger(i % 4);
      subscribers.post();
      if (i % 2 == 0 || i % 10 == 5) {
        invoices.insert();
        invoices.fieldByName(QStringLiteral("idc")).setAsInteger(i);
        invoices.fieldByName(QStringLiteral("pagado")).setAsBoolean(i % 10 != 5);
        invoices.fieldByName(QStringLiteral("fechaE"))
            .setAsDateTime(dateToDateTime(QDate(2025, 2, 1)));
        invoices.fieldByName(QStringLiteral("fechaS"))
            .setAsDateTime(dateToDateTime(QDate(2025, 3, 1)));
        invoices.fieldByName(QStringLiteral("importe")).setAsMoney(30_eur);
        invoices.post();
      }
    }
    subscribers.commit();
    invoices.commit();
  }

  // Starts the emission of March 2025; killAfterMs < 0 lets it end. True when it was killed.
  bool runEmission(int killAfterMs) {
    QProcess runner;
    runner.start(QStringLiteral(ZUL_EMISSION_RUNNER), {workDir(), "3", "2025"});
    EXPECT_TRUE(runner.waitForReadyRead(10000));
    if (killAfterMs < 0) {
      EXPECT_TRUE(runner.waitForFinished(60000));
    } else if (!runner.waitForFinished(killAfterMs)) {
      runner.kill();
      runner.waitForFinished();
      return true;
    }
    EXPECT_EQ(runner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runner.exitCode(), 0) << runner.readAllStandardError().toStdString();
    return false;
  }

  // Both files whole, and every March invoice whole and as the subscriber's period says.
  void checkFiles() {
    for (const char* file : {"datos/abonados.db", "datos/TbFacturas.db"}) {
      RawFile raw(pathOf(QLatin1String(file)));
      EXPECT_EQ(raw.rows("PRAGMA integrity_check"), QStringLiteral("ok")) << file;
    }
    RawFile invoices(pathOf(QStringLiteral("datos/TbFacturas.db")));
    const QString attach =
        QStringLiteral("ATTACH '%1' AS s").arg(pathOf(QStringLiteral("datos/abonados.db")));
    invoices.exec(attach.toUtf8().constData());
    EXPECT_EQ(invoices.rows("SELECT COUNT(*) FROM TbFacturas f LEFT JOIN s.abonados a ON a.ida = "
                            "f.idc WHERE f.fechaE = '2025-03-01' AND NOT (f.pagado = 0 AND "
                            "f.importe = 300000 + 100000 * a.fperiodo AND f.fechaS = CASE "
                            "a.fperiodo WHEN 0 THEN '2025-04-01' WHEN 1 THEN '2025-05-01' WHEN 2 "
                            "THEN '2025-06-01' ELSE '2026-04-01' END)"),
              QStringLiteral("0"));
    EXPECT_EQ(invoices.rows("SELECT COUNT(*) FROM (SELECT idc FROM TbFacturas WHERE fechaE = "
                            "'2025-03-01' GROUP BY idc HAVING COUNT(*) > 1)"),
              QStringLiteral("0"));
  }

  void keepSeed() const {
    QDir().mkdir(pathOf(QStringLiteral("seed")));
    for (const char* file : {"abonados.db", "TbFacturas.db"})
      ASSERT_TRUE(QFile::copy(pathOf(QStringLiteral("datos/%1").arg(QLatin1String(file))),
                              pathOf(QStringLiteral("seed/%1").arg(QLatin1String(file)))));
  }
  void restoreSeed() const {
    for (const char* file : {"abonados.db", "TbFacturas.db"}) {
      const QString path = pathOf(QStringLiteral("datos/%1").arg(QLatin1String(file)));
      for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
      ASSERT_TRUE(QFile::copy(pathOf(QStringLiteral("seed/%1").arg(QLatin1String(file))), path));
    }
  }

  // A run to its end after the killed ones: whoever holds a March invoice was invoiced by a
  // killed run, has not paid it and is suspended now; everyone else in "Alta" and due got
  // exactly one; those with an unpaid invoice from before are suspended and got none.
  void checkLastRunGoesOn() {
    const QString invoicedBefore = query(
        "SELECT group_concat(ida) FROM (SELECT a.ida FROM s.abonados a JOIN TbFacturas f ON "
        "f.idc = a.ida AND f.fechaE = '2025-03-01' ORDER BY a.ida)");
    runEmission(-1);
    checkFiles();
    EXPECT_EQ(query("SELECT group_concat(ida) FROM (SELECT a.ida FROM s.abonados a JOIN "
                    "TbFacturas f ON f.idc = a.ida AND f.fechaE = '2025-03-01' WHERE a.estado = 2 "
                    "ORDER BY a.ida)"),
              invoicedBefore);
    EXPECT_EQ(query("SELECT COUNT(*) FROM s.abonados a WHERE a.estado = 0 AND NOT EXISTS (SELECT "
                    "1 FROM TbFacturas f WHERE f.idc = a.ida AND f.fechaE = '2025-03-01')"),
              QStringLiteral("0"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM s.abonados a WHERE a.ida % 10 = 5 AND (a.estado <> 2 OR "
                    "EXISTS (SELECT 1 FROM TbFacturas f WHERE f.idc = a.ida AND f.fechaE = "
                    "'2025-03-01'))"),
              QStringLiteral("0"));
    EXPECT_EQ(query("SELECT COUNT(*) FROM TbFacturas WHERE fechaE = '2025-03-01'"),
              QString::number(kSubscribers - kSubscribers / 20 - kSubscribers / 10));
  }

  QString query(const char* sql) {
    RawFile invoices(pathOf(QStringLiteral("datos/TbFacturas.db")));
    const QString attach =
        QStringLiteral("ATTACH '%1' AS s").arg(pathOf(QStringLiteral("datos/abonados.db")));
    invoices.exec(attach.toUtf8().constData());
    return invoices.rows(sql);
  }
};

TEST_F(EmissionKillTest, KilledRunsLeaveWholeRowsAndTheNextRunGoesOnFromThem) {
  writeZulIni(
      "[ZUL_g]\r\nImporteMensual=30\r\nImporteBimestral=40\r\nImporteTrimestral=50\r\n"
      "ImporteAnual=60\r\n");
  seed();
  keepSeed();
  const int rounds = qEnvironmentVariableIntValue("ZUL_EMISSION_KILL_ROUNDS");
  int killed = 0;
  for (int round = 0; round < (rounds > 0 ? rounds : 2); ++round) {
    SCOPED_TRACE(round);
    restoreSeed();
    // Two runs killed one after the other, each at a random moment of its first 300 ms.
    for (int kill = 0; kill < 2; ++kill) {
      killed += runEmission(QRandomGenerator::global()->bounded(0, 300)) ? 1 : 0;
      checkFiles();
    }
    checkLastRunGoesOn();
  }
  RecordProperty("killed", killed);
}

}  // namespace
