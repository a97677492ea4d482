#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>

#include "data/table.h"
#include "platform/clock.h"
#include "platform/toolkit_dialogs.h"
#include "platform/translations.h"
#include "report/report_preview.h"
#include "subscribers/zulg_abonados.h"
#include "support/demo_installation.h"
#include "support/fit.h"
#include "support/spanish.h"
#include "support/warnings.h"

// The subscriber file on the demo installation, as the demo's first click opens it.

namespace {

using DemoSubscriberFileTest = DemoInstallationTest;

TEST_F(DemoSubscriberFileTest, OpensAtOnceOnTheSampleSubscribers) {
  TForm1 form(nullptr);
  EXPECT_GE(form.TbAbonados->recordCount(), 5);
  EXPECT_GE(form.TbTAbonados->recordCount(), 3);
  EXPECT_FALSE(form.TbVehiculos->isEmpty()) << "the first subscriber has a vehicle";
  EXPECT_FALSE(form.TbFacturas->isEmpty()) << "and invoices";
  EXPECT_EQ(answers().texts(), QStringList());
}

// The detail tables are rewound for each subscriber, so the counts add up over the whole sample.
// Each of the four counters must end above zero, which keeps both kinds of invoice and both kinds
// of card in the demo.
TEST_F(DemoSubscriberFileTest, SamplesHoldPaidAndUnpaidInvoicesAndCardsThatFollowTheStatus) {
  TForm1 form(nullptr);
  int paid = 0, unpaid = 0, cardsWithAccess = 0, cardsWithout = 0;
  for (form.TbAbonados->first(); !form.TbAbonados->eof(); form.TbAbonados->next()) {
    for (form.TbFacturas->first(); !form.TbFacturas->eof(); form.TbFacturas->next())
      ++(form.TbFacturas->fieldByName("pagado").asBoolean() ? paid : unpaid);
    for (form.TbVehiculos->first(); !form.TbVehiculos->eof(); form.TbVehiculos->next()) {
      // This stops the test if a vehicle has no card, since the fields read below would otherwise
      // belong to whatever card the cursor was on.
      ASSERT_TRUE(form.TbCards->locate("id", form.TbVehiculos->fieldByName("idCard").asInteger()));
      const bool access = form.TbCards->fieldByName("acceso").asBoolean();
      ++(access ? cardsWithAccess : cardsWithout);
      EXPECT_EQ(form.TbCards->fieldByName("idowner").asInteger(),
                form.TbVehiculos->fieldByName("idc").asInteger());
      // The rule is checked in one direction only: a status other than 0 must close the card,
      // while a subscriber with status 0 may still have a closed card because of the type.
      if (form.TbAbonados->fieldByName("estado").asInteger() != 0) {
        EXPECT_FALSE(access);
      }
    }
  }
  EXPECT_GT(paid, 0);
  EXPECT_GT(unpaid, 0);
  EXPECT_GT(cardsWithAccess, 0);
  EXPECT_GT(cardsWithout, 0);
}

TEST_F(DemoSubscriberFileTest, NeverFillsOverExistingData) {
  EXPECT_FALSE(demoDataMayFill());
  EXPECT_THROW(createDemoData(today(), {}), EngineError);
  TForm1 form(nullptr);
  EXPECT_EQ(form.TbAbonados->recordCount(), 7) << "the first fill only";
}

// Every page, with every sample subscriber's record, in both number formats. The period
// selector's 140 pixels hold only "Anual" of its items whole in 16-pixel Arial.
TEST_F(DemoSubscriberFileTest, EveryCaptionAndValueOfEveryPageFits) {
  // The whole walk runs once for each number format with a new form, and the flag says which
  // separator the amounts must show.
  inBothNumberFormats([&](bool comma) {
    TForm1 form(nullptr);
    form.show();
    auto* pages = form.findChild<QTabWidget*>("PageControl1");
    auto* record = form.findChild<QTabWidget*>("PageControl2");
    ASSERT_TRUE(pages && record);
    const QStringList tooNarrow{"ComboBox2"};
    QStringList checked = expectEveryTextFits(form, tooNarrow);
    pages->setCurrentIndex(1);
    for (form.TbAbonados->first(); !form.TbAbonados->eof(); form.TbAbonados->next()) {
      SCOPED_TRACE(form.TbAbonados->fieldByName("apellidos").asString().toStdString());
      for (int page = 0; page < record->count(); ++page) {
        record->setCurrentIndex(page);
        checked << expectEveryTextFits(form, tooNarrow);
      }
    }
    // These texts come from different pages and records. Without them the test could pass when a
    // page was skipped and nothing on it was measured.
    for (const char* text :
         {"Buscar ficha por:", "Localizador", "Ficha", "General", "Vehiculos", "Facturas",
          "Dirección:", "Tipo Abonado:", "abonado es VIP", "12345678Z", "Sí", "No"})
      EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(checked.contains(comma ? "30,00" : "30.00"));
  });
}

// "Impr." on the sample subscribers: the preview's tool bar, its tips and its own "Guardar PDF"
// speak Spanish, and its texts fit.
TEST_F(DemoSubscriberFileTest, ThePrintPreviewSpeaksSpanish) {
  ASSERT_TRUE(installToolkitTranslations(QLocale(QLocale::Spanish, QLocale::Spain)));
  TForm1 form(nullptr);
  form.show();
  QStringList shown;
  whenModalShown([&](QWidget* window) {
    ASSERT_NE(qobject_cast<ReportPreview*>(window), nullptr);
    shown = expectNoEnglishWord(*window);
    shown << expectEveryTextFits(*window);
    window->close();
  });
  form.findChild<QPushButton*>("BitBtn3")->click();
  for (const char* text : {"Vista previa: Listado de Abonados", "Página siguiente", "Ajustar ancho",
                           "Imprimir", "Guardar PDF"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << shown.join(" | ").toStdString();
}

}  // namespace

namespace {

// The action of a shown window whose text is text, or nullptr.
QAction* actionNamed(const QWidget& window, const QString& text) {
  for (QAction* action : window.findChildren<QAction*>())
    if (action->text() == text && action->isVisible()) return action;
  return nullptr;
}

QPushButton* buttonNamed(const QWidget& window, const QString& text) {
  for (QPushButton* button : window.findChildren<QPushButton*>())
    if (button->text().remove(u'&') == text) return button;
  return nullptr;
}

// Each dialog the report's preview leads to, in Spanish and with its texts whole: the printer
// dialog with its options shown, the printer's properties on each tab, and the save dialog of
// "Guardar PDF" in its detail view. The sheet is the report's: no page set-up is offered.
TEST_F(DemoSubscriberFileTest, EveryDialogOfThePreviewSpeaksSpanishAndShowsItsTextsWhole) {
  ASSERT_TRUE(installToolkitTranslations(QLocale(QLocale::Spanish, QLocale::Spain)));
  fitToolkitDialogsToTheirTexts();
  const ToolkitWarnings warnings;
  TForm1 form(nullptr);
  form.show();
  QStringList shown;
  // Every page of every tab control of the dialog.
  const auto check = [&](QWidget& dialog) {
    QCoreApplication::processEvents();  // a dialog that grew lays out again
    shown << expectNoEnglishWord(dialog) << expectEveryTextFits(dialog);
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
      for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        shown << expectNoEnglishWord(dialog) << expectEveryTextFits(dialog);
      }
    }
  };
  whenModalShown([&](QWidget* window) {
    EXPECT_EQ(actionNamed(*window, QString::fromUtf8("Configurar página")), nullptr);
    whenModalShown(
        [&](QWidget* printing) {
          ASSERT_NE(qobject_cast<QPrintDialog*>(printing), nullptr);
          if (QPushButton* more = buttonNamed(*printing, QStringLiteral("Opciones >>")))
            more->click();
          check(*printing);
          whenModalShown(
              [&](QWidget* properties) {
                check(*properties);
                static_cast<QDialog*>(properties)->reject();
              },
              printing);
          buttonNamed(*printing, QStringLiteral("Propiedades"))->click();
          static_cast<QDialog*>(printing)->reject();
        },
        window);
    actionNamed(*window, QStringLiteral("Imprimir"))->trigger();
    whenModalShown(
        [&](QWidget* saving) {
          auto* files = qobject_cast<QFileDialog*>(saving);
          ASSERT_NE(files, nullptr);
          files->setViewMode(QFileDialog::Detail);
          check(*files);
          // Every column lies inside the list, none past its right edge.
          const auto* list = files->findChild<QTreeView*>();
          ASSERT_NE(list, nullptr);
          EXPECT_LE(list->header()->length(), list->viewport()->width());
          files->reject();
        },
        window);
    actionNamed(*window, QStringLiteral("Guardar PDF"))->trigger();
    window->close();
  });
  form.findChild<QPushButton*>("BitBtn3")->click();
  for (const char* text : {"Imprimir", "Páginas", "Impresión a doble cara",
                           "Encuadernado por el lado largo", "Propiedades de impresora", "Página",
                           "Avanzadas", "Guardar PDF", "Tamaño", "Última modificación"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
  EXPECT_EQ(warnings.seen().filter("QPageSetupDialog").join(u'\n').toStdString(), "");
}

}  // namespace
