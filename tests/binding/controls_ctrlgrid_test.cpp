/*
 * Checks that a DBCtrlGrid, which repeats a set of bound controls as one panel per record, stays
 * in step with the cursor of its table. A test stores records with types(), lays panels over them
 * with showPanels(), then moves either the cursor or the panels and looks at the other side.
 * Typing goes into the live panel, the one on the current record. Leaving that panel writes its
 * record, so storedTypes() is compared after a move to see what reached the table file.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "binding/dbcontrols.h"
#include "binding/dbctrlgrid.h"
#include "controls_fixture.h"

namespace {

// A panel list as a form lays it out: its controls are placed on the grid, then bound.
class DBCtrlGridTest : public ControlsTest {
 protected:
  // The two controls are children of the grid and name just their field; the source is given to
  // the grid alone, which passes it on to them. The height follows the number of panels: 4 rows
  // give 244 pixels.
  void showPanels(Table* table, int rows = 4) {
    m_source = std::make_unique<DataSource>(table);
    m_grid = std::make_unique<DBCtrlGrid>();
    m_grid->setGeometry(0, 0, 400, 60 * rows + 4);
    m_grid->setRowCount(rows);
    auto* desc = new DBEdit(m_grid.get());
    desc->setObjectName("Desc");
    desc->setGeometry(8, 4, 150, 24);
    desc->setDataField("desc");
    auto* access = new DBCheckBox(m_grid.get());
    access->setObjectName("Access");
    access->setText("permitir acceso");
    access->setGeometry(8, 32, 150, 20);
    access->setDataField("acceso");
    m_grid->setDataSource(m_source.get());
    m_grid->show();
  }
  DBCtrlGrid& panels() { return *m_grid; }
  // Looked up at every call, so it is the box of the panel that is live now, also after a move.
  DBEdit* liveDesc() { return panels().panel()->findChild<DBEdit*>("Desc"); }
  // What each visible panel shows in its description box.
  QStringList shownDescriptions() {
    // Places without a panel are skipped, so the length of the list also tells how many panels are
    // shown: three records on four rows give three texts.
    QStringList shown;
    for (int i = 0; i < panels().rowCount(); ++i) {
      QWidget* panel = panelShownAt(panels(), i);
      if (!panel) continue;
      shown << panel->findChild<QLineEdit*>("Desc")->text();
    }
    return shown;
  }
  // Reads the stored rows, not the cursor, so a change still pending in the live panel does not
  // appear.
  static QString storedTypes() {
    return storedRows(QStringLiteral("datos/tabonados.db"), {"desc"}).join(u'\n');
  }

 private:
  // Members are destroyed in reverse order: the grid goes before the source it is bound to, so
  // keep it declared last.
  std::unique_ptr<DataSource> m_source;
  std::unique_ptr<DBCtrlGrid> m_grid;
};

TEST_F(DBCtrlGridTest, EachPanelShowsItsRecordAndTheCurrentPanelIsTheCurrentRecord) {
  auto table = types({"A", "B", "C", "D", "E", "F"});
  showPanels(table.get());
  EXPECT_EQ(shownDescriptions(), (QStringList{"A", "B", "C", "D"}));
  EXPECT_EQ(panels().currentPanel(), 0);
  struct Step {
    int recNo;
    int top, currentPanel;
    QStringList shown;
  };
  // The list scrolls just as far as needed. Record 5 on four panels needs top row 2 and stands in
  // panel 5 - 2 = 3; record 3 is then already visible, so the top stays at 2 and the panel is 1.
  const Step steps[] = {
      {2, 0, 2, {"A", "B", "C", "D"}},
      {5, 2, 3, {"C", "D", "E", "F"}},
      {3, 2, 1, {"C", "D", "E", "F"}},
      {0, 0, 0, {"A", "B", "C", "D"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.recNo);
    table->moveToRecNo(step.recNo);
    EXPECT_EQ(panels().topRow(), step.top);
    EXPECT_EQ(panels().currentPanel(), step.currentPanel);
    EXPECT_EQ(panelShownAt(panels(), step.currentPanel), panels().panel());
    EXPECT_EQ(shownDescriptions(), step.shown);
  }
}

TEST_F(DBCtrlGridTest, ClickingAPanelMakesItsRecordCurrent) {
  auto table = types({"A", "B", "C"});
  showPanels(table.get());
  QWidget* third = panelShownAt(panels(), 2);
  // A click on the live panel would prove nothing, so the third must be another one first.
  ASSERT_NE(third, panels().panel());
  QTest::mouseClick(third->findChild<QLineEdit*>("Desc"), Qt::LeftButton);
  EXPECT_EQ(table->recNo(), 2);
  EXPECT_EQ(panels().currentPanel(), 2);
  EXPECT_EQ(liveDesc()->text(), "C");
}

TEST_F(DBCtrlGridTest, KeysMoveWriteAndStartNewRecords) {
  auto table = types({"A", "B"});
  showPanels(table.get());
  // The letter is added after the text that is there, so "A" becomes "Ax".
  QTest::keyClicks(liveDesc(), "x");
  QTest::keyClick(liveDesc(), Qt::Key_Down);
  EXPECT_EQ(storedTypes(), "Ax\nB") << "leaving the panel writes it";
  EXPECT_EQ(table->recNo(), 1);
  // Down past the last record starts a new one in the panel after it.
  QTest::keyClick(liveDesc(), Qt::Key_Down);
  // The new record is not stored yet: it stands in panel 2, after the two existing ones, until it
  // is left.
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(panels().currentPanel(), 2);
  EXPECT_EQ(liveDesc()->text(), "");
  QTest::keyClicks(liveDesc(), "C");
  QTest::mouseClick(panels().panel()->findChild<DBCheckBox*>("Access"), Qt::LeftButton);
  // Up writes the new record and lands on B. The check box stores true where it was clicked; the
  // records that never had it touched keep NULL, not false.
  QTest::keyClick(liveDesc(), Qt::Key_Up);
  EXPECT_EQ(storedRows("datos/tabonados.db", {"desc", "acceso"}),
            (QStringList{"Ax|NULL", "B|NULL", "C|true"}));
  EXPECT_EQ(table->fieldByName("desc").asString(), "B");
  // Escape drops a pending change; Insert starts a new record; an untouched one is dropped.
  QTest::keyClicks(liveDesc(), "zz");
  QTest::keyClick(liveDesc(), Qt::Key_Escape);
  EXPECT_EQ(liveDesc()->text(), "B");
  QTest::keyClick(liveDesc(), Qt::Key_Insert);
  EXPECT_EQ(panels().currentPanel(), 3);
  // Nothing was typed into the fourth panel, so leaving it must not store an empty record: the
  // count stays at 3.
  QTest::keyClick(liveDesc(), Qt::Key_Up);
  EXPECT_EQ(table->recordCount(), 3);
  EXPECT_EQ(storedTypes(), "Ax\nB\nC");
}

TEST_F(DBCtrlGridTest, EmptyTableShowsOneEmptyPanelThatTypingFills) {
  auto table = types({});
  showPanels(table.get());
  EXPECT_EQ(shownDescriptions(), QStringList{""});
  EXPECT_EQ(panels().currentPanel(), 0);
  // There is no record yet; the first key has to start one before the text can go into it.
  QTest::keyClicks(liveDesc(), "Primero");
  EXPECT_EQ(table->state(), TableState::Insert);
  QTest::keyClick(liveDesc(), Qt::Key_Down);
  EXPECT_EQ(storedTypes(), "Primero");
  EXPECT_EQ(table->state(), TableState::Insert) << "moving down from the last starts another";
}

TEST_F(DBCtrlGridTest, CtrlDeleteAsksBeforeRemovingTheCurrentRecord) {
  auto table = types({"A", "B", "C"});
  showPanels(table.get());
  table->moveToRecNo(1);
  // The answer is queued before the key, since the question comes up while the key is handled.
  answers().queueConfirm(false);
  QTest::keyClick(liveDesc(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(storedTypes(), "A\nB\nC");
  answers().queueConfirm(true);
  QTest::keyClick(liveDesc(), Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(storedTypes(), "A\nC");
  EXPECT_EQ(shownDescriptions(), (QStringList{"A", "C"}));
  // A plain Delete edits the text.
  QTest::keyClick(liveDesc(), Qt::Key_Home);
  // The text is a single letter, so removing it leaves the box empty, while the record stays and
  // goes into Edit.
  QTest::keyClick(liveDesc(), Qt::Key_Delete);
  EXPECT_EQ(liveDesc()->text(), "");
  EXPECT_EQ(table->state(), TableState::Edit);
}

// The context menu adds and deletes as Insert and Ctrl+Delete do: on another record's panel it is
// that record's; on an edit box of the current panel it follows the box's own editing actions.
TEST_F(DBCtrlGridTest, TheContextMenuAddsAndDeletesAsTheKeysDo) {
  auto table = types({"A", "B", "C"});
  showPanels(table.get());
  QWidget* third = panelShownAt(panels(), 2);
  ASSERT_NE(third, nullptr);
  answers().queueConfirm(false);
  // The point lies to the right of both controls, which end at x = 158, so the menu is the panel's
  // own.
  EXPECT_EQ(useContextMenu(third, QPoint(300, 10), "Eliminar"),
            (QStringList{"Añadir", "Eliminar"}));
  EXPECT_EQ(table->recNo(), 2) << "the panel right-clicked is the current one";
  EXPECT_EQ(storedTypes(), "A\nB\nC");
  answers().queueConfirm(true);
  useContextMenu(liveDesc(), QPoint(5, 5), "Eliminar");
  EXPECT_EQ(storedTypes(), "A\nB");
  ASSERT_EQ(answers().shown().size(), 2);
  EXPECT_EQ(answers().shown()[1].text, "¿Eliminar el registro actual?");

  const QStringList onTheBox = useContextMenu(liveDesc(), QPoint(5, 5), "Añadir");
  ASSERT_GE(onTheBox.size(), 3);
  // The number of editing actions the box offers is left open; just the last two entries are
  // fixed.
  EXPECT_EQ(onTheBox.mid(onTheBox.size() - 2), (QStringList{"Añadir", "Eliminar"}));
  EXPECT_EQ(table->state(), TableState::Insert);
  QTest::keyClicks(liveDesc(), "Nuevo");
  QTest::keyClick(liveDesc(), Qt::Key_Up);
  EXPECT_EQ(storedTypes(), "A\nB\nNuevo");
}

TEST_F(DBCtrlGridTest, ScrollBarAndWheelMoveTheCurrentRecord) {
  auto table = types({"A", "B", "C", "D", "E", "F"});
  showPanels(table.get());
  auto* scroll = panels().findChild<QScrollBar*>();
  ASSERT_NE(scroll, nullptr);
  // The bar counts records, not top rows: six records give 0 to 5, although the top row never
  // needs to pass 2.
  EXPECT_EQ(scroll->maximum(), 5);
  // Value 4 makes record 4 current, and the panels scroll by one to show it: B to E.
  scroll->setValue(4);
  EXPECT_EQ(table->recNo(), 4);
  EXPECT_EQ(shownDescriptions(), (QStringList{"B", "C", "D", "E"}));
  table->first();
  EXPECT_EQ(scroll->value(), 0);
}

}  // namespace
