// The tests' PostgreSQL server lets in the installation's two roles on its database and no one
// else, so that a test that passes there did not pass by being the superuser.
#include <QSqlDatabase>
#include <QSqlError>

#include "support/pg_server.h"
#include "support/rules_test.h"

namespace {

// One login attempt and whether the server should accept it.
struct Login {
  const char* name;
  const char* role;
  bool toOtherDatabase;
  bool admitted;
};

// The last row takes a role that the first row shows is admitted and changes only the database, so
// its refusal can only come from that.
const Login kLogins[] = {
    {"desk role", kPgDeskRole, false, true},
    {"gate role", kPgGateRole, false, true},
    {"unknown role", "zul_intruso", false, false},
    {"desk role on another database", kPgDeskRole, true, false},
};

class PgServerTest : public RulesTest, public testing::WithParamInterface<Login> {};

// Connects through the Qt driver directly instead of PgTestServer::run(), because the result of
// open() is itself what is tested.
TEST_P(PgServerTest, AdmitsOnlyTheInstallationRoles) {
  const std::optional<PgTestServer> server = pgTestServer();
  if (!server) GTEST_SKIP() << kNoPgTestServer;
  const Login& login = GetParam();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("login"));
    // A host that is a folder path makes libpq use the Unix socket in it.
    db.setHostName(server->host);
    db.setDatabaseName(login.toOtherDatabase ? QStringLiteral("postgres") : server->database);
    db.setUserName(QString::fromLatin1(login.role));
    // Passes when the outcome matches the row, so a refused login is a success for the last two
    // rows.
    EXPECT_EQ(db.open(), login.admitted) << db.lastError().text().toStdString();
    db.close();
  }
  // The fixed name is freed for the next case, after the block has destroyed the handle.
  QSqlDatabase::removeDatabase(QStringLiteral("login"));
}

INSTANTIATE_TEST_SUITE_P(Logins, PgServerTest, testing::ValuesIn(kLogins),
                         [](const auto& info) { return testName(info.param.name); });

// Two calls in one process share the process number, so the counter and the random part must tell
// them apart.
TEST(PgSchemasTest, EachCallGivesNewSchemas) {
  const std::optional<PgTestServer> server = pgTestServer();
  if (!server) GTEST_SKIP() << kNoPgTestServer;
  const PgSchemas first = server->freshSchemas();
  const PgSchemas second = server->freshSchemas();
  EXPECT_NE(first.desk, second.desk);
  EXPECT_NE(first.desk, first.accessLog);
}

}  // namespace
