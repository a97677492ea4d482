// "Cobrar" whole or not at all: when the sale or the access record cannot be written, neither
// stays and the desk says so; on the files and on the PostgreSQL server.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRandomGenerator>
#include <functional>

#include "cash/closing.h"
#include "data/engine.h"
#include "data/postgres_engine.h"
#include "desk_fixture.h"
#include "support/pg_server.h"
#include "tickets/accesslog.h"
#include "tickets/digitnum.h"
#include "tickets/tickets.h"

namespace {

const QString kNotCharged = QStringLiteral(
    "El ticket no se ha cobrado: no se ha registrado la venta y el vehículo no puede salir. "
    "Inténtelo de nuevo.");

class ChargeTest : public TicketDeskTest {
 protected:
  // A ticket issued at 10:00 and searched at 10:45 (1.80 on the displays).
  int searchedTicket(TfTickets& desk) {
    addTariffStep(30, 1.00);
    addTariffStep(60, 1.80);
    testClock().set(QDate(2025, 3, 14), QTime(10, 0));
    desk.BitBtn1Click();
    const int number = accessRecords().last().idCard;
    testClock().set(QDate(2025, 3, 14), QTime(10, 45));
    control<QLineEdit>(desk, "Edit1")->setText(QString::number(number));
    desk.BitBtn1Click();
    return number;
  }
  // The charge that failed changed nothing, said so, and left the desk ready to try again.
  void expectNothingCharged(TfTickets& desk, int number) {
    ASSERT_EQ(answers().messages().size(), 1);
    EXPECT_TRUE(answers().messages().first().startsWith(kNotCharged))
        << answers().messages().first().toStdString();
    EXPECT_TRUE(sales().isEmpty());
    EXPECT_TRUE(journalRows().isEmpty()) << "no journal row without its sale";
    EXPECT_FALSE(accessRecords().last().puedeSalir) << "the car must not leave unpaid";
    EXPECT_EQ(control<QLineEdit>(desk, "Edit1")->text(), QString::number(number));
    EXPECT_EQ(control<DigitNum>(desk, "DigitNum1")->number(), 1);
    EXPECT_EQ(control<DigitNum>(desk, "DigitNum2")->number(), 80);
    EXPECT_FALSE(printed().contains("SALIDA")) << "no exit ticket for a charge not made";
    EXPECT_FALSE(desk.TbTickets.isActive());
  }
  // Once the cause is gone, "Cobrar" again charges the ticket once.
  void expectChargedOnRetry(TfTickets& desk) {
    answers().clear();
    desk.BitBtn2Click();
    EXPECT_EQ(answers().texts(), QStringList());
    ASSERT_EQ(sales().size(), 1);
    EXPECT_EQ(sales().first().importe, moneyFromDouble(1.80));
    EXPECT_TRUE(accessRecords().last().puedeSalir);
    const QList<JournalEntry> journal = journalRows();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal.first().kind, PaymentKind::Ticket);
    EXPECT_EQ(journal.first().amount, moneyFromDouble(1.80));
    EXPECT_EQ(journal.first().desk, QStringLiteral("1"));
    EXPECT_FALSE(journal.first().pending);
    EXPECT_EQ(journal.first().invoiceId, saleIds().first());
  }
  QList<int> saleIds() {
    Table sales(QStringLiteral("datos/TbFacturas.db"));
    sales.open();
    QList<int> ids;
    for (sales.first(); !sales.eof(); sales.next()) ids << sales.fieldByName("id").asInteger();
    return ids;
  }
};

// Each write refused in turn by another program on the files: holding the sales' or the access
// log's write lock past the busy wait, or refusing the access record's change outright.
struct FileFailure {
  const char* name;
  const char* file;
  const char* sql;
  const char* undo;  // what ends the refusal, run before the retry; empty: closing the program
};

const FileFailure kFileFailures[] = {
    {"sales_locked", "datos/TbFacturas.db", "BEGIN IMMEDIATE", ""},
    {"access_log_locked", "datos/accesos.db", "BEGIN IMMEDIATE", ""},
    {"access_record_refused", "datos/accesos.db",
     "CREATE TRIGGER refuse BEFORE UPDATE OF PuedeSalir ON accesos "
     "BEGIN SELECT RAISE(ABORT, 'rechazado'); END",
     "DROP TRIGGER refuse"},
    {"journal_locked", "datos/diario.db", "BEGIN IMMEDIATE", ""},
    {"journal_completion_refused", "datos/diario.db",
     "CREATE TRIGGER refuse BEFORE UPDATE OF pendiente ON diario "
     "BEGIN SELECT RAISE(ABORT, 'rechazado'); END",
     "DROP TRIGGER refuse"},
};

class FileChargeTest : public ChargeTest, public testing::WithParamInterface<FileFailure> {};

TEST_P(FileChargeTest, AFailureOfEitherWriteLeavesNeither) {
  const FileFailure& c = GetParam();
  TfTickets desk;
  const int number = searchedTicket(desk);
  {
    OtherProgram other(pathOf(QString::fromLatin1(c.file)));
    other.run(c.sql);
    desk.BitBtn2Click();
    expectNothingCharged(desk, number);
    if (*c.undo) other.run(c.undo);
  }
  expectChargedOnRetry(desk);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileChargeTest, testing::ValuesIn(kFileFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The desk's tables and its access log in two schemas of the test server, as an installation
// has them; the desk's own connections carry a name of their own, so that this test can cut
// them and no other test's.
class PgChargeTest : public ChargeTest {
 protected:
  void chooseEngines() override {
    m_server = pgTestServer();
    if (!m_server) GTEST_SKIP() << kNoPgTestServer;
    m_schemas = m_server->freshSchemas();
    m_deskName = QStringLiteral("zul_cobro_%1")
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    registerEngine({}, std::make_shared<PostgresEngine>(
                           m_server->connection(QLatin1String(kPgDeskRole), m_schemas.desk) +
                           QStringLiteral(" application_name=") + m_deskName));
    registerEngine(QString::fromLatin1(kAccessLogContext),
                   std::make_shared<PostgresEngine>(
                       m_server->connection(QLatin1String(kPgDeskRole), m_schemas.accessLog)));
  }
  void TearDown() override {
    registerEngine({}, nullptr);
    registerEngine(QString::fromLatin1(kAccessLogContext), nullptr);
    ChargeTest::TearDown();
  }
  // Runs statements on a connection of its own, in the access log's schema.
  void onServer(const QStringList& statements) {
    EXPECT_EQ(
        m_server->run(QLatin1String(kPgDeskRole), m_schemas.accessLog, statements).toStdString(),
        "");
  }

  std::optional<PgTestServer> m_server;
  PgSchemas m_schemas;
  QString m_deskName;
};

// The desk's tables and the access log share the desk's one session here: the lost connection
// shows as the access log opens for the charge, before anything is written.
TEST_F(PgChargeTest, AConnectionLostBetweenSearchAndChargeChargesNothing) {
  TfTickets desk;
  const int number = searchedTicket(desk);
  onServer({QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE application_name = '%1'")
                .arg(m_deskName)});
  try {
    desk.BitBtn2Click();
    ADD_FAILURE() << "the lost connection must be reported";
  } catch (const EngineError& lost) {
    EXPECT_TRUE(lost.message().startsWith(QStringLiteral("Se ha perdido la conexión")))
        << lost.message().toStdString();
  }
  EXPECT_TRUE(sales().isEmpty());
  EXPECT_TRUE(journalRows().isEmpty());
  EXPECT_FALSE(accessRecords().last().puedeSalir);
  EXPECT_EQ(control<QLineEdit>(desk, "Edit1")->text(), QString::number(number));
}

TEST_F(PgChargeTest, AnAccessRecordTheServerRefusesTakesTheSaleBack) {
  TfTickets desk;
  const int number = searchedTicket(desk);
  onServer({QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION 'rechazado'; END$$"),
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON accesos FOR EACH ROW "
                           "EXECUTE FUNCTION refuse()")});
  desk.BitBtn2Click();
  expectNothingCharged(desk, number);
  onServer({QStringLiteral("DROP TRIGGER refuse ON accesos")});
  expectChargedOnRetry(desk);
}

// The desk's tables and the access log in two schemas of one database share one server
// session: the backend killed between the writes, with every other backend of the desk so that
// no undo could run, leaves neither the sale nor its journal row.
TEST_F(PgChargeTest, TheBackendKilledBetweenTheWritesLeavesNeither) {
  TfTickets desk;
  const int number = searchedTicket(desk);
  onServer({QStringLiteral("CREATE FUNCTION cut() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                           "PERFORM pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                           "application_name = '%1' AND pid <> pg_backend_pid(); "
                           "PERFORM pg_terminate_backend(pg_backend_pid()); "
                           "PERFORM pg_sleep(5); RETURN NEW; END$$")
                .arg(m_deskName),
            QStringLiteral("CREATE TRIGGER cut BEFORE UPDATE ON accesos FOR EACH ROW "
                           "EXECUTE FUNCTION cut()")});
  desk.BitBtn2Click();
  onServer({QStringLiteral("DROP TRIGGER cut ON accesos")});
  expectNothingCharged(desk, number);
}

}  // namespace

namespace {

// Two desks of one installation on the server, each named by its own Puesto: each closes its
// own payments, and a closing of one leaves the other's open.
TEST_F(PgChargeTest, TwoDesksOnOneServerEachCloseTheirOwnPayments) {
  {
    TfTickets first;
    searchedTicket(first);
    first.BitBtn2Click();
  }
  writeDeskIni("Puesto=2\r\n");
  {
    TfTickets second;
    testClock().set(QDate(2025, 3, 14), QTime(11, 0));
    second.BitBtn1Click();
    testClock().set(QDate(2025, 3, 14), QTime(11, 20));
    control<QLineEdit>(second, "Edit1")->setText(QString::number(accessRecords().last().idCard));
    second.BitBtn1Click();
    second.BitBtn2Click();
  }
  ASSERT_EQ(sales().size(), 2);
  const ClosingRecord one = openClosing(QStringLiteral("1"), QDate(2025, 3, 14), QTime(20, 0));
  const ClosingRecord two = openClosing(QStringLiteral("2"), QDate(2025, 3, 14), QTime(20, 0));
  EXPECT_EQ(one.tickets, 1);
  EXPECT_EQ(one.ticketsTotal, moneyFromDouble(1.80));
  EXPECT_EQ(two.tickets, 1);
  EXPECT_EQ(two.ticketsTotal, moneyFromDouble(1.00));

  Table closings{QString::fromLatin1(kClosingsFile)};
  closings.onBeforeOpen = applyClosingsCreationRule;
  closings.open();
  recordClosing(closings, one);
  EXPECT_TRUE(openClosing(QStringLiteral("1"), QDate(2025, 3, 14), QTime(20, 1)).isEmpty());
  EXPECT_EQ(openClosing(QStringLiteral("2"), QDate(2025, 3, 14), QTime(20, 1)).tickets, 1);
  EXPECT_THROW(recordClosing(closings, one), EngineError) << "the same rows cannot close twice";
}

}  // namespace
