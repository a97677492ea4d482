#include <gtest/gtest.h>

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
                          "host=/tmp dbname=zul_base password=secreto", "contraseña", "secreto"},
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

}  // namespace
