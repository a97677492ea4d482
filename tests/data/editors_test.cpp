/*
 * Drives the two editors with simulated keys and clicks, then compares what the forms show with
 * what lies in the database files. Moving off a record with Up or Down is what posts it, so many
 * tests end their typing with such a key. Forms sit in inner blocks where a test reads the file or
 * reopens the editor afterwards, so that the first form is destroyed by then. Amounts are stored
 * as whole ten-thousandths.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include "controls_fixture.h"
#include "data/zulg_tabonados.h"
#include "data/zulg_tarifas.h"

namespace {

class EditorsTest : public ControlsTest {
 protected:
  // Reads the file directly, past the form and its table object, so a check sees what was really
  // stored. Fields come back joined by "|", rows by a newline, and a null field as the word NULL.
  QString stored(const char* file, const char* sql) {
    return RawFile(pathOf(QStringLiteral("datos/%1.db").arg(file))).rows(sql);
  }
  // Types a subscriber type into the current panel of the types editor.
  static void typeType(TForm2& form, const QString& desc, const QString& cuota, const QString& msg,
                       bool access) {
    QTest::keyClicks(form.DBEdit1, desc);
    QTest::keyClicks(form.DBEdit2, cuota);
    QTest::keyClicks(form.DBEdit3, msg);
    // Without a click the field is never set, so it is stored as NULL and not as 0, as the Moroso
    // record shows.
    if (access) QTest::mouseClick(form.DBCheckBox1, Qt::LeftButton);
  }
};

TEST_F(EditorsTest, EitherEditorCreatesItsTableEmptyOnFirstOpening) {
  {
    TForm2 types;
    EXPECT_TRUE(types.TbTAbonados.isActive());
    EXPECT_EQ(types.TbTAbonados.recordCount(), 0);
    // The grid has four panels even though the table holds no record: this counts panels, not
    // records.
    EXPECT_EQ(types.DBCtrlGrid1->rowCount(), 4);
    EXPECT_EQ(types.DBEdit1->text(), "");
  }
  {
    TfTarifas tariff;
    EXPECT_EQ(tariff.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(tariff.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Tiempo");
    EXPECT_EQ(tariff.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Precio");
  }
  EXPECT_EQ(
      stored("tabonados", "SELECT group_concat(name, ',') FROM pragma_table_info('tabonados')"),
      "idta,desc,cuota,acceso,faccesoAM,faccesoPM,msg");
  EXPECT_EQ(stored("tabonados", "SELECT count(*) FROM tabonados"), "0");
  EXPECT_EQ(stored("precios", "SELECT group_concat(name, ',') FROM pragma_table_info('precios')"),
            "Tiempo,Precio");
  EXPECT_EQ(stored("precios", "SELECT count(*) FROM precios"), "0");
}

TEST_F(EditorsTest, EditorsShowTheirCaptionsAndTitles) {
  TForm2 types;
  EXPECT_EQ(types.windowTitle(), "ZUL-ges");
  EXPECT_EQ(types.Label1->text(), "Tipos de Abonados");
  EXPECT_FALSE(types.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(types.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(types.DBCheckBox1->text(), "permitir acceso");
  EXPECT_EQ(types.StatusBar1->currentMessage(), "");
  TfTarifas tariff;
  EXPECT_EQ(tariff.windowTitle(), "fTarifas");
  EXPECT_EQ(tariff.Label1->text(), "Tarificación no abonados");
}

TEST_F(EditorsTest, TypesEnteredAreKeptAfterClosingAndReopening) {
  {
    TForm2 form;
    form.show();
    typeType(form, "Normal", "30,5", "Bienvenido", true);
    // Down posts the first record and opens a new one, which the next typeType call fills through
    // the same DBEdit pointers. Up then posts the second record before the form is destroyed.
    QTest::keyClick(form.DBEdit3, Qt::Key_Down);
    typeType(form, "Moroso", "", "Pase por CAJA", false);
    QTest::keyClick(form.DBEdit1, Qt::Key_Up);
  }
  // The fee typed as 30,5 is stored as 30.5 × 10000 = 305000, and a fee left blank as NULL.
  EXPECT_EQ(stored("tabonados", "SELECT idta, desc, cuota, acceso, msg FROM tabonados"),
            "1|Normal|305000|1|Bienvenido\n2|Moroso|NULL|NULL|Pase por CAJA");
  TForm2 again;
  EXPECT_EQ(again.TbTAbonados.recordCount(), 2);
  EXPECT_EQ(again.DBEdit1->text(), "Normal");
  EXPECT_EQ(again.DBEdit2->text(), "30,50");
  EXPECT_TRUE(again.DBCheckBox1->isChecked());
  // The form's own controls show the current record, here the first, so the second is read from
  // its panel, whose controls carry the same object names.
  QWidget* second = again.DBCtrlGrid1->panelAt(1);
  EXPECT_EQ(second->findChild<QLineEdit*>("DBEdit1")->text(), "Moroso");
  EXPECT_EQ(second->findChild<QLineEdit*>("DBEdit3")->text(), "Pase por CAJA");
}

TEST_F(EditorsTest, TypeEditorRefusesTextInTheFeeAndKeepsTheRecord) {
  TForm2 form;
  form.show();
  typeType(form, "Normal", "treinta", "", false);
  // Leaving the record would post it, but "treinta" is no amount. The record stays in Insert with
  // the typed text still in place, and nothing reaches the file.
  QTest::keyClick(form.DBEdit2, Qt::Key_Down);
  expectOneErrorNaming("cuota");
  EXPECT_EQ(form.TbTAbonados.state(), TableState::Insert);
  EXPECT_EQ(form.DBEdit2->text(), "treinta");
  EXPECT_EQ(stored("tabonados", "SELECT count(*) FROM tabonados"), "0");
  // Typed keys are added to the text already there, so it is selected first; otherwise 30 would
  // join "treinta" and not replace it.
  form.DBEdit2->selectAll();
  QTest::keyClicks(form.DBEdit2, "30");
  QTest::keyClick(form.DBEdit2, Qt::Key_Down);
  EXPECT_EQ(stored("tabonados", "SELECT desc, cuota FROM tabonados"), "Normal|300000");
}

TEST_F(EditorsTest, TariffRowsEnteredOutOfOrderAreListedByTiempo) {
  {
    TfTarifas form;
    form.show();
    DBGrid& grid = *form.DBGrid1;
    newRow(grid, "60", "2");
    newRow(grid, "15", "0,5");
    newRow(grid, "30", "1,2");
    // The row for 30 is still unposted here; moving up posts it, so the list and the file both
    // hold three rows.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(shownRows(*grid.model()), (QStringList{"15|0,50", "30|1,20", "60|2,00"}));
  }
  EXPECT_EQ(stored("precios", "SELECT Tiempo, Precio FROM precios ORDER BY Tiempo"),
            "15|5000\n30|12000\n60|20000");
  TfTarifas again;
  EXPECT_EQ(shownRows(*again.DBGrid1->model()), (QStringList{"15|0,50", "30|1,20", "60|2,00"}));
}

TEST_F(EditorsTest, TariffRefusesABadTiempoAndKeepsTheRowUntilCorrected) {
  // Each case gives the second row's Tiempo and the words its refusal must contain; the first row
  // is 30 in both.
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
    TfTarifas form;
    form.show();
    DBGrid& grid = *form.DBGrid1;
    newRow(grid, "30", "1");
    newRow(grid, c.tiempo, "2,5");
    // Up tries to post the second row. The refusal keeps the cursor on row 1 in Insert, and the
    // file still holds just the first row.
    QTest::keyClick(&grid, Qt::Key_Up);
    expectOneErrorNaming(c.refusal);
    EXPECT_EQ(form.TbPrecios.state(), TableState::Insert);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(stored("precios", "SELECT Tiempo, Precio FROM precios"), "30|10000");
    // Only Tiempo is typed again. The price entered before the refusal must survive it: 2,5 is
    // stored as 25000 next to the new key 60.
    typeInto(grid, 1, 0, "60");
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(form.TbPrecios.state(), TableState::Browse);
    EXPECT_EQ(stored("precios", "SELECT Tiempo, Precio FROM precios ORDER BY Tiempo"),
              "30|10000\n60|25000");
    // Both cases share one test folder. Rows left by the first would make the second's opening
    // row, again 30, a duplicate key.
    RawFile(pathOf("datos/precios.db")).exec("DELETE FROM precios");
  }
}

TEST_F(EditorsTest, TariffRefusesTextInThePrice) {
  TfTarifas form;
  form.show();
  DBGrid& grid = *form.DBGrid1;
  newRow(grid, "30", "un euro");
  // The error is expected before the move to another row, so the price is refused as it is entered
  // and not only when the row is posted.
  expectOneErrorNaming("Precio");
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(form.TbPrecios.state(), TableState::Insert);
  EXPECT_EQ(stored("precios", "SELECT count(*) FROM precios"), "0");
}

TEST_F(EditorsTest, ClosingTheTariffWhileANewRowIsTypedStoresNothing) {
  {
    TfTarifas form;
    form.show();
    DBGrid& grid = *form.DBGrid1;
    QTest::keyClick(&grid, Qt::Key_Insert);
    typeInto(grid, 0, 0, "45");
    // The price is still in its editor when the window closes.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.edit(grid.currentIndex());
    // edit() opens a QLineEdit inside the viewport. Setting its text directly sends no Enter or
    // Tab, so the value is not yet committed to the field when close() runs.
    grid.viewport()->findChild<QLineEdit*>()->setText("3");
    form.close();
  }
  EXPECT_EQ(stored("precios", "SELECT count(*) FROM precios"), "0");
  // The unfinished row is dropped silently: closing shows no error box.
  EXPECT_TRUE(answers().errors().isEmpty());
}

}  // namespace
