/*
 * Checks when a DataSource speaks up as its table changes. Before a record is written, the
 * updatingData signal lets controls hand in their text, and then the onUpdateData hook may refuse
 * by throwing; onDataChange reports changes afterwards.
 */
#include <gtest/gtest.h>

#include "binding/datasource.h"
#include "binding/grid_input.h"
#include "data/table_fixture.h"

// The data source's two events and the controls' signal, as the table's record changes.

namespace {

using DataSourceTest = TableTest;

// A bound control keeps its text until the record is written: leaving the record asks it first.
TEST_F(DataSourceTest, LeavingARecordCollectsTheControlsPendingText) {
  auto table = openTable(tabonadosSchema());
  DataSource source(table.get());
  QString typed;
  QObject::connect(&source, &DataSource::updatingData, [&] {
    // Setting the field only when text is waiting, and clearing it after, keeps a later collection
    // from writing it again.
    if (!typed.isEmpty()) table->fieldByName("desc").setAsString(typed);
    typed.clear();
  });
  table->insert();
  typed = "Tecleado";
  // Moving away posts the inserted record, which is what triggers the collection above.
  table->first();
  EXPECT_EQ(table->recordCount(), 1);
  EXPECT_EQ(table->fieldByName("desc").asString(), "Tecleado");
}

TEST_F(DataSourceTest, UpdateDataRunsFirstAndAThrowKeepsTheRecordInEdit) {
  auto table = openTable(tabonadosSchema());
  DataSource source(table.get());
  QStringList events;
  QObject::connect(&source, &DataSource::updatingData, [&] { events << "controls"; });
  bool refuse = true;
  source.onUpdateData = [&] {
    events << "hook:" + table->fieldByName("desc").asString();
    if (refuse) throw EngineError("no");
  };
  table->insert();
  table->fieldByName("desc").setAsString("Uno");
  // The hook throws before anything reaches the file, so the record stays in Insert with its value
  // and can be posted again.
  EXPECT_THROW(table->post(), EngineError);
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(table->fieldByName("desc").asString(), "Uno");
  EXPECT_EQ(storedRows("datos/tabonados.db", {"desc"}), QStringList());
  refuse = false;
  table->post();
  EXPECT_EQ(events, (QStringList{"controls", "hook:Uno", "controls", "hook:Uno"}));
  EXPECT_EQ(table->recordCount(), 1);
}

TEST_F(DataSourceTest, DataChangeEventsNameTheFieldOrNothingForARecord) {
  auto table = openTable(tabonadosSchema());
  DataSource source(table.get());
  QStringList changes;
  source.onDataChange = [&](const QString& field) { changes << (field.isEmpty() ? "*" : field); };
  table->insert();
  table->fieldByName("desc").setAsString("Uno");
  table->post();
  table->first();
  table->next();  // already on the last row: nothing moves
  // The insert, the field and then two record events, across post() and first().
  EXPECT_EQ(changes, (QStringList{"*", "desc", "*", "*"}));
}

}  // namespace
