/*
 * Plays key presses on the tariff form's grid, then compares the rows shown, the state of the
 * form's table and the rows stored in datos/precios.db. A typed row stays in Insert state until
 * the cursor leaves it or the window closes, and reaches the file only if the table accepts it.
 * Refusals are read from the error boxes that answers() records. The last test runs on the demo
 * installation and checks that the texts fit.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "binding/dbgrid.h"
#include "binding/grid_input.h"
#include "support/demo_installation.h"
#include "support/desk_test.h"
#include "support/fit.h"
#include "tickets/zulg_tarifas.h"

// The non-subscriber tariff editor: an editable grid over precios, typed into as the user types.

namespace {

DBGrid& gridOf(const TfTarifas& form) {
  auto* grid = form.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
  EXPECT_NE(grid, nullptr);
  return *grid;
}

// Stored rows are compared as these fields joined by a bar, with the price in ten-thousandths:
// 0,50 typed in the grid is stored as 5000.
const QStringList kStoredFields{"Tiempo", "Precio"};

using TariffEditorTest = DeskTest;

TEST_F(TariffEditorTest, CreatesItsTableEmptyOnFirstOpeningAndShowsItsCaptions) {
  {
    TfTarifas tariff;
    const QAbstractItemModel& model = *gridOf(tariff).model();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Tiempo");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Precio");
    EXPECT_EQ(tariff.windowTitle(), "fTarifas");
    EXPECT_EQ(tariff.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              "Tarificación no abonados");
  }
  // The form is gone by now, so this reads what its first opening left in the file, not the form's
  // own table.
  Table stored(QStringLiteral("datos/precios.db"));
  stored.open();
  EXPECT_EQ(stored.fieldNames(), kStoredFields);
  EXPECT_TRUE(stored.isEmpty());
}

TEST_F(TariffEditorTest, RowsEnteredOutOfOrderAreListedByTiempo) {
  const QStringList inOrder{"15|0,50", "30|1,20", "60|2,00"};
  {
    TfTarifas form;
    form.show();
    DBGrid& grid = gridOf(form);
    newRow(grid, "60", "2");
    newRow(grid, "15", "0,5");
    newRow(grid, "30", "1,2");
    // Moving up leaves the last typed row, which is what writes it; without this key 30 would
    // still be a row in Insert state.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(shownRows(*grid.model()), inOrder);
  }
  EXPECT_EQ(storedRows("datos/precios.db", kStoredFields),
            (QStringList{"15|5000", "30|12000", "60|20000"}));
  // A second form has only the file to read from, so the order comes from the table and not from
  // the first grid's typing.
  TfTarifas again;
  EXPECT_EQ(shownRows(*gridOf(again).model()), inOrder);
}

TEST_F(TariffEditorTest, RefusesABadTiempoAndKeepsTheRowUntilCorrected) {
  struct Case {
    const char* what;
    const char* tiempo;
    const char* refusal;  // the words the error box shows
  };
  // Both rows carry a good price, so only the Tiempo can be the reason for the refusal.
  const Case cases[] = {
      {"a Tiempo that exists", "30",
       "Clave duplicada en la tabla precios: ya hay un registro con el mismo Tiempo."},
      {"no Tiempo", "", "Tiempo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TfTarifas form;
      form.show();
      DBGrid& grid = gridOf(form);
      newRow(grid, "30", "1");
      newRow(grid, c.tiempo, "2,5");
      QTest::keyClick(&grid, Qt::Key_Up);
      expectOneErrorNaming(answers(), c.refusal);
      EXPECT_EQ(form.TbPrecios.state(), TableState::Insert);
      // The cursor has to stay on the refused row, the second one, although the key asked for the
      // row above.
      EXPECT_EQ(grid.currentIndex().row(), 1);
      EXPECT_EQ(storedRows("datos/precios.db", kStoredFields), QStringList{"30|10000"});
      // Only the Tiempo is typed again; the 25000 stored below shows that the price 2,5 survived
      // the refusal.
      typeInto(grid, 1, 0, "60");
      QTest::keyClick(&grid, Qt::Key_Up);
      EXPECT_EQ(form.TbPrecios.state(), TableState::Browse);
      EXPECT_EQ(storedRows("datos/precios.db", kStoredFields),
                (QStringList{"30|10000", "60|25000"}));
      // The next case starts from an empty tariff.
      while (!form.TbPrecios.isEmpty()) form.TbPrecios.deleteRecord();
    }
  }
}

TEST_F(TariffEditorTest, RefusesTextInThePrice) {
  TfTarifas form;
  form.show();
  DBGrid& grid = gridOf(form);
  newRow(grid, "30", "un euro");
  // The error is expected before any key leaves the row: text that is no amount is refused when
  // its cell is committed, not when the row is written.
  expectOneErrorNaming(answers(), "Precio");
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(form.TbPrecios.state(), TableState::Insert);
  EXPECT_EQ(storedRows("datos/precios.db", kStoredFields), QStringList());
}

// Closing writes the row being typed, as leaving it would, its open cell included; a row the
// table refuses keeps the window open with the refusal shown, until the user corrects it or drops
// it with Escape.
TEST_F(TariffEditorTest, ClosingWhileARowIsTypedWritesItOrStaysOpen) {
  // Each case starts from the single row 30 at 1,00, so a refused row must leave exactly 30|10000
  // behind.
  const struct {
    const char* what;
    const char* tiempo;  // typed into its cell and committed; nothing: only the price is typed
    const char* price;   // typed key by key, still in its editor when the window closes
    QStringList stored;
    const char* refusal;  // empty: the window closes
  } cases[] = {
      {"a whole row", "45", "3", {"30|10000", "45|30000"}, ""},
      {"only a price, in a fresh row", nullptr, "3", {"30|10000"}, "Tiempo"},
      {"a Tiempo that exists", "30", "2", {"30|10000"}, "Clave duplicada"},
      {"a price that is no amount", "45", "tres", {"30|10000"}, "Precio"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Earlier refusals are forgotten, so that the check for one error, or for none, speaks of this
    // case alone.
    answers().clear();
    {
      TfTarifas form;
      form.show();
      while (!form.TbPrecios.isEmpty()) form.TbPrecios.deleteRecord();
      DBGrid& grid = gridOf(form);
      newRow(grid, "30", "1");
      QTest::keyClick(&grid, Qt::Key_Insert);
      const int row = grid.currentIndex().row();
      // A null Tiempo skips this step and leaves the field as the new row has it; the refusal then
      // names Tiempo.
      if (c.tiempo) typeInto(grid, row, 0, QString::fromUtf8(c.tiempo));
      const QModelIndex price = grid.model()->index(row, 1);
      grid.setCurrentIndex(price);
      grid.edit(price);
      // The keys go to the cell's own editor and no Enter follows, so the price is still
      // uncommitted text when close() is called.
      QTest::keyClicks(grid.viewport()->findChild<QLineEdit*>(), QString::fromUtf8(c.price));
      form.close();
      const bool refused = *c.refusal != 0;
      EXPECT_EQ(form.isVisible(), refused);
      if (refused) {
        expectOneErrorNaming(answers(), c.refusal);
        QTest::keyClick(&grid, Qt::Key_Escape);
        QTest::keyClick(&grid, Qt::Key_Escape);
        // The same close() that was refused above now goes through, because no unwritten row is
        // left to hold the window open.
        form.close();
        EXPECT_FALSE(form.isVisible()) << "the row dropped, the window closes";
      } else {
        EXPECT_TRUE(answers().errors().isEmpty());
      }
    }
    // Read after the form is destroyed, so this also shows that a dropped row is not written on
    // the way out.
    EXPECT_EQ(storedRows("datos/precios.db", kStoredFields), c.stored);
  }
}

using DemoTariffEditorTest = DemoInstallationTest;

TEST_F(DemoTariffEditorTest, ShowsMinuteAndDayRowsAndEveryTextFits) {
  TfTarifas form;
  form.show();
  EXPECT_GE(form.TbPrecios.recordCount(), 8);
  form.TbPrecios.last();
  // Day steps are kept as 9000 plus the number of days, so the order by Tiempo puts them after the
  // minute steps.
  EXPECT_GT(form.TbPrecios.fieldByName("Tiempo").asInteger(), 9000) << "day rows come last";
  form.TbPrecios.first();
  const QStringList checked = expectEveryTextFits(form);
  // Named texts are looked for in the returned list so that the fit check cannot pass by having
  // visited no caption, header or cell.
  for (const char* text : {"Tarificación no abonados", "Tiempo", "Precio", "15", "0,80"})
    EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
}

}  // namespace
