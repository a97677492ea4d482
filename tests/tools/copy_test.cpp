// The copy of an installation's tables between two places: every row and value arrives, a
// target with rows is refused unless overwritten, and a failed copy leaves the target as it was.
// The source is the demo's datos files; the target another installation's files, or a pair of
// schemas on the tests' PostgreSQL server (one data row each).
#include <QDir>
#include <QProcess>
#include <functional>
#include <vector>

#include "copy.h"
#include "data/engine.h"
#include "data/installation.h"
#include "data/postgres_engine.h"
#include "data/table.h"
#include "support/demo_installation.h"
#include "support/pg_server.h"

namespace {

// Each row as one line of its values with their kinds, so that a difference shows where it is.
std::vector<std::string> rowsOf(const TablePlace& place) {
  Table table(place.fileName);
  // The context selects the engine that serves the table, so it is set before the table is opened.
  table.setEngineContext(place.context);
  table.open();
  std::vector<std::string> rows;
  for (table.first(); !table.eof(); table.next()) {
    QStringList row;
    for (int i = 0; i < table.fieldCount(); ++i) {
      const QVariant value = table.field(i).value();
      // The type goes before the value, so that the integer 1 ("int:1") and the text 1
      // ("QString:1") differ, and a null ("-") differs from an empty text ("QString:").
      row << (value.isNull() ? QStringLiteral("-") : value.typeName() + (u':' + value.toString()));
    }
    rows.push_back(row.join(u'|').toStdString());
  }
  return rows;
}

enum class Target { Folder, Server };

// The contexts the server row's target tables are in, beside the source's "" and "AccesosZUL".
constexpr char kServerContext[] = "destino";
// Names of their own let source and target be open in one process: the source's contexts keep
// their files while these lead to the server.
constexpr char kServerAccessContext[] = "destino-accesos";

// Holds the two ends of a copy. The source is always the demo's files; the target is virtual, so
// that copyAndChange() works unaltered on whichever target a derived class gives.
class CopyTest : public DemoTablesTest {
 protected:
  TablePlace source(const InstallationTable& table) const {
    return {pathOf(QStringLiteral("datos/%1.db").arg(table.schema->name)), table.context};
  }
  virtual TablePlace target(const InstallationTable& table) const {
    return {pathOf(QStringLiteral("otra/datos/%1.db").arg(table.schema->name)), table.context};
  }
  void SetUp() override {
    DemoTablesTest::SetUp();
    QDir().mkpath(pathOf(QStringLiteral("otra/datos")));
  }
  // Takes the first installation table to be the subscribers; the tests that use its "nombre"
  // field depend on that order.
  static InstallationTable subscribers() { return installationTables().first(); }
  // Copies the subscribers, then changes the copy as a desk would: the first subscriber
  // renamed, and whatever `more` does on the cursor left on that row.
  void copyAndChange(const std::function<void(Table&)>& more) const {
    const InstallationTable table = subscribers();
    copyTable(*table.schema, source(table), target(table), false);
    Table changed(target(table).fileName);
    changed.setEngineContext(target(table).context);
    changed.open();
    changed.first();
    changed.fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Cambiado"));
    more(changed);
  }
};

// Runs each of its tests once per kind of target. For the folder everything comes from CopyTest;
// for the server, SetUp() makes new schemas, writes the settings the command reads and registers
// engines for the copies made within this process.
class CopyToTest : public CopyTest, public testing::WithParamInterface<Target> {
 protected:
  void SetUp() override {
    CopyTest::SetUp();
    // The folder target needs no settings or engines, so both members stay empty.
    if (GetParam() == Target::Folder) return;
    const std::optional<PgTestServer> server = pgTestServer();
    // A skip in SetUp() also keeps the test body from running, so no test reaches the server
    // target without its engines.
    if (!server) GTEST_SKIP() << kNoPgTestServer;
    const PgSchemas schemas = server->freshSchemas();
    m_serverIni = server->zulIniSection(schemas);
    // The in-process copies use the engines registered below; the command is another process and
    // learns of the server from this file alone.
    writeZulIni(m_serverIni);
    // The desk role logs in for both schemas, with one engine each, because a connection is tied
    // to its schema.
    const auto engineOn = [&](const QString& schema) {
      return std::make_shared<PostgresEngine>(
          server->connection(QLatin1String(kPgDeskRole), schema));
    };
    m_serverEngines.emplace_back(QLatin1String(kServerContext), engineOn(schemas.desk));
    m_serverEngines.emplace_back(QLatin1String(kServerAccessContext), engineOn(schemas.accessLog));
  }
  TablePlace target(const InstallationTable& table) const override {
    if (GetParam() == Target::Folder) return CopyTest::target(table);
    // On the server the context tells the places apart, not the path: the source's empty context
    // maps to "destino" and its other one to "destino-accesos".
    return {QStringLiteral("datos/%1.db").arg(table.schema->name),
            QLatin1String(table.context.isEmpty() ? kServerContext : kServerAccessContext)};
  }
  QByteArray m_serverIni;  // the ZUL.INI that puts an installation on the server row's schemas
  std::vector<EngineRegistration> m_serverEngines;

  // Asks without opening the table, so the question itself does not create it.
  bool targetExists(const InstallationTable& table) const {
    Table made(target(table).fileName);
    made.setEngineContext(target(table).context);
    return made.fileExists();
  }
};

INSTANTIATE_TEST_SUITE_P(Targets, CopyToTest, testing::Values(Target::Folder, Target::Server),
                         [](const auto& info) {
                           return std::string(info.param == Target::Folder ? "Folder" : "Server");
                         });

TEST_P(CopyToTest, EveryTableArrivesWithItsRowsAndValuesAndComesBack) {
  QDir().mkpath(pathOf(QStringLiteral("vuelta/datos")));
  for (const InstallationTable& table : installationTables()) {
    SCOPED_TRACE(table.schema->name.toStdString());
    TableTally tally;
    ASSERT_EQ(copyTable(*table.schema, source(table), target(table), false, &tally),
              CopyOutcome::Copied);
    const auto rows = rowsOf(source(table));
    // Two empty lists would compare equal, so the demo must supply rows for every table.
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(rowsOf(target(table)), rows);
    EXPECT_EQ(tally.rows, int(rows.size()));

    // The way back goes to a third folder, since the source still has its rows and would be
    // refused. Comparing with the source's rows also shows a value that changed kind on either
    // trip.
    const TablePlace back{pathOf(QStringLiteral("vuelta/datos/%1.db").arg(table.schema->name)),
                          table.context};
    ASSERT_EQ(copyTable(*table.schema, target(table), back, false), CopyOutcome::Copied);
    EXPECT_EQ(rowsOf(back), rows);
  }
}

TEST_P(CopyToTest, ATargetWithRowsIsKeptUnlessOverwritten) {
  const InstallationTable table = subscribers();
  // The target now differs by one renamed row and one added row, so a copy that overwrote or
  // merged anything would be noticed.
  copyAndChange([](Table& changed) {
    changed.append();
    changed.fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Añadido"));
    changed.post();
  });
  const auto kept = rowsOf(target(table));

  EXPECT_THROW(copyTable(*table.schema, source(table), target(table), false), CopyError);
  EXPECT_EQ(rowsOf(target(table)), kept);

  // With overwriting allowed, the target must equal the source: the new name and the added row are
  // both gone.
  copyTable(*table.schema, source(table), target(table), true);
  EXPECT_EQ(rowsOf(target(table)), rowsOf(source(table)));
}

TEST_P(CopyToTest, ARowNumberTheTargetHasUsedUpIsRefusedAndNothingIsWritten) {
  const InstallationTable table = subscribers();
  // The cursor goes from the first row to the second and deletes it. The source still has that
  // row, but in the target its number has already been given out.
  copyAndChange([](Table& changed) {
    changed.next();
    changed.deleteRecord();
  });
  const auto kept = rowsOf(target(table));
  // Overwriting is allowed here, so the refusal is due to the used-up number and not to the rows
  // present.
  EXPECT_THROW(copyTable(*table.schema, source(table), target(table), true), CopyError);
  EXPECT_EQ(rowsOf(target(table)), kept);
}

TEST_P(CopyToTest, AMissingSourceMakesNoTarget) {
  const InstallationTable table = subscribers();
  QFile::remove(source(table).fileName);
  EXPECT_EQ(copyTable(*table.schema, source(table), target(table), false), CopyOutcome::NoSource);
  // An empty table left in the target would be a failure too, so its existence is checked and not
  // just its rows.
  EXPECT_FALSE(targetExists(table));
}

TEST_P(CopyToTest, ACopyThatFailsHalfwayLeavesTheTargetEmpty) {
  // A target made by other means without the subscribers' name field: the first row fails.
  const InstallationTable table = subscribers();
  // A copy of the schema is narrowed; the installation's own stays whole for the copyTable() call
  // below.
  TableSchema narrower = *table.schema;
  narrower.fields.removeIf([](const FieldDef& f) { return f.name == QLatin1String("nombre"); });
  // Other indexes could name the field just removed, so only the first is kept and the search
  // indexes are dropped.
  narrower.indexes.clear();
  narrower.indexes.append(table.schema->indexes.first());
  narrower.searchIndexes.clear();
  {
    // The inner block closes this table before the copy starts.
    Table made(target(table).fileName);
    made.setEngineContext(target(table).context);
    applyCreationRule(made, narrower);
    made.open();
  }
  // EngineError, not CopyError: the copy is not refused beforehand but fails in the table layer
  // while writing.
  EXPECT_THROW(copyTable(*table.schema, source(table), target(table), false), EngineError);
  EXPECT_TRUE(rowsOf(target(table)).empty());
}

// zul-copia as an installer runs it: its exit code and what it says.
std::pair<int, QByteArray> runCopyCommand(const QStringList& arguments) {
  QProcess command;
  command.start(QStringLiteral(ZUL_COPY_COMMAND), arguments);
  EXPECT_TRUE(command.waitForFinished(60000));
  EXPECT_EQ(command.exitStatus(), QProcess::NormalExit) << "crashed";
  // Standard output comes first and errors after it, so the text does not show the order in which
  // the two were written.
  return {command.exitCode(), command.readAllStandardOutput() + command.readAllStandardError()};
}

TEST_P(CopyToTest, TheCommandCopiesEachTableOnceAndThenRefuses) {
  // The folder option takes the installation's folder, not its datos: given "otra", the tables
  // land in otra/datos, where target() looks.
  const QStringList copy =
      QStringList{QStringLiteral("--dir"), workDir()} +
      (GetParam() == Target::Folder
           ? QStringList{QStringLiteral("--a-carpeta"), pathOf(QStringLiteral("otra"))}
           : QStringList{QStringLiteral("--al-servidor")});
  const auto [firstCode, firstOutput] = runCopyCommand(copy);
  EXPECT_EQ(firstCode, 0) << firstOutput.constData();
  EXPECT_TRUE(firstOutput.contains("abonados: ")) << firstOutput.constData();
  const auto [secondCode, secondOutput] = runCopyCommand(copy);
  // The first run filled the targets, so the same command must now stop with code 2 and name the
  // option that would let it go on.
  EXPECT_EQ(secondCode, 2);
  EXPECT_TRUE(secondOutput.contains("--sobrescribir")) << secondOutput.constData();
  EXPECT_EQ(runCopyCommand(copy + QStringList{QStringLiteral("--sobrescribir")}).first, 0);
  for (const InstallationTable& table : installationTables())
    EXPECT_EQ(rowsOf(target(table)), rowsOf(source(table))) << table.schema->name.toStdString();
}

TEST_F(CopyTest, TheCommandRefusesAPasswordInTheSettingsWithoutQuotingIt) {
  // Neither line has a password setting of its own. PostgreSQL's client library expands a dbname
  // that is a URI or a connection string, so the password comes in through there.
  for (const char* server : {"dbname='postgresql://zul_caja:secreto@/zul?host=/tmp'",
                             "host=/tmp dbname='user=zul_caja password=secreto dbname=zul'"}) {
    SCOPED_TRACE(server);
    writeZulIni(QByteArray("[ZUL_c]\nServidorDatos=") + server + '\n');
    const auto [code, output] =
        runCopyCommand({QStringLiteral("--dir"), workDir(), QStringLiteral("--al-servidor")});
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(output.contains("contraseña")) << output.constData();
    // The message must say what is wrong without repeating the password on the installer's screen.
    EXPECT_FALSE(output.contains("secreto")) << output.constData();
  }
}

TEST_P(CopyToTest, TheCommandBringsTheTablesBackIntoAnotherInstallation) {
  const bool server = GetParam() == Target::Server;
  const QStringList there =
      server ? QStringList{QStringLiteral("--al-servidor")}
             : QStringList{QStringLiteral("--a-carpeta"), pathOf(QStringLiteral("otra"))};
  ASSERT_EQ(runCopyCommand(QStringList{QStringLiteral("--dir"), workDir()} + there).first, 0);
  // The other installation reaches the same server, or copies from the first copy's folder.
  if (server) writeFile(QStringLiteral("vuelta/ZUL.INI"), m_serverIni);
  // The direction differs: with a server, "vuelta" is the installation that runs the command and
  // fetches the tables; with folders, "otra" runs it and "vuelta" is its target.
  const QStringList back =
      server ? QStringList{QStringLiteral("--dir"), pathOf(QStringLiteral("vuelta")),
                           QStringLiteral("--del-servidor")}
             : QStringList{QStringLiteral("--dir"), pathOf(QStringLiteral("otra")),
                           QStringLiteral("--a-carpeta"), pathOf(QStringLiteral("vuelta"))};
  const auto [code, output] = runCopyCommand(back);
  EXPECT_EQ(code, 0) << output.constData();
  for (const InstallationTable& table : installationTables()) {
    const TablePlace copied{pathOf(QStringLiteral("vuelta/datos/%1.db").arg(table.schema->name)),
                            table.context};
    // Compared with the first source and not with the intermediate copy, so a loss on either trip
    // shows.
    EXPECT_EQ(rowsOf(copied), rowsOf(source(table))) << table.schema->name.toStdString();
  }
}

}  // namespace
