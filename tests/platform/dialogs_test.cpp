/*
 * Checks the desk's input, confirmation and error boxes, and the toolkit's own texts in Spanish. A
 * real modal box holds up its caller until it closes, so the tests that open one first hand
 * whenModalShown a function that inspects the box and closes it. What that function sees goes into
 * local variables, checked once the call has returned. The error box is tested under DeskTest
 * instead, where its text is read from the recorded answers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dialogs.h"
#include "platform/translations.h"
#include "platform/visible_text.h"
#include "support/desk_test.h"

// The real boxes, as the desk shows them (the scripted responder is taken out).

namespace {

class RealDialogsTest : public testing::Test {
 protected:
  void SetUp() override { installResponder(nullptr); }
  void TearDown() override { installTestStandIns(); }
};

TEST_F(RealDialogsTest, InputBoxesAreWideEnoughForTheirTitles) {
  for (const char* title : {"Abono de la factura: 12345", "Password administrativo"}) {
    SCOPED_TRACE(title);
    int width = 0;
    int titleWidth = 0;
    // The title is measured in the window's own font while the box is open; reject() then ends
    // inputBox, which gives no value for a cancelled box.
    whenModalShown([&](QWidget* window) {
      width = window->width();
      titleWidth = window->fontMetrics().horizontalAdvance(window->windowTitle());
      static_cast<QDialog*>(window)->reject();
    });
    EXPECT_EQ(inputBox(QString::fromUtf8(title), "Importe:", "30,5"), std::nullopt);
    // The width starts at 0, so this also shows that the box came up and was measured.
    EXPECT_GT(titleWidth, 0);
    EXPECT_GE(width, titleWidth + 80) << "the title and the title bar's buttons";
  }
}

// A deletion asked with Enter pressed at once deletes nothing.
TEST_F(RealDialogsTest, EnterOnAConfirmationGivesTheSafeAnswer) {
  // Starts as no button, so finding Cancel at the end also proves that the box was inspected.
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  whenModalShown([&](QWidget* window) {
    auto* box = qobject_cast<QMessageBox*>(window);
    ASSERT_NE(box, nullptr);
    defaultButton = box->standardButton(box->defaultButton());
    QTest::keyClick(box, Qt::Key_Return);
  });
  // False stands for Cancel, the button that Enter pressed.
  EXPECT_FALSE(askOkCancel("¿Eliminar el registro actual?", "Confirmación"));
  EXPECT_EQ(defaultButton, QMessageBox::Cancel);
}

TEST_F(RealDialogsTest, ToolkitTextsAreSpanishWithTheSpanishTranslations) {
  // Installed before the box is built, since the buttons take their captions from the translations
  // as they are made.
  ASSERT_TRUE(installToolkitTranslations(QLocale(QLocale::Spanish, QLocale::Spain)))
      << "Qt's Spanish translations (qt6-translations-l10n) are installed";
  QStringList buttons;
  whenModalShown([&](QWidget* window) {
    // The ampersand marks the shortcut letter of a caption; it is removed to compare the plain
    // word.
    for (const QPushButton* button : window->findChildren<QPushButton*>())
      buttons << button->text().remove(u'&');
    static_cast<QDialog*>(window)->reject();
  });
  inputBox("Abono de la factura: 1", "Importe:");
  EXPECT_TRUE(buttons.contains("Cancelar")) << buttons.join(", ").toStdString();
  EXPECT_FALSE(buttons.contains("Cancel"));
}

// The kind column of the file dialogs' lists, which the toolkit's Spanish catalogue leaves out.
TEST_F(RealDialogsTest, FileDialogsNameTheKindsOfEntriesInSpanish) {
  ASSERT_TRUE(installToolkitTranslations(QLocale(QLocale::Spanish, QLocale::Spain)));
  // An existing ordinary folder, deleted with this object, against the root of the file system,
  // which the toolkit names as a drive.
  const QTemporaryDir folder;
  const struct {
    QString path;
    const char* kind;
  } entries[] = {{folder.path(), "Carpeta"}, {QDir::rootPath(), "Unidad"}};
  const QFileIconProvider kinds;
  for (const auto& entry : entries)
    EXPECT_EQ(kinds.type(QFileInfo(entry.path)), QString::fromUtf8(entry.kind))
        << entry.path.toStdString();
}

// The error box quotes what a failure says, which may hold a whole input: a screenful of it,
// NULs shown rather than ending the text.
class ErrorBoxTest : public DeskTest {};

TEST_F(ErrorBoxTest, ShowsAScreenfulWithItsNulsVisible) {
  showErrorBox(QStringLiteral("«3") + QChar(0) + QStringLiteral(" 5» no es un número válido"));
  // Far over the limit: the box keeps kScreenfulOfText nines and adds the ellipsis after them, not
  // within the count.
  showErrorBox(QString(10000, u'9'));
  const QStringList shown = answers().errors();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], QStringLiteral("«3␀ 5» no es un número válido"));
  EXPECT_EQ(shown[1], QString(kScreenfulOfText, u'9') + u'…');
}

}  // namespace
