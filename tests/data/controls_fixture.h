#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <utility>

#include "data/datasource.h"
#include "data/dbgrid.h"
#include "data/tablemodel.h"
#include "table_fixture.h"

// Tables with a few rows for the controls, and what a grid shows.
class ControlsTest : public TableTest {
 protected:
  // precios with the given (Tiempo, Precio in ten-thousandths) rows, posted in the order given.
  std::unique_ptr<Table> tariff(std::initializer_list<std::pair<int, Money>> rows) {
    auto table = openTable(preciosSchema());
    for (const auto& [tiempo, precio] : rows) {
      table->insert();
      table->fieldByName("Tiempo").setAsInteger(tiempo);
      table->fieldByName("Precio").setAsMoney(precio);
      table->post();
    }
    table->first();
    return table;
  }

  // tabonados with one type per description.
  std::unique_ptr<Table> types(const QStringList& descriptions) {
    auto table = openTable(tabonadosSchema());
    for (const QString& desc : descriptions) {
      table->insert();
      table->fieldByName("desc").setAsString(desc);
      table->post();
    }
    table->first();
    return table;
  }

  // A data-aware control bound to a field of the source.
  template <typename Control>
  static std::unique_ptr<Control> bound(DataSource& source, const char* field) {
    auto control = std::make_unique<Control>();
    control->setDataSource(&source);
    control->setDataField(QString::fromUtf8(field));
    return control;
  }

  // Exactly one error box was shown since the last check, and it names `word` (a field, a table).
  void expectOneErrorNaming(const char* word) {
    ASSERT_EQ(answers().errors().size(), 1) << answers().texts().join('\n').toStdString();
    EXPECT_TRUE(answers().errors().front().contains(QString::fromUtf8(word)))
        << answers().errors().front().toStdString();
    answers().clear();
  }

  // Every row of a model as its cells' texts joined by '|'.
  static QStringList shownRows(const QAbstractItemModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < model.columnCount(); ++c) cells << model.index(r, c).data().toString();
      rows << cells.join(u'|');
    }
    return rows;
  }

  // Starts a new row with the Insert key and types its two cells.
  static void newRow(DBGrid& grid, const char* first, const char* second) {
    QTest::keyClick(&grid, Qt::Key_Insert);
    const int row = grid.currentIndex().row();
    typeInto(grid, row, 0, QString::fromUtf8(first));
    typeInto(grid, row, 1, QString::fromUtf8(second));
  }

  // Types text into a grid cell with the cell's own editor and commits it with Enter.
  static void typeInto(DBGrid& grid, int row, int column, const QString& text) {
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
};
