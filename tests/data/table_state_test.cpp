#include <gtest/gtest.h>

#include <QFile>

#include "data/datasource.h"
#include "table_fixture.h"

namespace {

class TableStateTest : public TableTest {};

TEST_F(TableStateTest, InsertPostLeavesTheCursorOnTheNewRowWithItsNumber) {
  auto table = openTable(tabonadosSchema());
  EXPECT_TRUE(table->isEmpty());
  for (const char* desc : {"Normal", "Empresa", "VIP"}) {
    table->insert();
    EXPECT_EQ(table->state(), TableState::Insert);
    table->fieldByName("DESC").setAsString(QString::fromLatin1(desc));
    table->post();
    EXPECT_EQ(table->state(), TableState::Browse);
    EXPECT_EQ(table->fieldByName("desc").asString(), QString::fromLatin1(desc));
  }
  EXPECT_EQ(table->fieldByName("idta").asInteger(), 3);
  EXPECT_EQ(table->recordCount(), 3);
  table->first();
  EXPECT_EQ(table->fieldByName("desc").asString(), "Normal");
  table->next();
  table->next();
  EXPECT_FALSE(table->eof());
  table->next();
  EXPECT_TRUE(table->eof());
  EXPECT_EQ(table->fieldByName("desc").asString(), "VIP");
}

TEST_F(TableStateTest, PostOutsideEditOrInsertIsAnError) {
  auto table = openTable(tabonadosSchema());
  EXPECT_THROW(table->post(), EngineError);
  table->insert();
  table->fieldByName("desc").setAsString("Uno");
  table->post();
  EXPECT_THROW(table->post(), EngineError);
}

TEST_F(TableStateTest, DeleteOnAnEmptyViewIsAnError) {
  auto table = openTable(tabonadosSchema());
  EXPECT_THROW(table->deleteRecord(), EngineError);
}

TEST_F(TableStateTest, BeforeDeleteHookCancelsSilently) {
  auto table = openTable(tabonadosSchema());
  table->insert();
  table->fieldByName("desc").setAsString("Uno");
  table->post();
  bool allow = false;
  table->onBeforeDelete = [&](Table&) { return allow; };
  table->deleteRecord();
  EXPECT_EQ(table->recordCount(), 1);
  allow = true;
  table->deleteRecord();
  EXPECT_EQ(table->recordCount(), 0);
  EXPECT_TRUE(table->isEmpty());
}

TEST_F(TableStateTest, UnknownFieldIsAnErrorNamingTableAndField) {
  auto table = openTable(abonadosSchema());
  try {
    table->insert();
    table->fieldByName("fInicio").setAsDateTime(0);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), "abonados");
    EXPECT_EQ(e.field(), "fInicio");
    EXPECT_TRUE(e.message().contains("fInicio")) << e.message().toStdString();
  }
}

TEST_F(TableStateTest, MissingFileWithoutCreationRuleFails) {
  Table table("datos/tabonados.db");
  EXPECT_THROW(table.open(), EngineError);
  EXPECT_FALSE(table.isActive());
  EXPECT_FALSE(QFile::exists(pathOf("datos/tabonados.db")));
}

}  // namespace
