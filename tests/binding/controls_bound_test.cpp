/*
 * Checks the data-bound controls against real table files. A Table feeds a DataSource, and the
 * controls attached to it show the current record, put the table into Edit or Insert when the user
 * changes something, and hand over their value when the record is posted. The tests drive the
 * controls with simulated keys and clicks, then compare three places: the control's text, the
 * table's state and the stored rows. Moving to another record posts pending changes as well, which
 * several tests rely on. Regional settings are switched within tests because the shown text
 * depends on them.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "binding/dbcontrols.h"
#include "binding/dbnavigator.h"
#include "controls_fixture.h"
#include "platform/regional.h"
#include "support/standins.h"

namespace {

class BoundControlsTest : public ControlsTest {
 protected:
  // Reads the file's stored values, so a change still pending in the table does not show up here.
  // That is how the tests tell typed from written.
  static QString storedTypes(const QStringList& fields) {
    return storedRows(QStringLiteral("datos/tabonados.db"), fields).join(u'\n');
  }
};

TEST_F(BoundControlsTest, EditPutsTheRecordIntoEditAndWritesOnlyWhenPosted) {
  auto table = types({"Normal", "Empresa"});
  DataSource source(table.get());
  auto edit = bound<DBEdit>(source, "DESC");
  EXPECT_EQ(edit->text(), "Normal");
  // The limit comes from the bound field, not from the test: the column holds 15 characters.
  EXPECT_EQ(edit->maxLength(), 15);
  QTest::keyClicks(edit.get(), " plus");
  EXPECT_EQ(edit->text(), "Normal plus");
  EXPECT_EQ(table->state(), TableState::Edit);
  EXPECT_EQ(table->fieldByName("desc").asString(), "Normal") << "written at the post";
  table->post();
  EXPECT_EQ(storedTypes({"desc"}), "Normal plus\nEmpresa");
  // It follows the cursor, and a move writes what is typed, as leaving the record does.
  table->next();
  EXPECT_EQ(edit->text(), "Empresa");
  QTest::keyClicks(edit.get(), "s");
  // No post() here: leaving the record writes "Empresas" by itself.
  table->first();
  EXPECT_EQ(edit->text(), "Normal plus");
  EXPECT_EQ(storedTypes({"desc"}), "Normal plus\nEmpresas");
  // Cancel shows the stored text again.
  QTest::keyClick(edit.get(), Qt::Key_Backspace);
  // cancel() drops the pending Backspace, and the control must reload from the record and not keep
  // its own text.
  table->cancel();
  EXPECT_EQ(edit->text(), "Normal plus");
}

// A value an outside tool stored beyond its field's range is never shown as another value:
// the edit is empty and the error box names the field; the stored value stays.
TEST_F(BoundControlsTest, AValueBeyondItsFieldShowsEmptyWithTheTableError) {
  // The value goes in through a separate connection because the field itself could not take it:
  // 99999999999 is far above 2147483647, the largest 32-bit integer.
  auto table = tariff({{10, 15000}, {20, 25000}});
  RawFile(pathOf("datos/precios.db"))
      .exec("UPDATE precios SET Tiempo = 99999999999 WHERE Tiempo = 20");
  // The table has to read its rows again to see a change made behind its back.
  table->refresh();
  DataSource source(table.get());
  auto edit = bound<DBEdit>(source, "Tiempo");
  EXPECT_EQ(edit->text(), "10");
  table->next();
  EXPECT_EQ(edit->text(), "");
  expectOneErrorNaming("Tiempo");
  // Leaving the record must not post the empty text the control shows. The file check below would
  // then find the outside value overwritten.
  table->prior();
  EXPECT_EQ(edit->text(), "10");
  EXPECT_EQ(RawFile(pathOf("datos/precios.db")).rows("SELECT Tiempo FROM precios ORDER BY rowid"),
            "10\n99999999999");
}

// An empty table has no record to edit, so the first key starts an insert. Starting it makes the
// controls reload, and that reload must not clear the letter just typed. The key column idta is
// filled without being typed.
TEST_F(BoundControlsTest, TypingIntoAnEmptyTableStartsANewRecord) {
  auto table = types({});
  DataSource source(table.get());
  auto edit = bound<DBEdit>(source, "msg");
  EXPECT_EQ(edit->text(), "");
  QTest::keyClicks(edit.get(), "Hola");
  EXPECT_EQ(table->state(), TableState::Insert);
  EXPECT_EQ(edit->text(), "Hola") << "the new record does not wipe what is typed";
  table->post();
  EXPECT_EQ(storedTypes({"idta", "msg"}), "1|Hola");
}

TEST_F(BoundControlsTest, EditReadsAndWritesValuesInTheRegionalFormats) {
  struct Case {
    bool decimalComma;
    const char* typed;
    const char* stored;  // the cuota column, ten-thousandths
    const char* shownAfter;
  };
  // Money is stored times 10000 and shown with at least two decimals: "12,5" is stored as 125000
  // and comes back as "12,50", while "-0,0001" is stored as -1 and keeps all four. Clearing the
  // text stores NULL, not 0.
  const Case cases[] = {
      {true, "12,5", "125000", "12,50"},  {true, "-0,0001", "-1", "-0,0001"},
      {false, "12.5", "125000", "12.50"}, {true, "", "NULL", ""},
      {false, "3", "30000", "3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (c.decimalComma)
      useDecimalComma();
    else
      useDecimalPoint();
    auto table = types({"Normal"});
    table->edit();
    // Gives the field a value before the typing, so the empty case has something to clear; a
    // column that was NULL from the start would pass without any write. 99 ten-thousandths show as
    // 0.0099.
    table->fieldByName("cuota").setAsMoney(99);
    table->post();
    DataSource source(table.get());
    auto edit = bound<DBEdit>(source, "cuota");
    EXPECT_EQ(edit->text(), c.decimalComma ? "0,0099" : "0.0099");
    edit->selectAll();
    QTest::keyClick(edit.get(), Qt::Key_Backspace);
    QTest::keyClicks(edit.get(), c.typed);
    table->post();
    EXPECT_EQ(storedTypes({"cuota"}), c.stored);
    EXPECT_EQ(edit->text(), c.shownAfter);
    // The table lets go of its file before the file is removed, so the next case starts from a new
    // one.
    table.reset();
    QFile::remove(pathOf("datos/tabonados.db"));
  }
}

// The text is converted at the post and not at each key, so "doce" can be typed freely. The failed
// post names the field and quotes the text, and it leaves the record in Edit with the text in
// place for the user to correct.
TEST_F(BoundControlsTest, TextTheFieldCannotTakeFailsThePostAndStaysInEdit) {
  auto table = types({"Normal"});
  DataSource source(table.get());
  auto edit = bound<DBEdit>(source, "cuota");
  QTest::keyClicks(edit.get(), "doce");
  try {
    table->post();
    FAIL() << "posted";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.field(), "cuota");
    EXPECT_TRUE(error.message().contains("doce")) << error.message().toStdString();
  }
  EXPECT_EQ(table->state(), TableState::Edit);
  EXPECT_EQ(edit->text(), "doce");
  // Corrected, the next post writes it.
  edit->setText("");
  QTest::keyClicks(edit.get(), "12");
  table->post();
  EXPECT_EQ(storedTypes({"cuota"}), "120000");
}

TEST_F(BoundControlsTest, CheckBoxStoresTrueAndFalse) {
  auto table = types({"Normal"});
  DataSource source(table.get());
  auto box = bound<DBCheckBox>(source, "acceso");
  box->show();
  EXPECT_FALSE(box->isChecked()) << "an empty field reads false";
  // The first click starts from an empty field, which reads as false, so the stored values run
  // true, false, true. Each post returns the table to Browse, and the next click has to start a
  // new edit.
  for (const char* expected : {"true", "false", "true"}) {
    QTest::mouseClick(box.get(), Qt::LeftButton);
    EXPECT_EQ(table->state(), TableState::Edit);
    table->post();
    EXPECT_EQ(storedTypes({"acceso"}), expected);
  }
  table->edit();
  table->fieldByName("acceso").setAsBoolean(false);
  EXPECT_FALSE(box->isChecked()) << "follows a change of its field";
}

TEST_F(BoundControlsTest, ReadOnlyCheckBoxNeitherTogglesNorEdits) {
  auto table = types({"Normal"});
  DataSource source(table.get());
  auto box = bound<DBCheckBox>(source, "acceso");
  // The click must be stopped before it reaches either side: the box keeps its mark and the table
  // stays in Browse, with no empty edit left open.
  box->setReadOnlyBinding(true);
  box->show();
  QTest::mouseClick(box.get(), Qt::LeftButton);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(table->state(), TableState::Browse);
}

TEST_F(BoundControlsTest, LookupComboListsOneTableAndStoresItsKey) {
  auto list = types({"Normal", "Empresa", "Noche"});
  DataSource listSource(list.get());
  auto subscribers = openTable(abonadosSchema());
  subscribers->insert();
  subscribers->fieldByName("tipoa").setAsInteger(2);
  subscribers->post();
  DataSource source(subscribers.get());
  auto combo = bound<DBLookupComboBox>(source, "tipoa");
  // Two sources meet here: the list source fills the items, with idta as key and desc as text,
  // while the combo's own source holds the tipoa that receives the key.
  combo->setListSource(&listSource, "idta", "desc");
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "Empresa");
  EXPECT_EQ(combo->textForKey(3), "Noche");
  // The user picks "Noche": its idta is stored.
  combo->setCurrentIndex(2);
  // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user. The
  // test emits it to act as the user's pick, and that is what starts the edit.
  emit combo->activated(2);
  EXPECT_EQ(subscribers->state(), TableState::Edit);
  subscribers->post();
  EXPECT_EQ(storedRows("datos/abonados.db", {"tipoa"}), QStringList{"3"});
  // A key that names no row shows nothing; a new type appears in the list.
  subscribers->edit();
  subscribers->fieldByName("tipoa").setAsInteger(9);
  // Key 9 is in no row of the list, so the combo shows no item and does not keep the previous
  // "Noche".
  EXPECT_EQ(combo->currentIndex(), -1);
  list->insert();
  list->fieldByName("desc").setAsString("Festivos");
  list->post();
  // Posting to the list table is enough for the combo to fill again; nobody calls the combo
  // itself.
  EXPECT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->textForKey(4), "Festivos");
}

TEST_F(BoundControlsTest, FieldTextShowsRegionalFormats) {
  auto invoices = openTable(facturasSchema());
  invoices->insert();
  invoices->fieldByName("fechaE").setAsDateTime(dateToDateTime(QDate(2005, 5, 1)));
  invoices->fieldByName("horaE").setAsDateTime(timeToDateTime(QTime(18, 5, 9)));
  invoices->fieldByName("importe").setAsMoney(12345000);
  invoices->fieldByName("idc").setAsInteger(-1);
  invoices->post();
  DataSource source(invoices.get());
  struct Case {
    const char* field;
    bool decimalComma;
  };
  // fechaP was never set and must show as empty text, not as a zero date. The importe of 12345000
  // is 1234.50, shown with two decimals and no thousands separator, so only the decimal sign
  // differs between its two cases.
  const Case cases[] = {{"fechaE", true},   {"horaE", true}, {"importe", true},
                        {"importe", false}, {"idc", true},   {"fechaP", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << (c.decimalComma ? " comma" : " point"));
    // Set before the DBText is built, so that its text is made with this case's formats.
    setRegionalLocale(c.decimalComma ? decimalCommaLocale() : decimalPointLocale());
    const QLocale locale = regionalLocale();
    const QString expected =
        QString(c.field) == "fechaE"    ? locale.toString(QDate(2005, 5, 1), shortDateFormat())
        : QString(c.field) == "horaE"   ? locale.toString(QTime(18, 5, 9), longTimeFormat())
        : QString(c.field) == "importe" ? QString("1234") + decimalSeparator() + "50"
        : QString(c.field) == "idc"     ? QString("-1")
                                        : QString();
    DBText text;
    text.setDataSource(&source);
    text.setDataField(c.field);
    EXPECT_EQ(text.text(), expected);
  }
}

// The control stays attached through close and open: it is empty and read-only while the table is
// closed, and shows the record again without being bound anew. A wrong field name fails at once,
// in setDataField(), and not when the text is shown.
TEST_F(BoundControlsTest, ControlsOnAClosedTableShowNothingAndABadFieldIsTheEngineError) {
  auto table = types({"Normal"});
  DataSource source(table.get());
  DBEdit edit;
  edit.setDataSource(&source);
  edit.setDataField("desc");
  table->close();
  EXPECT_EQ(edit.text(), "");
  EXPECT_TRUE(edit.isReadOnly());
  table->open();
  EXPECT_EQ(edit.text(), "Normal");
  EXPECT_THROW(edit.setDataField("descripcion"), EngineError);
}

TEST_F(BoundControlsTest, NavigatorMovesWithHintsAndEnablesWhatCanBeDone) {
  auto table = types({"A", "B", "C"});
  DataSource source(table.get());
  DBNavigator navigator;
  navigator.setDataSource(&source);
  const QStringList hints{"Primera ficha", "Ficha anterior", "Siguiente Ficha",
                          "Última ficha",  "Nueva Ficha",    "Eliminar Ficha"};
  navigator.setHints(hints);
  // Relies on the first six buttons being numbered in the order of the hints, from First to
  // Delete.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(navigator.button(DBNavigator::Button(i))->toolTip(), hints.at(i));
  struct Step {
    DBNavigator::Button press;
    const char* current;
    bool firstEnabled, nextEnabled;
  };
  // The steps form one chain, each starting where the one before ended. Deleting "A", the first
  // record, makes "B" current and first, so First and Prior stay disabled while Next and Last
  // still lead to "C".
  const Step steps[] = {
      {DBNavigator::Next, "B", true, true},    {DBNavigator::Last, "C", true, false},
      {DBNavigator::Prior, "B", true, true},   {DBNavigator::First, "A", false, true},
      {DBNavigator::Delete, "B", false, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.current);
    navigator.click(step.press);
    EXPECT_EQ(table->fieldByName("desc").asString(), step.current);
    EXPECT_EQ(navigator.button(DBNavigator::First)->isEnabled(), step.firstEnabled);
    EXPECT_EQ(navigator.button(DBNavigator::Prior)->isEnabled(), step.firstEnabled);
    EXPECT_EQ(navigator.button(DBNavigator::Next)->isEnabled(), step.nextEnabled);
    EXPECT_EQ(navigator.button(DBNavigator::Last)->isEnabled(), step.nextEnabled);
  }
  navigator.click(DBNavigator::Insert);
  EXPECT_EQ(table->state(), TableState::Insert);
  table->fieldByName("desc").setAsString("D");
  // Moving away from the new record posts it, so "D" is stored without a call to post().
  navigator.click(DBNavigator::First);
  EXPECT_EQ(storedTypes({"desc"}), "B\nC\nD") << "the new record is written when left";
  // Deleting the last record leaves nothing to delete.
  for (int i = 0; i < 3; ++i) navigator.click(DBNavigator::Delete);
  // B, C and D were left, one for each of the three deletes. With no record there is nothing to
  // delete, but a new one can still be inserted.
  EXPECT_TRUE(table->isEmpty());
  EXPECT_FALSE(navigator.button(DBNavigator::Delete)->isEnabled());
  EXPECT_TRUE(navigator.button(DBNavigator::Insert)->isEnabled());
}

}  // namespace
