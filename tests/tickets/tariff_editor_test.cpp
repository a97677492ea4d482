/*
 * Types tariff rows into the form's grid and then reads the stored table separately, so that what
 * is shown and what is saved are checked apart. A typed row stays pending until the cursor leaves
 * it, which is why the tests press Up after the last row. A row that is refused keeps the table in
 * Insert state and leaves the stored rows as they were. Most tests start from an empty tariff, and
 * the last one uses the demo's rows.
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

// The grid is found by its object name, so renaming it in the form breaks these tests.
DBGrid& gridOf(const TfTarifas& form) {
  auto* grid = form.findChild<DBGrid*>(QStringLiteral("DBGrid1"));
  EXPECT_NE(grid, nullptr);
  return *grid;
}

// Also the order of the values in each stored row, as in "15|5000".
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
  // Opened without a creation rule and after the form is gone, so the fields found are those the
  // form gave the table.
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
    // No further row follows to push this one out, so the key moves off it and posts it.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(shownRows(*grid.model()), inOrder);
  }
  // Prices are stored in ten-thousandths: 0,5 typed is 5000 stored and 0,50 shown.
  EXPECT_EQ(storedRows("datos/precios.db", kStoredFields),
            (QStringList{"15|5000", "30|12000", "60|20000"}));
  TfTarifas again;
  EXPECT_EQ(shownRows(*gridOf(again).model()), inOrder);
}

TEST_F(TariffEditorTest, RefusesABadTiempoAndKeepsTheRowUntilCorrected) {
  struct Case {
    const char* what;
    const char* tiempo;
    const char* refusal;  // the words the error box shows
  };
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
      // A valid first row, which the duplicate case collides with and which must survive both
      // refusals.
      newRow(grid, "30", "1");
      newRow(grid, c.tiempo, "2,5");
      QTest::keyClick(&grid, Qt::Key_Up);
      expectOneErrorNaming(answers(), c.refusal);
      EXPECT_EQ(form.TbPrecios.state(), TableState::Insert);
      EXPECT_EQ(grid.currentIndex().row(), 1);
      EXPECT_EQ(storedRows("datos/precios.db", kStoredFields), QStringList{"30|10000"});
      // Only Tiempo is typed again. The 2,5 entered before the refusal is still in the row and is
      // stored as 25000.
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
  // The error comes when the price editor hands over its text, before anything tries to leave the
  // row.
  expectOneErrorNaming(answers(), "Precio");
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(form.TbPrecios.state(), TableState::Insert);
  EXPECT_EQ(storedRows("datos/precios.db", kStoredFields), QStringList());
}

TEST_F(TariffEditorTest, ClosingWhileANewRowIsTypedStoresNothing) {
  {
    TfTarifas form;
    form.show();
    DBGrid& grid = gridOf(form);
    QTest::keyClick(&grid, Qt::Key_Insert);
    // A valid Tiempo, so that the row is not kept out merely for lacking its key.
    typeInto(grid, 0, 0, "45");
    // The price is still in its editor when the window closes.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.edit(grid.currentIndex());
    // Set straight into the editor without Enter or Tab, so the text has not reached the field
    // when the form closes.
    grid.viewport()->findChild<QLineEdit*>()->setText("3");
    form.close();
  }
  EXPECT_EQ(storedRows("datos/precios.db", kStoredFields), QStringList());
  EXPECT_TRUE(answers().errors().isEmpty());
}

using DemoTariffEditorTest = DemoInstallationTest;

TEST_F(DemoTariffEditorTest, ShowsMinuteAndDayRowsAndEveryTextFits) {
  TfTarifas form;
  form.show();
  EXPECT_GE(form.TbPrecios.recordCount(), 8);
  form.TbPrecios.last();
  // The rows are in Tiempo order, so the last one has the highest value. Day steps are numbered
  // from 9001.
  EXPECT_GT(form.TbPrecios.fieldByName("Tiempo").asInteger(), 9000) << "day rows come last";
  form.TbPrecios.first();
  const QStringList checked = expectEveryTextFits(form);
  // Makes sure these texts were among those measured; a grid without rows would otherwise pass.
  for (const char* text : {"Tarificación no abonados", "Tiempo", "Precio", "15", "0,80"})
    EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
}

}  // namespace
