#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "engine_rows.h"

// What only a server has: connections that fail, settings that must not hold a password, and
// a creation that runs in one transaction.

namespace {

class PostgresEngineTest : public EngineTableTest {
 protected:
  void SetUp() override {
    EngineTableTest::SetUp();
    if (!useEngine(TestEngine::Postgres)) GTEST_SKIP() << kNoPgTestServer;
  }
};

struct ConnectionCase {
  const char* name;
  const char* connection;
  const char* inMessage;
  const char* notInMessage;  // what only the connection string holds
};

TEST_F(PostgresEngineTest, AServerThatCannotBeReachedIsNamedByItsHostAndNothingOpens) {
  for (const ConnectionCase& c : {
           ConnectionCase{"no server at the socket",
                          "host=/nonexistent/zul dbname=zul_base user=zul_caja", "/nonexistent/zul",
                          "zul_base"},
           ConnectionCase{"unknown host", "host=servidor.invalid dbname=zul_base connect_timeout=2",
                          "servidor.invalid", "zul_base"},
           ConnectionCase{"a password in the settings",
                          "host=/tmp dbname=zul_base password=secreto",
                          "no debe llevar la contraseña", "secreto"},
           ConnectionCase{"a password in a dbname that is a URI",
                          "dbname='postgresql://zul_caja:secreto@/zul?host=/tmp'",
                          "no debe llevar la contraseña", "secreto"},
           ConnectionCase{"a password in a dbname that is a URI's parameter",
                          "host=/tmp dbname='postgres:///zul?password=secreto'",
                          "no debe llevar la contraseña", "secreto"},
           ConnectionCase{"a password in a dbname that is a connection string",
                          "host=/tmp dbname='dbname=zul password=secreto'",
                          "no debe llevar la contraseña", "secreto"},
           ConnectionCase{"a dbname that is a connection string libpq cannot read",
                          "host=/tmp dbname='postgresql://zul_caja:secreto@[/zul'", "mal escrita",
                          "secreto"},
           ConnectionCase{"not a connection string", "host", "mal escrita", "host"},
       }) {
    SCOPED_TRACE(c.name);
    const EngineRegistration engine(
        {}, std::make_shared<PostgresEngine>(QString::fromLatin1(c.connection)));
    auto table = tableOf(tabonadosSchema());
    try {
      table->open();
      ADD_FAILURE() << "opened";
    } catch (const EngineError& e) {
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage))) << e.what();
      EXPECT_FALSE(e.message().contains(QString::fromUtf8(c.notInMessage))) << e.what();
      EXPECT_EQ(e.table(), "tabonados");
    }
    EXPECT_FALSE(table->isActive());
  }
}

TEST_F(PostgresEngineTest, SettingsWithoutAHostAreNamedAsTheLocalSocketNotAsLocalhost) {
  // A role no server of this machine lets in: libpq tries the default socket and fails there.
  const QByteArray host = qgetenv("PGHOST");
  qunsetenv("PGHOST");
  const EngineRegistration engine({}, std::make_shared<PostgresEngine>(QStringLiteral(
                                          "dbname=zul_base user=zul_rol_que_no_existe")));
  auto table = tableOf(tabonadosSchema());
  try {
    table->open();
    ADD_FAILURE() << "opened";
  } catch (const EngineError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("del socket local"))) << e.what();
    EXPECT_FALSE(e.message().contains(QStringLiteral("localhost"))) << e.what();
  }
  if (!host.isNull()) qputenv("PGHOST", host);
}

TEST_F(PostgresEngineTest, ACreationThatFailsLeavesNothingAndTheServerAnswersTheExistenceTest) {
  Table first("datos/precios.db");
  EXPECT_FALSE(first.fileExists());
  first.addFieldDef({"Tiempo", FieldType::Integer});
  // More characters than the server's varchar holds: its statement fails after others ran.
  first.addFieldDef({"Nota", FieldType::Text, 20'000'000});
  EXPECT_THROW(first.createTable(), EngineError);
  EXPECT_FALSE(first.fileExists());

  auto created = openTable(preciosSchema());
  Table other("datos/precios.db");
  EXPECT_TRUE(other.fileExists());
  EXPECT_THROW(other.createTable(), EngineError);
  // Nothing of the refused creation reached the table.
  EXPECT_EQ(created->recordCount(), 0);
  created->insert();
  created->fieldByName("Tiempo").setAsInteger(60);
  created->fieldByName("Precio").setAsMoney(12'5000);
  created->post();
  other.open();
  EXPECT_EQ(other.fieldByName("Precio").asMoney(), 12'5000);
}

// The message of the operation's engine error; empty when it went through.
QString failureOf(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const EngineError& e) {
    return e.message();
  }
  return {};
}

// A desk whose server session ends (the server restarted, or an administrator ended it): the
// operation that meets it says so, and the next one connects anew and reads the record again; an
// edit that was pending is dropped with a message, and nothing is written twice.
TEST_F(PostgresEngineTest, AfterALostSessionTheNextOperationConnectsAnewAndReadsTheRecordAgain) {
  const PgSchemas schemas = m_server->freshSchemas();
  const QString desk = m_server->connection(QLatin1String(kPgDeskRole), schemas.desk);
  const QString name =
      QStringLiteral("zul_reconexion_%1_%2").arg(QCoreApplication::applicationPid()).arg(rand());
  registerEngine({}, std::make_shared<PostgresEngine>(desk + " application_name=" + name));
  registerEngine(QStringLiteral("OtroPuesto"), std::make_shared<PostgresEngine>(desk));
  auto table = openTable(abonadosSchema());
  table->insert();
  table->fieldByName("nombre").setAsString("Zoe");
  table->post();
  table->insert();
  table->fieldByName("nombre").setAsString("Ana");
  table->post();
  table->first();
  auto types = openTable(tabonadosSchema());  // another table of the same window
  auto vehicles = vehiclesOf(*table);         // a detail, which moves with its master
  Table other(QStringLiteral("datos/abonados.db"));
  other.setEngineContext(QStringLiteral("OtroPuesto"));
  other.open();
  const auto otherDeskWrites = [&](const char* nombre) {
    other.fieldByName("nombre").setAsString(nombre);
    other.post();
  };
  const auto endTheDesksSessions = [&] {
    QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    admin.setConnectOptions(desk);
    ASSERT_TRUE(admin.open());
    QSqlQuery end(admin);
    ASSERT_TRUE(end.exec(QStringLiteral("SELECT count(pg_terminate_backend(pid, 5000)) FROM "
                                        "pg_stat_activity WHERE application_name = '%1'")
                             .arg(name)));
    ASSERT_TRUE(end.next());
    EXPECT_EQ(end.value(0).toInt(), 3);
    end = QSqlQuery();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
  };
  const QString lost = QStringLiteral("Se ha perdido la conexión");

  otherDeskWrites("Beatriz");
  endTheDesksSessions();
  EXPECT_TRUE(failureOf([&] { table->first(); }).contains(lost));
  EXPECT_EQ(failureOf([&] { table->first(); }), QString());
  EXPECT_EQ(table->fieldByName("nombre").asString(), "Beatriz");
  // The detail follows its master to the next subscriber and back.
  EXPECT_EQ(failureOf([&] {
              table->next();
              table->prior();
            }),
            QString());
  // The window's other tables lost their sessions too: told, they connect anew without failing.
  EXPECT_EQ(failureOf([&] { types->first(); }), QString());

  table->fieldByName("nombre").setAsString("Pendiente");
  otherDeskWrites("Carmen");
  endTheDesksSessions();
  EXPECT_TRUE(failureOf([&] { table->post(); }).contains(lost));
  EXPECT_EQ(table->state(), TableState::Edit);
  EXPECT_TRUE(failureOf([&] { table->post(); }).contains(QStringLiteral("se ha descartado")));
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(table->fieldByName("nombre").asString(), "Carmen");

  table->fieldByName("nombre").setAsString("Dolores");
  table->post();
  other.refresh();
  EXPECT_EQ(other.fieldByName("nombre").asString(), "Dolores");
  EXPECT_EQ(other.recordCount(), 2);
  registerEngine(QStringLiteral("OtroPuesto"), nullptr);
}

}  // namespace
