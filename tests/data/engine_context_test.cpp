#include <gtest/gtest.h>

#include <QDir>
#include <optional>

#include "data/engine.h"
#include "data/sqlite_engine.h"
#include "table_fixture.h"

// Engine contexts: each table asks the registry for its context's engine as it opens.

namespace {

// A real second engine: SQLite keeping its tables in another folder, as a server would keep
// them apart from the desk's own files.
class FolderEngine final : public Engine {
 public:
  explicit FolderEngine(QString folder) : m_folder(std::move(folder)) {}
  const SqlDialect& dialect() const override { return m_sqlite.dialect(); }
  bool tableExists(const QString& location, const QString& table) const override {
    return m_sqlite.tableExists(moved(location), table);
  }
  void createTable(const QString& location, const QString& table, const QList<FieldDef>& fields,
                   const QList<IndexDef>& indexes) override {
    m_sqlite.createTable(moved(location), table, fields, indexes);
  }
  std::unique_ptr<EngineConnection> connect(const QString& location, const QString& table,
                                            const QString& context) override {
    return m_sqlite.connect(moved(location), table, context);
  }

 private:
  QString moved(const QString& location) const {
    return m_folder + u'/' + location.section(u'/', -1);
  }
  QString m_folder;
  SqliteEngine m_sqlite;
};

class EngineContextTest : public TableTest {
 protected:
  // Writes one price row through a table of the context, and reads the count back.
  int writeOne(const QString& context, int tiempo) {
    auto table = tableOf(preciosSchema());
    table->setEngineContext(context);
    table->open();
    table->insert();
    table->fieldByName("Tiempo").setAsInteger(tiempo);
    table->post();
    return table->recordCount();
  }
};

TEST_F(EngineContextTest, AContextUsesItsOwnEngineAndOthersTheMainOne) {
  ASSERT_TRUE(QDir().mkpath("accesos"));
  std::optional<EngineRegistration> accesos;
  accesos.emplace(QStringLiteral("AccesosZUL"), std::make_shared<FolderEngine>("accesos"));
  EXPECT_EQ(writeOne(QStringLiteral("AccesosZUL"), 30), 1);
  EXPECT_EQ(writeOne(QStringLiteral("AccesosZUL"), 60), 2);
  EXPECT_EQ(writeOne(QString(), 90), 1);
  EXPECT_EQ(writeOne(QStringLiteral("OtroContexto"), 120), 2) << "falls back to the main engine";
  EXPECT_EQ(RawFile(pathOf("accesos/precios.db")).rows("SELECT Tiempo FROM precios"), "30\n60");
  EXPECT_EQ(RawFile(pathOf("datos/precios.db")).rows("SELECT Tiempo FROM precios"), "90\n120");

  // Its registration ended, the context reads the main engine's tables again.
  accesos.reset();
  EXPECT_EQ(writeOne(QStringLiteral("AccesosZUL"), 150), 3);
}

// Owners end their own registrations in any order; the fixture's reset leaves an owner nothing to
// undo, so it cannot take away a registration made after the reset.
TEST_F(EngineContextTest, EachOwnerEndsOnlyItsOwnRegistration) {
  const QString context = QStringLiteral("AccesosZUL");
  const std::shared_ptr<Engine> main = engineFor(QString());
  const auto first = std::make_shared<FolderEngine>("uno");
  const auto second = std::make_shared<FolderEngine>("dos");

  std::optional<EngineRegistration> early(std::in_place, context, first);
  EXPECT_EQ(engineFor(context), first);
  {
    const EngineRegistration late(context, second);
    EXPECT_EQ(engineFor(context), second);
    early.reset();  // ends before the later one: the later one still holds
    EXPECT_EQ(engineFor(context), second);
  }
  EXPECT_EQ(engineFor(context), main);

  EngineRegistration stale(context, first);
  resetEngines();
  EXPECT_EQ(engineFor(context), main);
  const EngineRegistration fresh(context, second);
  { const EngineRegistration ended(std::move(stale)); }
  EXPECT_EQ(engineFor(context), second);
}

}  // namespace
