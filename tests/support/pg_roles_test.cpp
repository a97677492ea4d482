// The installer's scripts (docs/postgresql/*.sql, which also make the tests' server) give each
// role what the installation needs and no more: the desk role every table, the gate role the
// access log without deleting from it, and nothing of the desk's tables.
#include <memory>
#include <optional>

#include "data/installation.h"
#include "data/engine.h"
#include "data/postgres_engine.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/pg_server.h"
#include "support/rules_test.h"
#include "tickets/accesslog.h"

namespace {

enum class Action { Read, Insert, Update, Delete };

// One row of the permission matrix: a role tries an action on one of the two tables, and is either
// let through or refused with a known text.
struct Grant {
  const char* name;
  const char* role;
  bool accessLog;  // the access log, or the desk's subscribers
  Action action;
  bool allowed;
  const char* refusal = "";  // what the refusal says, so that another failure does not pass
};

// Each row becomes a test of its own with fresh schemas, so a deletion in one cannot affect
// another. For example, the gate role may insert into and update the access log, but its delete
// must fail with a message containing "no permite este uso".
const Grant kGrants[] = {
    {"desk reads subscribers", kPgDeskRole, false, Action::Read, true},
    {"desk deletes subscribers", kPgDeskRole, false, Action::Delete, true},
    {"desk deletes from the log", kPgDeskRole, true, Action::Delete, true},
    {"gate reads the log", kPgGateRole, true, Action::Read, true},
    {"gate enters a vehicle", kPgGateRole, true, Action::Insert, true},
    {"gate records an exit", kPgGateRole, true, Action::Update, true},
    {"gate deletes from the log", kPgGateRole, true, Action::Delete, false, "no permite este uso"},
    {"gate reads subscribers", kPgGateRole, false, Action::Read, false,
     "no tiene la tabla abonados"},
    {"gate changes a subscriber", kPgGateRole, false, Action::Update, false,
     "no tiene la tabla abonados"},
};

// Engine context name that ties the tables made here to whichever role use() registered last.
constexpr char kAsRole[] = "como-rol";

class PgRolesTest : public RulesTest, public testing::WithParamInterface<Grant> {
 protected:
  // Works in two phases: the desk role creates and fills the table, then the role under test gets
  // its own engine and a new table object. A skip returns from here, so the test body does not run
  // but TearDown still does.
  void SetUp() override {
    RulesTest::SetUp();
    m_server = pgTestServer();
    if (!m_server) GTEST_SKIP() << kNoPgTestServer;
    m_schemas = m_server->freshSchemas();
    // The desk makes both tables with a row each, as an installation has them.
    use(kPgDeskRole);
    m_table = makeTable();
    if (GetParam().accessLog) {
      applyCreationRule(*m_table, accesosSchema());
      m_table->open();
      issueAccessRecord(*m_table, QDate(2025, 3, 14), QTime(9, 30));
    } else {
      applyCreationRule(*m_table, abonadosSchema());
      m_table->open();
      m_table->append();
      m_table->fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Íñigo"));
      m_table->post();
    }
    m_table.reset();
    // emplace destroys the desk's registration before constructing this one under the same context
    // name, so the desk's table object is released first.
    use(GetParam().role);
    m_table = makeTable();
  }
  void TearDown() override {
    // Released before the base resets the engines. After a skip the pointer is still null and this
    // does nothing.
    m_table.reset();
    RulesTest::TearDown();
  }
  void use(const char* role) {
    // The schema follows the table under test, not the role, so the gate role is pointed at the
    // desk's schema when it tries to read subscribers.
    const QString schema = GetParam().accessLog ? m_schemas.accessLog : m_schemas.desk;
    m_roleEngine.emplace(
        QLatin1String(kAsRole),
        std::make_shared<PostgresEngine>(m_server->connection(QLatin1String(role), schema)));
  }
  std::unique_ptr<Table> makeTable() const {
    auto table = std::make_unique<Table>(
        QString::fromLatin1(GetParam().accessLog ? kAccessLogFile : "datos/abonados.db"));
    table->setEngineContext(QLatin1String(kAsRole));
    return table;
  }
  // Opening is part of every action and is all that Read does, so a role that cannot reach the
  // table is already refused here. The other actions rely on the row SetUp left.
  void act(Action action) {
    m_table->open();
    if (action == Action::Insert) {
      issueAccessRecord(*m_table, QDate(2025, 3, 14), QTime(10, 0));
    } else if (action == Action::Update) {
      m_table->edit();
      // The last field is picked by position so that the same code serves both tables; a Boolean
      // field gets true and any other type gets 1.
      Field field = m_table->field(m_table->fieldCount() - 1);
      field.setValue(field.type() == FieldType::Boolean ? QVariant(true) : QVariant(1));
      m_table->post();
    } else if (action == Action::Delete) {
      m_table->deleteRecord();
    }
  }

  std::optional<PgTestServer> m_server;
  PgSchemas m_schemas;
  std::optional<EngineRegistration> m_roleEngine;
  std::unique_ptr<Table> m_table;
};

TEST_P(PgRolesTest, EachRoleMayDoWhatItsGrantsSayAndNoMore) {
  const Grant& grant = GetParam();
  if (grant.allowed) {
    EXPECT_NO_THROW(act(grant.action));
    return;
  }
  // Only an EngineError counts as a refusal; another exception type escapes and fails the test.
  try {
    act(grant.action);
    ADD_FAILURE() << "not refused";
  } catch (const EngineError& error) {
    EXPECT_TRUE(error.message().contains(QLatin1String(grant.refusal)))
        << error.message().toStdString();
  }
}

// Labels must stay distinct once testName has replaced their spaces: "gate reads the log" becomes
// gate_reads_the_log.
INSTANTIATE_TEST_SUITE_P(Grants, PgRolesTest, testing::ValuesIn(kGrants),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
