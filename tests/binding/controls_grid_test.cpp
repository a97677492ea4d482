/*
 * Checks that DBGrid and the cursor of its table share one position, and at which moment typed
 * values reach the table file. A test stores a small tariff, shows it with showGrid(), drives the
 * grid by keys, cell editors or the context menu, or moves the table itself, and then looks at the
 * table's state, the current row and the stored rows. A typed record stays in Edit or Insert until
 * its row is left or the table posts. The rows stand in order of Tiempo, so a written record can
 * shift its neighbours, and the grid must follow the record and not the row number.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTest>

#include "binding/dbcontrols.h"
#include "controls_fixture.h"
#include "support/warnings.h"

namespace {

// The fixture owns the source and the grid, while the table belongs to the test. Amounts given to
// tariff() are in ten-thousandths, so {10, 1} is a price of 0,0001.
class DBGridTest : public ControlsTest {
 protected:
  // A shown, editable grid over the tariff, columns Tiempo and Precio.
  void showGrid(Table* table) {
    // Call closeGrid() before showing a second table: this assignment destroys the old source
    // while an old grid would still be bound to it.
    m_source = std::make_unique<DataSource>(table);
    m_grid = std::make_unique<DBGrid>();
    m_grid->setDataSource(m_source.get());
    m_grid->setColumns(
        {{"Tiempo", "Tiempo", Qt::AlignHCenter, 80}, {"Precio", "Precio", Qt::AlignHCenter, 80}});
    m_grid->resize(300, 400);
    m_grid->show();
  }
  // The grid goes first, as it is bound to the source.
  void closeGrid() {
    m_grid.reset();
    m_source.reset();
  }
  DBGrid& grid() { return *m_grid; }
  // The cell's own editor, opened on the cell made current.
  QLineEdit* openCellEditor(int row, int column) {
    // Returns null when no editor opened. It takes the first line edit found in the viewport, so a
    // closed editor still waiting for its deletion could be returned instead of the new one.
    const QModelIndex cell = m_grid->model()->index(row, column);
    m_grid->setCurrentIndex(cell);
    m_grid->edit(cell);
    return m_grid->viewport()->findChild<QLineEdit*>();
  }
  int gridRow() const { return m_grid->currentIndex().row(); }
  // One "Tiempo|Precio" line per stored row, with the price in ten-thousandths and NULL for a
  // field never filled. Changes not yet posted do not appear.
  static QString storedTariff() {
    return storedRows(QStringLiteral("datos/precios.db"), {"Tiempo", "Precio"}).join(u'\n');
  }

 private:
  // Declared in this order so that the grid is destroyed before its source.
  std::unique_ptr<DataSource> m_source;
  std::unique_ptr<DBGrid> m_grid;
};

TEST_F(DBGridTest, CurrentRowAndCursorAreOneBothWays) {
  auto table = tariff({{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}});
  showGrid(table.get());
  EXPECT_EQ(gridRow(), 0);
  // The cursor moves: the grid follows.
  table->moveToRecNo(3);
  EXPECT_EQ(gridRow(), 3);
  table->last();
  EXPECT_EQ(gridRow(), 4);
  EXPECT_TRUE(table->locate("Tiempo", 20));
  EXPECT_EQ(gridRow(), 1);
  // The grid moves: the cursor follows.
  grid().setCurrentIndex(grid().model()->index(2, 1));
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 30);
  QTest::keyClick(&grid(), Qt::Key_Down);
  EXPECT_EQ(table->recNo(), 3);
  // The current cell was in column 1; Ctrl+Home goes to the very first cell, so the column must
  // change along with the row.
  QTest::keyClick(&grid(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(table->recNo(), 0);
  EXPECT_EQ(grid().selectedColumn(), 0);
  EXPECT_TRUE(grid().selectionModel()->isSelected(grid().model()->index(0, 0)));
}

TEST_F(DBGridTest, LeavingAChangedRowWritesItAndLandsOnTheRowChosen) {
  auto table = tariff({{10, 1}, {20, 2}, {30, 3}, {40, 4}});
  showGrid(table.get());
  // Tiempo 10 becomes 35: written when the user picks the row of 30, which the written row
  // passed, so 30 moves up by one.
  typeInto(grid(), 0, 0, "35");
  EXPECT_EQ(table->state(), TableState::Edit);
  EXPECT_EQ(storedTariff(), "10|1\n20|2\n30|3\n40|4") << "nothing written while on the row";
  grid().setCurrentIndex(grid().model()->index(2, 0));
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(storedTariff(), "20|2\n30|3\n35|1\n40|4");
  // Row 2 was chosen while it held 30. After the write it holds 35, so landing on the row number
  // would give the wrong record.
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 30);
  EXPECT_EQ(gridRow(), 1);
}

TEST_F(DBGridTest, NewRowAtTheEndIsWrittenInItsPlaceWhenLeft) {
  auto table = tariff({{10, 1}, {20, 2}, {30, 3}});
  showGrid(table.get());
  QTest::keyClick(&grid(), Qt::Key_Insert);
  EXPECT_EQ(table->state(), TableState::Insert);
  // The unsaved row counts as a row of the grid, though the file still has three.
  EXPECT_EQ(grid().model()->rowCount(), 4);
  EXPECT_EQ(gridRow(), 3);
  typeInto(grid(), 3, 0, "15");
  typeInto(grid(), 3, 1, "1,5");
  // The row of 30 is row 3 once 15 is written before it.
  grid().setCurrentIndex(grid().model()->index(2, 0));
  // The typed "1,5" is stored as 1.5 x 10000 = 15000, and the row goes between 10 and 20 although
  // it was typed at the end.
  EXPECT_EQ(storedTariff(), "10|1\n15|15000\n20|2\n30|3");
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 30);
  EXPECT_EQ(gridRow(), 3);
}

TEST_F(DBGridTest, KeyUpFromAWrittenNewRowSelectsOnlyTheRowItLandsOn) {
  auto table = tariff({{15, 1}, {60, 2}});
  showGrid(table.get());
  // The new row is row 2, below 15 and 60. Writing 30 puts it at row 1, where 60 stood, and 60
  // moves to row 2.
  newRow(grid(), "30", "3");
  QTest::keyClick(&grid(), Qt::Key_Up);  // to 60, which the written 30 pushes down
  // Lets work posted during the move run first, so that a late change of selection would be seen
  // too.
  QCoreApplication::processEvents();
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 60);
  EXPECT_EQ(gridRow(), 2);
  // Just one cell may be selected. A selection left at row 1, the old place of 60, would now mark
  // the record of 30.
  EXPECT_EQ(grid().selectionModel()->selectedIndexes(),
            QModelIndexList{grid().model()->index(2, 1)});
}

TEST_F(DBGridTest, MovingDownPastTheLastRowStartsANewRowOnlyOnce) {
  auto table = tariff({{10, 1}});
  showGrid(table.get());
  // The cursor is on the last record, so Down has nowhere to go and starts a new row instead.
  QTest::keyClick(&grid(), Qt::Key_Down);
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(gridRow(), 1);
  // An untouched new row is not followed by another.
  QTest::keyClick(&grid(), Qt::Key_Down);
  EXPECT_EQ(grid().model()->rowCount(), 2);
  typeInto(grid(), 1, 0, "20");
  // This time the row holds a value, so Down writes it and starts the next one: 10, 20 and the new
  // row make three.
  QTest::keyClick(&grid(), Qt::Key_Down);
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(grid().model()->rowCount(), 3);
  // The price was never typed and is stored as NULL, not as 0.
  EXPECT_EQ(storedTariff(), "10|1\n20|NULL");
  // Leaving an untouched new row drops it.
  QTest::keyClick(&grid(), Qt::Key_Up);
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(grid().model()->rowCount(), 2);
  EXPECT_EQ(table->recordCount(), 2);
}

TEST_F(DBGridTest, KeysReachRowsPastThoseShownSoFar) {
  auto table = tariff({});
  // Another program fills the tariff through a cursor of its own.
  auto other = openTable(preciosSchema());
  // One transaction around the 3000 posts, so that they are committed together and not one by one.
  other->startTransaction();
  for (int i = 1; i <= 3000; ++i) addTariffRow(*other, i, i);
  other->commit();
  // The table was opened while the tariff was empty; it has to read the rows the other cursor
  // wrote.
  table->refresh();
  showGrid(table.get());
  const int shown = grid().model()->rowCount();
  // The cases below mean something only while the model holds part of the records, so the test
  // stops here if all of them are loaded.
  ASSERT_LT(shown, 3000) << "a large view is shown in parts";
  struct Case {
    const char* what;
    int from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int reached;  // Tiempo of the record reached
  };
  // Record number n holds Tiempo n + 1. If 100 rows were shown, the last would be row 99 with
  // Tiempo 100, and Down must reach Tiempo 101 in row 100.
  const Case cases[] = {
      {"down from the last row shown", shown - 1, Qt::Key_Down, Qt::NoModifier, shown + 1},
      {"to the last record", 0, Qt::Key_End, Qt::ControlModifier, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table->moveToRecNo(c.from);
    QTest::keyClick(&grid(), c.key, c.modifiers);
    // The last row shown is not the last record, so Down has to bring in more rows, not start a
    // new one.
    EXPECT_EQ(table->state(), TableState::Browse) << "no new row";
    EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), c.reached);
    EXPECT_EQ(gridRow(), c.reached - 1);
  }
  // Reaching the last record has made the model load everything before it.
  EXPECT_EQ(grid().model()->rowCount(), 3000);
}

TEST_F(DBGridTest, AVehicleTypedWithoutSubscribersIsRefusedWithABox) {
  auto subscribers = openTable(abonadosSchema());
  // Vehicles hang on the current subscriber, and there is none here, so a new vehicle has nothing
  // to belong to.
  auto vehicles = vehiclesOf(*subscribers);
  DataSource source(vehicles.get());
  DBGrid grid;
  grid.setDataSource(&source);
  grid.setColumns({{"matricula", "matricula", Qt::AlignLeft, 80}});
  grid.show();
  // Both ways of starting a record are tried: the Insert key, and typing a character straight into
  // the empty grid.
  for (Qt::Key key : {Qt::Key_Insert, Qt::Key_1}) {
    SCOPED_TRACE(key);
    QTest::keyClick(&grid, key);
    // Counts the boxes since the last check, so each key must bring up exactly one: a second box
    // for the same refusal would fail the test.
    expectOneErrorNaming("abonados");
    EXPECT_EQ(vehicles->state(), TableState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 0);
  }
  EXPECT_EQ(storedRows("datos/vehiculos.db", {"matricula"}), QStringList());
}

TEST_F(DBGridTest, TypingIntoAnEmptyGridStartsTheFirstRow) {
  auto table = tariff({});
  showGrid(table.get());
  // A key held with Ctrl is a command and not text, so it must not start a record.
  QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(table->state(), TableState::Browse);
  // The key does two things: it starts the record and opens the cell editor with this first
  // character already in it, so that "5" makes it 45.
  QTest::keyClick(&grid(), Qt::Key_4, Qt::NoModifier);
  EXPECT_EQ(table->state(), TableState::Insert);
  auto* editor = grid().viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "4");
  QTest::keyClicks(editor, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  // Lets the closing of the editor finish before the next key goes to the grid.
  QCoreApplication::processEvents();
  // Return closed the cell but left the record in Insert; leaving the row is what writes it.
  QTest::keyClick(&grid(), Qt::Key_Down);
  EXPECT_EQ(storedTariff(), "45|NULL");
}

TEST_F(DBGridTest, RefusedValuesKeepTheRecordInEditUntilCorrectedOrDropped) {
  struct Case {
    const char* what;
    int column;
    const char* text;
    const char* errorNames;
  };
  const Case cases[] = {
      {"text in the money field", 1, "diez", "Precio"},
      {"text in the integer field", 0, "diez", "Tiempo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = tariff({{10, 1}, {20, 2}});
    showGrid(table.get());
    // Each round expects exactly one box, so those of the round before must not be counted.
    answers().clear();
    // The text is refused when the cell takes it, before any attempt to write the record.
    typeInto(grid(), 0, c.column, c.text);
    expectOneErrorNaming(c.errorNames);
    EXPECT_EQ(table->state(), TableState::Edit);
    // The grid does not leave the record while a cell holds a refused text.
    grid().setCurrentIndex(grid().model()->index(1, 0));
    EXPECT_EQ(gridRow(), 0);
    EXPECT_EQ(table->recNo(), 0);
    EXPECT_EQ(table->state(), TableState::Edit);
    // Escape drops the record's changes; the grid moves freely again.
    QTest::keyClick(&grid(), Qt::Key_Escape);
    EXPECT_EQ(table->state(), TableState::Browse);
    grid().setCurrentIndex(grid().model()->index(1, 0));
    EXPECT_EQ(table->recNo(), 1);
    EXPECT_EQ(storedTariff(), "10|1\n20|2");
    // The next round needs an empty tariff, or its rows 10 and 20 would meet the same keys again.
    // The grid and the table are closed before the file is removed.
    closeGrid();
    table.reset();
    QFile::remove(pathOf("datos/precios.db"));
  }
}

TEST_F(DBGridTest, DuplicateKeyIsRefusedWhenTheRowIsLeftAndTheRowStaysInInsert) {
  auto table = tariff({{10, 1}, {20, 2}});
  showGrid(table.get());
  QTest::keyClick(&grid(), Qt::Key_Insert);
  // Tiempo 20 is already stored. The cell accepts it, as the clash shows only when the record is
  // written.
  typeInto(grid(), 2, 0, "20");
  // Moving to row 0 tries to write the record. The table refuses it, so the grid has to stay on
  // row 2 with the typed values kept for correction.
  grid().setCurrentIndex(grid().model()->index(0, 0));
  expectOneErrorNaming("precios");
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(gridRow(), 2);
  EXPECT_EQ(storedTariff(), "10|1\n20|2");
  // Corrected, the row is written when left.
  typeInto(grid(), 2, 0, "25");
  grid().setCurrentIndex(grid().model()->index(0, 0));
  EXPECT_EQ(storedTariff(), "10|1\n20|2\n25|NULL");
  EXPECT_EQ(gridRow(), 0);
}

TEST_F(DBGridTest, APostWhileACellIsBeingTypedTakesTheTypedText) {
  auto table = tariff({{10, 1}});
  showGrid(table.get());
  struct Case {
    const char* typed;
    bool written;
  };
  // The refused text comes first, so the second round also shows that the grid works normally
  // after a failed post.
  for (const Case& c : {Case{"diez", false}, Case{"7,5", true}}) {
    SCOPED_TRACE(c.typed);
    const QModelIndex price = grid().model()->index(0, 1);
    grid().setCurrentIndex(price);
    grid().edit(price);
    auto* editor = grid().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, c.typed);
    EXPECT_EQ(table->state(), TableState::Edit) << "typing puts the record into edit";
    EXPECT_EQ(editor->text(), c.typed) << "the record's refresh keeps what is typed";
    if (c.written) {
      // The table is told to post while the editor is still open, so the typed text has to be
      // fetched from the editor first, or the old price would be stored.
      table->post();
    } else {
      // Here the fetched text is no amount, so post() throws and the record stays in Edit with
      // nothing written.
      EXPECT_THROW(table->post(), EngineError);
      EXPECT_EQ(table->state(), TableState::Edit);
      table->cancel();
      // The record is already cancelled; Escape closes the editor without handing "diez" over
      // again.
      QTest::keyClick(editor, Qt::Key_Escape);
    }
    QCoreApplication::processEvents();
    // Qt deletes a closed editor later, and processEvents() alone can leave that deletion waiting
    // when no event loop runs. Without this the next round could find the old editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(storedTariff(), "10|75000");
}

// Escape drops what was typed into a cell; the row left right after, before the closed editor is
// gone (keys typed quickly come in one batch), keeps its stored value.
TEST_F(DBGridTest, ACellDroppedWithEscapeIsNotWrittenWhenTheRowIsLeftAtOnce) {
  auto table = tariff({{10, 1}, {20, 2}});
  showGrid(table.get());
  // Created before the keys, as it has to be there when a warning is given.
  const ToolkitWarnings warnings;
  QLineEdit* editor = openCellEditor(0, 1);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "9");
  QTest::keyClick(editor, Qt::Key_Escape);
  // No events are processed after Escape, so the closed editor still exists when the row is left
  // and must not be read again.
  QTest::keyClick(&grid(), Qt::Key_Down);
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(storedTariff(), "10|1\n20|2");
  // Qt warns with a text naming closeEditor when it is asked to close an editor the view does not
  // know, so closing the same one twice would show up here.
  EXPECT_EQ(warnings.seen().filter("closeEditor").join(u'\n').toStdString(), "");
}

// Escape on the grid drops the new row and what its open cell editor holds: the text goes
// neither into the row the grid lands on nor anywhere else.
TEST_F(DBGridTest, EscapeOnANewRowWithAnOpenEditorDropsBoth) {
  auto table = tariff({{10, 1}, {20, 2}});
  showGrid(table.get());
  const ToolkitWarnings warnings;
  QTest::keyClick(&grid(), Qt::Key_Insert);
  // The new row is row 2, and its price cell holds text that has not reached the record.
  QLineEdit* editor = openCellEditor(2, 1);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "3");
  // Sent to the grid and not to the editor, so the row disappears while its editor is still open.
  QTest::keyClick(&grid(), Qt::Key_Escape);
  EXPECT_EQ(table->state(), TableState::Browse);
  QTest::keyClick(&grid(), Qt::Key_Up);
  // If the "3" had survived, it would show as a price of 30000 in one of the two rows.
  EXPECT_EQ(storedTariff(), "10|1\n20|2");
  EXPECT_EQ(warnings.seen().filter("closeEditor").join(u'\n').toStdString(), "");
}

TEST_F(DBGridTest, DeleteAsksAndRemovesOnlyOnOk) {
  auto table = tariff({{10, 1}, {20, 2}, {30, 3}});
  showGrid(table.get());
  table->moveToRecNo(1);
  // Queued before the key, since the question is asked and answered while the key is handled.
  answers().queueConfirm(false);
  QTest::keyClick(&grid(), Qt::Key_Delete);
  EXPECT_EQ(storedTariff(), "10|1\n20|2\n30|3");
  answers().queueConfirm(true);
  QTest::keyClick(&grid(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(storedTariff(), "10|1\n30|3");
  // The record after the deleted one takes its place: 30 is now in row 1, and both the cursor and
  // the grid stand on it.
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 30);
  EXPECT_EQ(gridRow(), 1);
  EXPECT_EQ(answers().shown().size(), 2);
  // A new row is dropped without a question.
  QTest::keyClick(&grid(), Qt::Key_Insert);
  QTest::keyClick(&grid(), Qt::Key_Delete);
  EXPECT_EQ(table->state(), TableState::Browse);
  // The dropped row leaves the two stored ones, 10 and 30.
  EXPECT_EQ(grid().model()->rowCount(), 2);
}

// The context menu does what Insert and Delete do, on the row right-clicked, with the same
// question; what there is nothing to do for is shown disabled.
TEST_F(DBGridTest, TheContextMenuAddsAndDeletesAsTheKeysDo) {
  auto table = tariff({{10, 1}, {20, 2}, {30, 3}});
  showGrid(table.get());
  QWidget* cells = grid().viewport();
  // With no entry to choose, this just opens the menu and returns its labels. That alone moves the
  // cursor, before anything is picked.
  EXPECT_EQ(useContextMenu(cells, cellCentre(grid(), 1, 0)), (QStringList{"Añadir", "Eliminar"}));
  EXPECT_EQ(table->recNo(), 1) << "the row right-clicked is the current one";

  answers().queueConfirm(false);
  // The right click is on row 2, so the question concerns 30 although 20 was current until now.
  useContextMenu(cells, cellCentre(grid(), 2, 1), "Eliminar");
  EXPECT_EQ(storedTariff(), "10|1\n20|2\n30|3");
  answers().queueConfirm(true);
  useContextMenu(cells, cellCentre(grid(), 2, 1), "Eliminar");
  EXPECT_EQ(storedTariff(), "10|1\n20|2");
  ASSERT_EQ(answers().shown().size(), 2);
  EXPECT_EQ(answers().shown()[0].text, "¿Eliminar el registro actual?");

  useContextMenu(cells, cellCentre(grid(), 0, 0), "Añadir");
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(gridRow(), 2) << "a new row at the end, as Insert starts";
  typeInto(grid(), 2, 0, "40");
  typeInto(grid(), 2, 1, "4");
  // Leaving the new row writes it, as it does after the Insert key; "4" is stored as 40000.
  QTest::keyClick(&grid(), Qt::Key_Up);
  EXPECT_EQ(storedTariff(), "10|1\n20|2\n40|40000");

  while (!table->isEmpty()) table->deleteRecord();
  // With no record left there is nothing to delete, and the parentheses mark the disabled entry.
  // Adding stays possible on an empty grid.
  EXPECT_EQ(useContextMenu(cells, QPoint(5, 5)), (QStringList{"Añadir", "(Eliminar)"}));
  useContextMenu(cells, QPoint(5, 5), "Añadir");
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(useContextMenu(cells, QPoint(5, 5)), (QStringList{"Añadir", "Eliminar"}))
      << "a new row can be dropped";
  useContextMenu(cells, QPoint(5, 5), "Eliminar");
  EXPECT_EQ(table->state(), TableState::Browse) << "dropped without a question";
  // Still the two questions about the row of 30: dropping the new row asked nothing.
  EXPECT_EQ(answers().shown().size(), 2);
}

// A read-only grid has no menu of its own; its window may give it the actions it has.
TEST_F(DBGridTest, AReadOnlyGridOffersOnlyTheActionsItsWindowGives) {
  auto table = tariff({{10, 1}, {20, 2}});
  showGrid(table.get());
  grid().setGridReadOnly(true);
  EXPECT_EQ(useContextMenu(grid().viewport(), cellCentre(grid(), 0, 0)), QStringList());
  QStringList done;
  // The first two callbacks stand behind "Añadir" and "Eliminar", the list holds further entries
  // with their labels. They replace the grid's own handling: these just note the call, and the
  // table is left alone.
  grid().setRecordActions(
      {[&] { done << "added"; },
       [&] { done << "deleted"; },
       {{"Pagar...", [&] { done << "paid " + table->fieldByName("Tiempo").asString(); }}}});
  EXPECT_EQ(useContextMenu(grid().viewport(), cellCentre(grid(), 1, 0), "Pagar..."),
            (QStringList{"Añadir", "Eliminar", "Pagar..."}));
  useContextMenu(grid().viewport(), cellCentre(grid(), 0, 0), "Eliminar");
  // The callback reads the table, so "paid 20" shows that the right-clicked row 1 was already
  // current when the action ran.
  EXPECT_EQ(done, (QStringList{"paid 20", "deleted"}));
}

TEST_F(DBGridTest, ReadOnlyGridNeitherEditsNorInserts) {
  auto table = tariff({{10, 1}});
  showGrid(table.get());
  grid().setGridReadOnly(true);
  // Three ways that start or change a record in an editable grid: Insert, Down on the last row,
  // and typing over a cell.
  QTest::keyClick(&grid(), Qt::Key_Insert);
  QTest::keyClick(&grid(), Qt::Key_Down);
  QTest::keyClicks(&grid(), "5");
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(grid().model()->rowCount(), 1);
}

// A delegate of a column of its own, recording the stored values it is given to draw.
class RecordingDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // ValueRole gives the value as stored, 17, while the display text would be "0,0017".
    drawn << index.data(TableModel::ValueRole);
    QStyledItemDelegate::paint(painter, option, index);
  }
  // Mutable because paint() is const in Qt's interface and still has to record.
  mutable QList<QVariant> drawn;
};

TEST_F(DBGridTest, ColumnDelegateGetsEachDrawnRowsStoredValue) {
  auto table = tariff({{10, 1}, {20, 0}, {30, 17}});
  showGrid(table.get());
  // The view does not take ownership of a column delegate; having the grid as parent is what gets
  // it deleted.
  auto* delegate = new RecordingDelegate(&grid());
  grid().setItemDelegateForColumn(1, delegate);
  QPixmap canvas(grid().size());
  // Drawing into a pixmap paints the cells at once, without waiting for the window to be
  // repainted.
  grid().render(&canvas);
  QList<qlonglong> values;
  for (const QVariant& v : delegate->drawn) values << v.toLongLong();
  // A cell may be painted more than once and in no fixed order. Sorting comes first because
  // std::unique drops only equal neighbours: 1, 0, 17, 1 would keep both ones.
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  // Ten-thousandths as stored, not the shown "0,0001".
  EXPECT_EQ(values, (QList<qlonglong>{0, 1, 17}));
}

TEST_F(DBGridTest, DeclaredColumnsGiveTitlesAlignmentAndWidths) {
  auto table = tariff({{10, 1}});
  showGrid(table.get());
  // Replaces the columns given by showGrid() and swaps them, so model column 0 is now Precio. The
  // empty title must fall back to the name of the field.
  grid().setColumns(
      {{"Precio", "Importe", Qt::AlignRight, 101}, {"Tiempo", "", Qt::AlignLeft, 57}});
  const QAbstractItemModel& model = *grid().model();
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Importe");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Tiempo");
  // The mask leaves out a vertical alignment that the header may add.
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  EXPECT_EQ(grid().columnWidth(0), 101);
  EXPECT_EQ(grid().columnWidth(1), 57);
  EXPECT_EQ(model.index(0, 0).data().toString(), "0,0001");
}

TEST_F(DBGridTest, RowSelectionKeepsItsColourWithoutFocus) {
  auto table = tariff({{10, 1}});
  showGrid(table.get());
  grid().setRowSelect(true);
  EXPECT_EQ(grid().selectionBehavior(), QAbstractItemView::SelectRows);
  // Qt keeps a separate set of colours for windows without focus, so the highlight has to be set
  // in both for the chosen row to look the same.
  EXPECT_EQ(grid().palette().color(QPalette::Inactive, QPalette::Highlight),
            grid().palette().color(QPalette::Active, QPalette::Highlight));
  EXPECT_TRUE(grid().selectionModel()->isRowSelected(0, {}));
}

TEST_F(DBGridTest, DoubleClickSignalsWithTheClickedColumnSelected) {
  auto table = tariff({{10, 1}, {20, 2}});
  showGrid(table.get());
  grid().setGridReadOnly(true);
  int clicks = 0;
  // No column has this number, so it would show that the signal never came.
  int column = -1;
  QObject::connect(&grid(), &DBGrid::cellDoubleClicked, [&] {
    ++clicks;
    // Read inside the handler, because a window reacting to the signal needs the column to be set
    // already at that moment.
    column = grid().selectedColumn();
  });
  const QRect cell = grid().visualRect(grid().model()->index(1, 1));
  QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
  // The single click before it moves the cursor but must not signal; only the double click counts.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(table->recNo(), 1);
}

}  // namespace
