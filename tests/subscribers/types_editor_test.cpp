/*
 * Types and clicks into the TForm2 window as a user would, then checks both the live controls and
 * what reached datos/tabonados.db. Leaving a record with Down or closing the window is what writes
 * it, so each test types first, moves or closes, and then reads the rows back. Where the stored
 * result after closing matters, the form lives in an inner block, so it is destroyed before the
 * file is read. The last test runs on the demo installation and checks the layout of its texts
 * instead.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include "binding/dbctrlgrid.h"
#include "binding/grid_input.h"
#include "subscribers/zulg_tabonados.h"
#include "support/demo_installation.h"
#include "support/desk_test.h"
#include "support/fit.h"

// The subscriber types editor: record panels over tabonados, typed into as the user types.

namespace {

// The order here is the order of the parts in the strings storedRows returns, such as
// "1|Normal|305000|true|Bienvenido"; adding or moving a field changes every expectation built on
// it.
const QStringList kStoredFields{"idta", "desc", "cuota", "acceso", "msg"};

class TypesEditorTest : public DeskTest {
 protected:
  // Types a subscriber type into the current panel.
  static void typeType(TForm2& form, const QString& desc, const QString& cuota, const QString& msg,
                       bool access) {
    QTest::keyClicks(control<QLineEdit>(form, "DBEdit1"), desc);
    QTest::keyClicks(control<QLineEdit>(form, "DBEdit2"), cuota);
    QTest::keyClicks(control<QLineEdit>(form, "DBEdit3"), msg);
    // Without access the box is not touched at all, so acceso stays NULL in the new record instead
    // of becoming false.
    if (access) QTest::mouseClick(control<QCheckBox>(form, "DBCheckBox1"), Qt::LeftButton);
  }
};

TEST_F(TypesEditorTest, CreatesItsTableEmptyOnFirstOpeningAndShowsItsCaptions) {
  {
    TForm2 types;
    EXPECT_TRUE(types.TbTAbonados.isActive());
    EXPECT_EQ(types.TbTAbonados.recordCount(), 0);
    // The grid has its four panel rows even with no records, so this number says nothing about the
    // table's contents.
    EXPECT_EQ(control<DBCtrlGrid>(types, "DBCtrlGrid1")->rowCount(), 4);
    EXPECT_EQ(control<QLineEdit>(types, "DBEdit1")->text(), "");
    EXPECT_EQ(types.windowTitle(), "ZUL-ges");
    EXPECT_EQ(control<QLabel>(types, "Label1")->text(), "Tipos de Abonados");
    EXPECT_FALSE(types.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(types.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(control<QCheckBox>(types, "DBCheckBox1")->text(), "permitir acceso");
    EXPECT_EQ(control<QStatusBar>(types, "StatusBar1")->currentMessage(), "");
  }
  Table stored(QStringLiteral("datos/tabonados.db"));
  stored.open();
  EXPECT_EQ(stored.fieldNames(),
            (QStringList{"idta", "desc", "cuota", "acceso", "faccesoAM", "faccesoPM", "msg"}));
  EXPECT_TRUE(stored.isEmpty());
}

TEST_F(TypesEditorTest, TypesEnteredAreKeptAfterClosingAndReopening) {
  {
    TForm2 form;
    form.show();
    typeType(form, "Normal", "30,5", "Bienvenido", true);
    // Down on the last record writes it and opens a new one, which is where the second typeType
    // lands.
    QTest::keyClick(control<QLineEdit>(form, "DBEdit3"), Qt::Key_Down);
    typeType(form, "Moroso", "", "Pase por CAJA", false);
    QTest::keyClick(control<QLineEdit>(form, "DBEdit1"), Qt::Key_Up);
  }
  // Amounts are stored in ten-thousandths: 30,5 becomes 305000. The fee left empty and the box
  // left alone both come back as NULL.
  EXPECT_EQ(storedRows("datos/tabonados.db", kStoredFields),
            (QStringList{"1|Normal|305000|true|Bienvenido", "2|Moroso|NULL|NULL|Pase por CAJA"}));
  TForm2 again;
  again.show();
  EXPECT_EQ(again.TbTAbonados.recordCount(), 2);
  EXPECT_EQ(control<QLineEdit>(again, "DBEdit1")->text(), "Normal");
  EXPECT_EQ(control<QLineEdit>(again, "DBEdit2")->text(), "30,50");
  EXPECT_TRUE(control<QCheckBox>(again, "DBCheckBox1")->isChecked());
  QWidget* second = panelShownAt(*control<DBCtrlGrid>(again, "DBCtrlGrid1"), 1);
  // Stops here on null, since the next lines dereference the panel.
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->findChild<QLineEdit*>("DBEdit1")->text(), "Moroso");
  EXPECT_EQ(second->findChild<QLineEdit*>("DBEdit3")->text(), "Pase por CAJA");
}

TEST_F(TypesEditorTest, RefusesTextInTheFeeAndKeepsTheRecord) {
  TForm2 form;
  form.show();
  auto* fee = control<QLineEdit>(form, "DBEdit2");
  typeType(form, "Normal", "treinta", "", false);
  QTest::keyClick(fee, Qt::Key_Down);
  expectOneErrorNaming(answers(), "cuota");
  // A refused write leaves the record in Insert with the typed text intact, so the user can
  // correct it in place.
  EXPECT_EQ(form.TbTAbonados.state(), TableState::Insert);
  EXPECT_EQ(fee->text(), "treinta");
  EXPECT_EQ(storedRows("datos/tabonados.db", kStoredFields), QStringList());
  // keyClicks adds to the existing text; the selection makes "30" replace "treinta" instead of
  // following it.
  fee->selectAll();
  QTest::keyClicks(fee, "30");
  QTest::keyClick(fee, Qt::Key_Down);
  EXPECT_EQ(storedRows("datos/tabonados.db", {"desc", "cuota"}), QStringList{"Normal|300000"});
}

// A first type typed into a fresh installation and the window closed: the type is kept. A type the
// table refuses keeps the window open with the refusal shown, until the user drops it with Escape.
TEST_F(TypesEditorTest, ClosingWritesTheTypeBeingTypedOrStaysOpen) {
  const struct {
    const char* what;
    const char* cuota;
    QStringList stored;
    const char* refusal;  // empty: the window closes
  } cases[] = {
      {"a whole type", "30,5", {"1|Normal|305000|true|Bienvenido"}, ""},
      {"a fee that is no amount", "treinta", {}, "cuota"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases run in one test, so the messages and the table of the first are cleared;
    // otherwise its row would show up in the second case's stored rows.
    answers().clear();
    QFile::remove(pathOf("datos/tabonados.db"));
    {
      TForm2 form;
      form.show();
      typeType(form, "Normal", QString::fromUtf8(c.cuota), "Bienvenido", true);
      form.close();
      // Looks at the first character: "" gives false, "cuota" gives true.
      const bool refused = *c.refusal != 0;
      EXPECT_EQ(form.isVisible(), refused);
      if (refused) {
        expectOneErrorNaming(answers(), c.refusal);
        // Escape drops the record being typed, so the second close has nothing left to refuse.
        QTest::keyClick(control<QLineEdit>(form, "DBEdit2"), Qt::Key_Escape);
        form.close();
        EXPECT_FALSE(form.isVisible()) << "the type dropped, the window closes";
      }
    }
    EXPECT_EQ(answers().texts(), QStringList());
    EXPECT_EQ(storedRows("datos/tabonados.db", kStoredFields), c.stored);
  }
}

using DemoTypesEditorTest = DemoInstallationTest;

TEST_F(DemoTypesEditorTest, ShowsTheSampleTypesAndEveryTextFits) {
  // The form is built inside the callback, so each number format gets a window of its own.
  inBothNumberFormats([&](bool comma) {
    TForm2 form;
    form.show();
    // The returned list holds the texts that were measured; looking up the samples in it proves
    // that they were really covered.
    const QStringList checked = expectEveryTextFits(form);
    for (const char* text : {"Tipos de Abonados", "Descripción:", "Cuota:", "Mensaje:",
                             "permitir acceso", "Mensual", "Acceso no permitido"})
      EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(checked.contains(comma ? "25,50" : "25.50"));
  });
}

}  // namespace
