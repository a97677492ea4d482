// The copy of an installation's tables between two places: every row and value arrives, a
// target with rows is refused unless overwritten, and a failed copy leaves the target as it was.
#include <QDir>
#include <QProcess>
#include <functional>

#include "copy.h"
#include "data/table.h"
#include "installation_tables.h"
#include "support/demo_installation.h"

namespace {

// Each row as one line of its values with their kinds, so that a difference shows where it is.
std::vector<std::string> rowsOf(const TablePlace& place) {
  Table table(place.fileName);
  table.setEngineContext(place.context);
  table.open();
  std::vector<std::string> rows;
  for (table.first(); !table.eof(); table.next()) {
    QStringList row;
    for (int i = 0; i < table.fieldCount(); ++i) {
      const QVariant value = table.field(i).value();
      row << (value.isNull() ? QStringLiteral("-") : value.typeName() + (u':' + value.toString()));
    }
    rows.push_back(row.join(u'|').toStdString());
  }
  return rows;
}

class CopyTest : public DemoInstallationTest {
 protected:
  TablePlace source(const InstallationTable& table) const {
    return {pathOf(QStringLiteral("datos/%1.db").arg(table.schema->name)), table.context};
  }
  TablePlace target(const InstallationTable& table) const {
    return {pathOf(QStringLiteral("otra/datos/%1.db").arg(table.schema->name)), table.context};
  }
  void SetUp() override {
    DemoInstallationTest::SetUp();
    QDir().mkpath(pathOf(QStringLiteral("otra/datos")));
  }
  static InstallationTable subscribers() { return installationTables().first(); }
  // Copies the subscribers, then changes the copy as a desk would: the first subscriber
  // renamed, and whatever `more` does on the cursor left on that row.
  void copyAndChange(const std::function<void(Table&)>& more) const {
    const InstallationTable table = subscribers();
    copyTable(*table.schema, source(table), target(table), false);
    Table changed(target(table).fileName);
    changed.open();
    changed.first();
    changed.fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Cambiado"));
    more(changed);
  }
};

TEST_F(CopyTest, EveryTableArrivesWithItsRowsAndValues) {
  for (const InstallationTable& table : installationTables()) {
    SCOPED_TRACE(table.schema->name.toStdString());
    TableTally tally;
    ASSERT_EQ(copyTable(*table.schema, source(table), target(table), false, &tally),
              CopyOutcome::Copied);
    const auto rows = rowsOf(source(table));
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(rowsOf(target(table)), rows);
    EXPECT_EQ(tally.rows, int(rows.size()));
  }
}

TEST_F(CopyTest, ATargetWithRowsIsKeptUnlessOverwritten) {
  const InstallationTable table = subscribers();
  copyAndChange([](Table& changed) {
    changed.append();
    changed.fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Añadido"));
    changed.post();
  });
  const auto kept = rowsOf(target(table));

  EXPECT_THROW(copyTable(*table.schema, source(table), target(table), false), CopyError);
  EXPECT_EQ(rowsOf(target(table)), kept);

  copyTable(*table.schema, source(table), target(table), true);
  EXPECT_EQ(rowsOf(target(table)), rowsOf(source(table)));
}

TEST_F(CopyTest, ARowNumberTheTargetHasUsedUpIsRefusedAndNothingIsWritten) {
  const InstallationTable table = subscribers();
  copyAndChange([](Table& changed) {
    changed.next();
    changed.deleteRecord();
  });
  const auto kept = rowsOf(target(table));
  EXPECT_THROW(copyTable(*table.schema, source(table), target(table), true), CopyError);
  EXPECT_EQ(rowsOf(target(table)), kept);
}

TEST_F(CopyTest, AMissingSourceMakesNoTarget) {
  const InstallationTable table = subscribers();
  QFile::remove(source(table).fileName);
  EXPECT_EQ(copyTable(*table.schema, source(table), target(table), false), CopyOutcome::NoSource);
  EXPECT_FALSE(QFile::exists(target(table).fileName));
}

TEST_F(CopyTest, ACopyThatFailsHalfwayLeavesTheTargetEmpty) {
  // A target made by other means without the subscribers' name field: the first row fails.
  const InstallationTable table = subscribers();
  TableSchema narrower = *table.schema;
  narrower.fields.removeIf([](const FieldDef& f) { return f.name == QLatin1String("nombre"); });
  narrower.indexes.clear();
  narrower.indexes.append(table.schema->indexes.first());
  {
    Table made(target(table).fileName);
    applyCreationRule(made, narrower);
    made.open();
  }
  EXPECT_THROW(copyTable(*table.schema, source(table), target(table), false), EngineError);
  EXPECT_TRUE(rowsOf(target(table)).empty());
}

TEST_F(CopyTest, TheCommandCopiesEachTableOnceAndThenRefuses) {
  const auto run = [&](QStringList extra) {
    QProcess command;
    command.start(QStringLiteral(ZUL_COPY_COMMAND),
                  QStringList{QStringLiteral("--dir"), workDir(), QStringLiteral("--a-carpeta"),
                              pathOf(QStringLiteral("otra"))} +
                      extra);
    EXPECT_TRUE(command.waitForFinished(60000));
    return std::make_pair(command.exitCode(),
                          command.readAllStandardOutput() + command.readAllStandardError());
  };
  const auto [firstCode, firstOutput] = run({});
  EXPECT_EQ(firstCode, 0) << firstOutput.constData();
  EXPECT_TRUE(firstOutput.contains("abonados: ")) << firstOutput.constData();
  const auto [secondCode, secondOutput] = run({});
  EXPECT_EQ(secondCode, 2);
  EXPECT_TRUE(secondOutput.contains("--sobrescribir")) << secondOutput.constData();
  EXPECT_EQ(run({QStringLiteral("--sobrescribir")}).first, 0);
  for (const InstallationTable& table : installationTables())
    EXPECT_EQ(rowsOf(target(table)), rowsOf(source(table))) << table.schema->name.toStdString();
}

}  // namespace
