#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "binding/dbctrlgrid.h"
#include "binding/dbgrid.h"
#include "data/table.h"
#include "support/standins.h"

// What a window test of bound controls types and reads: grid input as the user gives it, the rows
// a model shows, the boxes shown and the rows stored.

// Every row of a model as its cells' texts joined by '|'.
inline QStringList shownRows(const QAbstractItemModel& model) {
  QStringList rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
    rows << cells.join(u'|');
  }
  return rows;
}

// Types text into a grid cell with the cell's own editor and commits it with Enter.
inline void typeInto(DBGrid& grid, int row, int column, const QString& text) {
  const QModelIndex cell = grid.model()->index(row, column);
  grid.setCurrentIndex(cell);
  grid.edit(cell);
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The delegate commits Enter from the event loop; the closed editor goes too, so that the
  // next cell finds its own.
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Starts a new row with the Insert key and types its two cells.
inline void newRow(DBGrid& grid, const char* first, const char* second) {
  QTest::keyClick(&grid, Qt::Key_Insert);
  const int row = grid.currentIndex().row();
  typeInto(grid, row, 0, QString::fromUtf8(first));
  typeInto(grid, row, 1, QString::fromUtf8(second));
}

// The panel a record-panel list shows at its index-th place (from the top), as a click there
// finds it; nullptr where no panel shows.
inline QWidget* panelShownAt(const DBCtrlGrid& grid, int index) {
  const QRect area = grid.contentsRect();
  const QPoint place(area.left() + 2, area.top() + index * (area.height() / grid.rowCount()) + 2);
  QWidget* hit = grid.childAt(place);
  while (hit && hit->parentWidget() != &grid) hit = hit->parentWidget();
  return hit;
}

// Right-clicks `target` at `pos`, as the user does, and in the context menu that opens clicks the
// item `item` (nothing: the menu is closed with Escape). Gives the menu's items as "text" or
// "(text)" for a disabled one; empty when no menu opened.
inline QStringList useContextMenu(QWidget* target, QPoint pos, const QString& item = {}) {
  QStringList shown;
  const QObject whileHere;  // no menu opened: the check below never runs after this returns
  QTimer::singleShot(0, &whileHere, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      const QString text = action->text().remove(u'&').section(u'\t', 0, 0);
      shown << (action->isEnabled() ? text : u'(' + text + u')');
      if (text == item) picked = action;
    }
    if (picked)
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(picked).center());
    else
      QTest::keyClick(menu, Qt::Key_Escape);
  });
  QTest::mouseClick(target, Qt::RightButton, {}, pos);
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
  QApplication::sendEvent(target, &event);
  return shown;
}

// The centre of a grid's cell, in its viewport.
inline QPoint cellCentre(const DBGrid& grid, int row, int column) {
  return grid.visualRect(grid.model()->index(row, column)).center();
}

// Exactly one error box was shown since the last check, and it names `word` (a field, a table).
inline void expectOneErrorNaming(ScriptedResponder& answers, const char* word) {
  ASSERT_EQ(answers.errors().size(), 1) << answers.texts().join('\n').toStdString();
  EXPECT_TRUE(answers.errors().front().contains(QString::fromUtf8(word)))
      << answers.errors().front().toStdString();
  answers.clear();
}

// The rows stored in a table file, in its primary order, read by a cursor of their own: the
// fields' values joined by '|' (money in ten-thousandths, booleans true or false), "NULL" for an
// empty field.
inline QStringList storedRows(const QString& file, const QStringList& fields) {
  Table table(file);
  table.open();
  QStringList rows;
  for (table.first(); !table.eof(); table.next()) {
    QStringList cells;
    for (const QString& name : fields) {
      const Field field = table.fieldByName(name);
      cells << (field.isNull() ? QStringLiteral("NULL") : field.value().toString());
    }
    rows << cells.join(u'|');
  }
  return rows;
}
