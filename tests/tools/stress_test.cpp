// Two cash desks and the gate side on one access log at ten times a busy car park's rate and
// more (a vehicle every three seconds at the peak; here the gate enters more than three a second
// and each desk issues more than two tickets a second and charges), each its own process:
// nothing is lost, nothing is written twice, and a charge that lost a race is reported by the
// desk that lost it: once on the datos files, once on the tests' PostgreSQL server, where the gate
// side logs in as the gate role, which reaches the access log alone.
#include <QProcess>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "data/installation.h"
#include "data/engine.h"
#include "data/postgres_engine.h"
#include "data/table.h"
#include "support/pg_server.h"
#include "support/rules_test.h"
#include "tickets/accesslog.h"

namespace {

constexpr double kSeconds = 4;
constexpr char kEntriesPerSecond[] = "3.4";

// The lines a process printed, as word pairs: "cobro 12" -> {"cobro", 12}.
std::multimap<QString, int> outcomes(QProcess& process) {
  std::multimap<QString, int> lines;
  for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> words = line.split(' ');
    if (words.size() >= 2) lines.emplace(QString::fromLatin1(words[0]), words[1].toInt());
  }
  return lines;
}

QList<int> idsOf(const std::multimap<QString, int>& lines, const char* word) {
  QList<int> ids;
  const auto [from, to] = lines.equal_range(QString::fromLatin1(word));
  for (auto it = from; it != to; ++it) ids << it->second;
  return ids;
}

struct Stored {
  int idCard = 0;
  bool freeToLeave = false;
  bool left = false;
};

constexpr int kDesks = 2;

struct Installation {
  const char* name;
  bool onServer;
};

const Installation kInstallations[] = {{"datos files", false}, {"server", true}};

class StressTest : public RulesTest, public testing::WithParamInterface<Installation> {
 protected:
  // The desks' installation is the test's folder; the gate side's is "puerta", which on the
  // server names the gate role in its own ZUL.INI.
  void SetUp() override {
    RulesTest::SetUp();
    QDir().mkpath(pathOf(QStringLiteral("puerta")));
    if (!GetParam().onServer) {
      m_gateDir = workDir();
      return;
    }
    const std::optional<PgTestServer> server = pgTestServer();
    if (!server) GTEST_SKIP() << kNoPgTestServer;
    const PgSchemas schemas = server->freshSchemas();
    writeZulIni(server->zulIniSection(schemas));
    m_gateDir = pathOf(QStringLiteral("puerta"));
    writeFile(QStringLiteral("puerta/ZUL.INI"),
              "[ZUL_c]\r\nServidorAccesos=" +
                  server->connection(QLatin1String(kPgGateRole), schemas.accessLog).toUtf8() +
                  "\r\n");
    m_logEngine.emplace(QString::fromLatin1(kAccessLogContext),
                        std::make_shared<PostgresEngine>(
                            server->connection(QLatin1String(kPgDeskRole), schemas.accessLog)));
  }
  QString m_gateDir;
  std::optional<EngineRegistration> m_logEngine;

  void start(QProcess& process, const char* program, const QStringList& arguments) {
    process.start(QString::fromLatin1(program), arguments);
    ASSERT_TRUE(process.waitForStarted());
  }
  static void finish(QProcess& process) {
    ASSERT_TRUE(process.waitForFinished(int(kSeconds * 1000) + 60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "crashed";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
  }
  std::map<int, Stored> storedLog() {
    Table log{QString::fromLatin1(kAccessLogFile)};
    log.setEngineContext(QString::fromLatin1(kAccessLogContext));
    log.open();
    std::map<int, Stored> rows;
    for (log.first(); !log.eof(); log.next())
      rows[log.fieldByName(QStringLiteral("id")).asInteger()] = {
          log.fieldByName(QStringLiteral("idCard")).asInteger(),
          log.fieldByName(QStringLiteral("PuedeSalir")).asBoolean(),
          !log.fieldByName(QStringLiteral("fechaS")).isNull()};
    return rows;
  }
};

TEST_P(StressTest, DesksAndTheGateSideLoseNothingAndWriteNothingTwice) {
  ASSERT_TRUE(createAccessLog());
  QProcess gate;
  start(gate, ZUL_GATE_SIM,
        {QStringLiteral("--dir"), m_gateDir, QStringLiteral("--rate"),
         QString::fromLatin1(kEntriesPerSecond), QStringLiteral("--seconds"),
         QString::number(kSeconds + 1), QStringLiteral("--check-ms"), QStringLiteral("20")});
  std::vector<std::unique_ptr<QProcess>> desks;
  for (int i = 0; i < kDesks; ++i) {
    desks.push_back(std::make_unique<QProcess>());
    start(*desks.back(), ZUL_STRESS_DESK, {workDir(), QString::number(kSeconds)});
  }
  QList<int> charged, conflicts, entered;
  for (auto& desk : desks) {
    finish(*desk);
    const auto lines = outcomes(*desk);
    EXPECT_GT(idsOf(lines, "cobro").size(), 0) << "a desk that charged nothing";
    EXPECT_GT(idsOf(lines, "entrada").size(), 0) << "a desk that issued nothing";
    charged += idsOf(lines, "cobro");
    conflicts += idsOf(lines, "conflicto");
    entered += idsOf(lines, "entrada");
  }
  finish(gate);
  const auto gateLines = outcomes(gate);
  const std::map<int, Stored> stored = storedLog();

  // Every vehicle entered, at the gate or at a desk, is in the log once with its own ticket
  // number, and nothing else is.
  entered += idsOf(gateLines, "entrada");
  ASSERT_GE(entered.size(), int(kSeconds * 3));
  EXPECT_EQ(QSet<int>(entered.begin(), entered.end()).size(), entered.size());
  EXPECT_EQ(stored.size(), size_t(entered.size()));
  for (int id : entered) {
    ASSERT_TRUE(stored.count(id)) << "entrada " << id;
    EXPECT_EQ(stored.at(id).idCard, ticketNumber(id)) << "entrada " << id;
  }

  // Each vehicle is charged by one desk; a desk that lost the race said so.
  EXPECT_EQ(QSet<int>(charged.begin(), charged.end()).size(), charged.size())
      << "a vehicle charged twice";
  const QSet<int> chargedSet(charged.begin(), charged.end());
  for (int id : conflicts)
    EXPECT_TRUE(chargedSet.contains(id)) << "conflicto " << id << " that no desk won";

  // The charges and the exits are stored, and neither undid the other.
  for (int id : charged) EXPECT_TRUE(stored.at(id).freeToLeave) << "cobro " << id;
  const QList<int> exits = idsOf(gateLines, "salida");
  EXPECT_EQ(QSet<int>(exits.begin(), exits.end()).size(), exits.size()) << "an exit twice";
  EXPECT_GT(exits.size(), 0);
  for (int id : exits) {
    EXPECT_TRUE(chargedSet.contains(id)) << "salida " << id << " without a charge";
    EXPECT_TRUE(stored.at(id).left && stored.at(id).freeToLeave) << "salida " << id;
  }
  for (const auto& [id, row] : stored)
    EXPECT_EQ(row.freeToLeave, chargedSet.contains(id)) << "vehicle " << id;
}

INSTANTIATE_TEST_SUITE_P(Installations, StressTest, testing::ValuesIn(kInstallations),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
