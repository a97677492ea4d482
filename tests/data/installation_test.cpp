#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "data/installation.h"
#include "table_fixture.h"

// The creation of a fresh installation's tables: all of them in an empty datos/, the missing ones
// beside existing ones, and an existing file never opened or changed, whatever it holds.

namespace {

using InstallationTest = TableTest;

QStringList allNames() {
  QStringList names;
  for (const InstallationTable& table : installationTables()) names.append(table.schema->name);
  return names;
}

TEST_F(InstallationTest, AnEmptyInstallationGetsEveryTableEmpty) {
  QDir(pathOf(QStringLiteral("datos"))).removeRecursively();
  EXPECT_TRUE(holdsNoTable());
  EXPECT_EQ(createMissingTables(), allNames());
  EXPECT_FALSE(holdsNoTable());
  for (const InstallationTable& table : installationTables()) {
    Table t(table.file());
    t.setEngineContext(table.context);
    t.open();
    EXPECT_EQ(t.recordCount(), 0) << table.file().toStdString();
  }
  EXPECT_TRUE(createMissingTables().isEmpty());
}

TEST_F(InstallationTest, ExistingFilesAreLeftAsTheyAreAndOnlyTheMissingOnesMade) {
  auto subscribers = openTable(abonadosSchema());
  subscribers->append();
  subscribers->fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Ana"));
  subscribers->post();
  subscribers.reset();
  // Not a table at all: any open would fail, a rewrite would change the bytes.
  const QByteArray notATable = "no es una tabla\n";
  writeFile(QStringLiteral("datos/tabonados.db"), notATable);
  const auto stamp = [&](const char* file) {
    return QFileInfo(pathOf(QLatin1String(file))).lastModified();
  };
  const QDateTime subscribersStamp = stamp("datos/abonados.db");
  const QDateTime typesStamp = stamp("datos/tabonados.db");

  EXPECT_FALSE(holdsNoTable());
  QStringList expected = allNames();
  expected.removeAll(QStringLiteral("abonados"));
  expected.removeAll(QStringLiteral("tabonados"));
  EXPECT_EQ(createMissingTables(), expected);

  QFile types(pathOf(QStringLiteral("datos/tabonados.db")));
  ASSERT_TRUE(types.open(QIODevice::ReadOnly));
  EXPECT_EQ(types.readAll(), notATable);
  EXPECT_EQ(stamp("datos/tabonados.db"), typesStamp);
  EXPECT_EQ(stamp("datos/abonados.db"), subscribersStamp);
  EXPECT_FALSE(QFileInfo::exists(pathOf(QStringLiteral("datos/tabonados.db-wal"))));
  EXPECT_EQ(openTable(abonadosSchema())->recordCount(), 1);
}

TEST_F(InstallationTest, AnAccessLogAloneIsATableOfTheInstallation) {
  ASSERT_TRUE(createAccessLog());
  EXPECT_FALSE(holdsNoTable());
  EXPECT_FALSE(createAccessLog());
}

}  // namespace
