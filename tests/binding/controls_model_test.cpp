/*
 * Checks TableModel, which presents a table's records as the rows of an item model, through edits,
 * moves, filters, reopening and writes made by a second cursor on the same file. The tests change
 * the table or call setData(), then read cells back through the model as a view would.
 * TesterReports gathers what QAbstractItemModelTester logs while it watches the model, and has to
 * exist before the tester does, or early reports would be missed. The last test covers
 * rowAfterWrite(), the index arithmetic for a row when another one is written elsewhere.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QLoggingCategory>
#include <functional>

#include "binding/record_editing.h"
#include "controls_fixture.h"

namespace {

// Collects what QAbstractItemModelTester reports, so a broken rule fails the test in place.
class TesterReports {
 public:
  // Qt takes a plain function as message handler, so the static pointer is what leads handle() to
  // this object. That allows one live object at a time.
  TesterReports() {
    s_reports = &m_reports;
    m_previous = qInstallMessageHandler(&TesterReports::handle);
  }
  ~TesterReports() {
    qInstallMessageHandler(m_previous);
    s_reports = nullptr;
  }
  const QStringList& reports() const { return m_reports; }

 private:
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Comparing through QByteArray compares the text of the category, not its address. Messages
    // that are not kept go no further, since the previous handler is not called.
    if (s_reports && type != QtDebugMsg && QByteArray(context.category) == "qt.modeltest")
      s_reports->append(text);
  }
  static inline QStringList* s_reports = nullptr;
  QStringList m_reports;
  QtMessageHandler m_previous = nullptr;
};

class TableModelTest : public ControlsTest {};

TEST_F(TableModelTest, KeepsItemModelRulesThroughEveryChangeOfTheTable) {
  auto table = tariff({{30, 15000}, {10, 5000}, {20, 10000}});
  // Built before the model and the tester, hence destroyed after them, so it also hears what they
  // log while being torn down.
  TesterReports reports;
  TableModel model(table.get());
  model.setColumns({"Tiempo", "Precio"});
  // In Warning mode the tester logs a broken rule under the qt.modeltest category instead of
  // aborting, which is what TesterReports listens for.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);

  struct Step {
    const char* what;
    std::function<void()> run;
    QStringList shown;
  };
  // Each step starts from the table the one before it left, so neither the order nor a single step
  // can change without the expected rows after it. Precio is money in ten-thousandths: 5000 shows
  // as 0,50. The row typed as 15 never gets a price, hence "15|".
  const Step steps[] = {
      {"opened, in Tiempo order", [] {}, {"10|0,50", "20|1,00", "30|1,50"}},
      {"new row at the end", [&] { table->insert(); }, {"10|0,50", "20|1,00", "30|1,50", "|"}},
      {"new row typed",
       [&] { table->fieldByName("Tiempo").setAsInteger(15); },
       {"10|0,50", "20|1,00", "30|1,50", "15|"}},
      {"new row written in its place",
       [&] { table->post(); },
       {"10|0,50", "15|", "20|1,00", "30|1,50"}},
      {"edit shows pending values",
       [&] {
         table->moveToRecNo(3);
         table->fieldByName("Precio").setAsString("2,25");
       },
       {"10|0,50", "15|", "20|1,00", "30|2,25"}},
      {"cancel restores", [&] { table->cancel(); }, {"10|0,50", "15|", "20|1,00", "30|1,50"}},
      {"cancelled new row leaves",
       [&] {
         table->insert();
         table->cancel();
       },
       {"10|0,50", "15|", "20|1,00", "30|1,50"}},
      {"delete",
       [&] {
         table->moveToRecNo(1);
         table->deleteRecord();
       },
       {"10|0,50", "20|1,00", "30|1,50"}},
      {"key edited moves the row",
       [&] {
         // Record 0 is the row with Tiempo 10. Changing its key to 40 makes it the highest, so
         // posting carries it from first to last place.
         table->moveToRecNo(0);
         table->fieldByName("Tiempo").setAsInteger(40);
         table->post();
       },
       {"20|1,00", "30|1,50", "40|0,50"}},
      {"filtered",
       [&] {
         table->setFilter("[Tiempo] >= '30'");
         table->setFiltered(true);
       },
       {"30|1,50", "40|0,50"}},
      {"unfiltered", [&] { table->setFiltered(false); }, {"20|1,00", "30|1,50", "40|0,50"}},
      {"closed", [&] { table->close(); }, {}},
      {"reopened", [&] { table->open(); }, {"20|1,00", "30|1,50", "40|0,50"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(shownRows(model), step.shown);
  }
  EXPECT_TRUE(reports.reports().isEmpty()) << reports.reports().join('\n').toStdString();
}

TEST_F(TableModelTest, ShowsALargeViewAsTheViewAsksAndReadsItsRowsInBlocks) {
  auto table = openTable(preciosSchema());
  // Another program fills the tariff through a cursor of its own.
  auto other = openTable(preciosSchema());
  other->startTransaction();
  // The row at index r holds Tiempo (r + 1) * 2 and Precio (r + 1) * 10000, so a position alone
  // tells the expected values: row 63 holds 128 and 640000.
  for (int i = 1; i <= 5000; ++i) addTariffRow(*other, i * 2, i * 10000);
  other->commit();
  // The table was opened before the rows existed, so it has to read again to see them.
  table->refresh();
  TableModel model(table.get());
  model.setColumns({"Precio", "Tiempo"});
  // The first rows, and more for the asking.
  EXPECT_GT(model.rowCount(), 0);
  EXPECT_LT(model.rowCount(), 5000);
  EXPECT_TRUE(model.canFetchMore({}));
  // The cursor past the rows shown brings the rows up to it.
  table->moveToRecNo(3000);
  // Record numbers count from zero, so showing record 3000 takes 3001 rows.
  EXPECT_EQ(model.rowCount(), 3001);
  EXPECT_EQ(model.currentRow(), 3000);
  // The tester asks for more rows itself, as a view does.
  TesterReports reports;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
  while (model.canFetchMore({})) model.fetchMore({});
  ASSERT_EQ(model.rowCount(), 5000);
  // Rows on both sides of block edges, read out of order.
  for (int row : {4999, 0, 63, 64, 2500, 127, 128, 4936, 1}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(model.index(row, 1).data().toString(), QString::number((row + 1) * 2));
    // value() gives the raw number in ten-thousandths, where data() gives the text of the cell.
    EXPECT_EQ(model.value(row, 0).toLongLong(), (row + 1) * 10000LL);
  }
  EXPECT_EQ(table->recNo(), 3000) << "reading rows does not move the cursor";
  // Rows another program adds after all were shown are there for the asking once re-read.
  for (int tiempo : {20001, 20003, 20005}) addTariffRow(*other, tiempo, 1);
  // The new keys lie above the highest one so far, 10000, so the rows land at the end, at 5000 to
  // 5002, and rows already shown keep their places.
  table->refresh();
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 5003);
  EXPECT_EQ(model.index(5002, 1).data().toString(), "20005");
  EXPECT_TRUE(reports.reports().isEmpty()) << reports.reports().join('\n').toStdString();
}

TEST_F(TableModelTest, AMoveAfterAnotherProgramWroteShowsTheRowsAsStored) {
  struct Case {
    const char* what;
    std::function<void(Table& other)> write;
    QStringList shown;
  };
  const Case cases[] = {
      {"a value changed",
       [](Table& other) {
         // ASSERT_TRUE returns only from this lambda. The test goes on, and then also fails on the
         // rows shown.
         ASSERT_TRUE(other.locate("Tiempo", 10));
         other.edit();
         other.fieldByName("Precio").setAsMoney(90000);
         other.post();
       },
       {"10|9,00", "20|1,00", "30|1,50"}},
      {"a row added",
       [](Table& other) { addTariffRow(other, 15, 20000); },
       {"10|0,50", "15|2,00", "20|1,00", "30|1,50"}},
      {"a row removed",
       [](Table& other) {
         ASSERT_TRUE(other.locate("Tiempo", 20));
         other.deleteRecord();
       },
       {"10|0,50", "30|1,50"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = tariff({{10, 5000}, {20, 10000}, {30, 15000}});
    TableModel model(table.get());
    model.setColumns({"Tiempo", "Precio"});
    ASSERT_EQ(shownRows(model), QStringList({"10|0,50", "20|1,00", "30|1,50"}));
    // Another program writes through a cursor of its own.
    c.write(*openTable(preciosSchema()));
    table->next();  // a bare cursor move, no refresh
    EXPECT_EQ(shownRows(model), c.shown);
    // Closes the table so that its file can go; the next case then fills a new file instead of
    // adding the same three keys to this one.
    table.reset();
    QFile::remove(pathOf("datos/precios.db"));
  }
}

TEST_F(TableModelTest, RowIndicatorAndFlagsFollowTheRecord) {
  auto table = tariff({{10, 5000}, {20, 10000}});
  TableModel model(table.get());
  model.setColumns({"Tiempo", "Precio"});
  EXPECT_EQ(model.rowIndicator(0), "►");
  EXPECT_EQ(model.rowIndicator(1), "");
  table->edit();
  EXPECT_EQ(model.rowIndicator(0), "I");
  table->insert();
  // Two records stand at 0 and 1, so the row being inserted takes index 2, after them.
  EXPECT_EQ(model.currentRow(), 2);
  EXPECT_TRUE(model.isNewRow(2));
  EXPECT_EQ(model.rowIndicator(2), "*");
  EXPECT_TRUE(model.flags(model.index(2, 1)) & Qt::ItemIsEditable);
  model.setColumnReadOnly(1, true);
  EXPECT_FALSE(model.flags(model.index(2, 1)) & Qt::ItemIsEditable);
  // Column 0 was not locked by itself, so the next check depends on the model-wide switch alone.
  model.setReadOnly(true);
  EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
}

TEST_F(TableModelTest, AutoIncrementColumnIsNeverEditable) {
  auto table = types({"Normal"});
  TableModel model(table.get());
  model.setColumns({"idta", "desc"});
  // Neither the model nor the column was set read-only here, so the refusal comes from the field's
  // own kind.
  EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(TableModelTest, ColumnOfAFieldTheTableLacksIsTheEngineError) {
  auto table = types({"Normal"});
  TableModel model(table.get());
  // The error comes as soon as the columns are named, before any cell is read.
  EXPECT_THROW(model.setColumns({"desc", "descripcion"}), EngineError);
}

TEST_F(TableModelTest, CellEditWritesTheFieldAndARefusedTextKeepsTheRecordInEdit) {
  auto table = tariff({{10, 5000}, {20, 10000}});
  TableModel model(table.get());
  model.setColumns({"Tiempo", "Precio"});
  struct Case {
    int column;
    const char* text;
    bool accepted;
    const char* shown;
    bool refusalPending;  // some cell still holds a refused text
  };
  // The cases build on each other, all on the record with Tiempo 20. A refused text leaves the
  // field as it was and marks that one cell, until the same cell accepts a text. So after "12x" in
  // Tiempo, emptying Precio succeeds but a refusal is still pending, and "25" in Tiempo clears it.
  // "1.5" is refused because the decimal sign is a comma, and "99999999999" does not fit a 32-bit
  // integer. The last case types the value the field already has, which clears the mark too.
  const Case cases[] = {
      {1, "7,5", true, "7,50", false},
      {1, "abc", false, "7,50", true},
      {1, "8", true, "8,00", false},
      {0, "12x", false, "20", true},
      {1, "", true, "", true},
      {0, "25", true, "25", false},
      {1, "1.5", false, "", true},
      {1, "", true, "", false},
      {0, "99999999999", false, "25", true},
      {0, "25", true, "25", false},
  };
  QStringList refusals;
  QObject::connect(&model, &TableModel::editRefused,
                   [&](const QString& message) { refusals << message; });
  table->moveToRecNo(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    refusals.clear();
    EXPECT_EQ(model.setData(model.index(1, c.column), QString::fromUtf8(c.text)), c.accepted);
    EXPECT_EQ(table->state(), TableState::Edit);
    EXPECT_EQ(model.index(1, c.column).data().toString(), c.shown);
    EXPECT_EQ(refusals.size(), c.accepted ? 0 : 1);
    if (!c.accepted) {
      EXPECT_TRUE(refusals.value(0).contains(c.column == 0 ? "Tiempo" : "Precio"))
          << refusals.value(0).toStdString();
    }
    EXPECT_EQ(model.hasRefusedEdit(), c.refusalPending);
  }
  EXPECT_EQ(answers().texts(), QStringList()) << "the model shows no box itself";
  // No refused text is left by now, so the record can be written; the emptied price is stored as
  // NULL, not as zero.
  table->post();
  EXPECT_EQ(storedRows("datos/precios.db", {"Tiempo", "Precio"}),
            (QStringList{"10|5000", "25|NULL"}));
}

TEST_F(TableModelTest, EditorClosedWithoutAChangeLeavesTheRecordInBrowse) {
  auto table = tariff({{10, 5000}});
  TableModel model(table.get());
  model.setColumns({"Tiempo", "Precio"});
  // The text equals what the cell shows, so it is accepted without putting the table into edit.
  EXPECT_TRUE(model.setData(model.index(0, 1), QString("0,50")));
  EXPECT_EQ(table->state(), TableState::Browse);
}

TEST(RowAfterWrite, FollowsTheRowsThatTheWrittenRecordPassed) {
  struct Case {
    int target, from, to, expected;
  };
  // The written record leaves `from` and ends at `to`, and `target` is some other row whose new
  // index is wanted. Moving down from 1 to 4 shifts rows 2 to 4 up by one, so 3 becomes 2 while 0
  // and 5 stay. Moving up from 4 to 1 shifts rows 1 to 3 down by one, so 1 becomes 2.
  const Case cases[] = {
      // A new row (from -1) written at `to` pushes the rows at and after it down.
      {2, -1, 1, 3},
      {2, -1, 2, 3},
      {2, -1, 3, 2},
      {0, -1, 0, 1},
      // An edited row moving down pulls the rows it passed up.
      {3, 1, 4, 2},
      {4, 1, 4, 3},
      {5, 1, 4, 5},
      {0, 1, 4, 0},
      // Moving up pushes them down.
      {2, 4, 1, 3},
      {1, 4, 1, 2},
      {0, 4, 1, 0},
      {5, 4, 1, 5},
      // Staying put changes nothing.
      {2, 3, 3, 2},
  };
  for (const Case& c : cases) {
    // The cases have no names, so the numbers themselves identify one that fails.
    SCOPED_TRACE(testing::Message() << c.target << " " << c.from << "->" << c.to);
    EXPECT_EQ(rowAfterWrite(c.target, c.from, c.to), c.expected);
  }
}

}  // namespace
