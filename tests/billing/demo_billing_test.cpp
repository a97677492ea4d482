// The two billing windows on the demo installation, as a new user first opens them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "billing/zulg_gfact.h"
#include "billing/zulg_ifact.h"
#include "platform/clock.h"
#include "platform/date_edit.h"
#include "platform/translations.h"
#include "support/demo_installation.h"
#include "support/fit.h"
#include "support/spanish.h"

namespace {

class DemoBillingTest : public DemoInstallationTest {};

// Both pages, the totals of the sample year's payments and the unpaid samples, in both number
// formats.
TEST_F(DemoBillingTest, EveryCaptionTotalAndUnpaidRowOfTheBillingInformationFits) {
  inBothNumberFormats([&](bool comma) {
    TiFact window(nullptr);
    window.show();
    QStringList checked = expectEveryTextFits(window);
    control<DateEdit>(window, "fdesde")->setDate(today().addYears(-1));
    control<DateEdit>(window, "fhasta")->setDate(today());
    window.BitBtn1Click();
    control<QTabWidget>(window, "PageControl1")->setCurrentIndex(0);
    checked << expectEveryTextFits(window);
    for (const char* text :
         {"Periodo:", "Calcular", "Guardar CSV...", "General", "Impagados", "Desde...", "...Hasta",
          "Apellidos", "Facturación por Abonados:", "Facturación por Ocacionales:"})
      EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(checked.contains(comma ? "57,50" : "57.50")) << "an unpaid sample";
    const QString subscribers = control<QLabel>(window, "lTotalA")->text();
    EXPECT_NE(subscribers, "0") << "the samples paid within the year";
    EXPECT_TRUE(checked.contains(subscribers));
    EXPECT_EQ(answers().texts(), QStringList());
  });
}

// "Guardar CSV..." opens the toolkit's save dialog, in Spanish with the Spanish translations.
TEST_F(DemoBillingTest, TheCsvSaveDialogSpeaksSpanish) {
  ASSERT_TRUE(installToolkitTranslations(QLocale(QLocale::Spanish, QLocale::Spain)));
  TiFact window(nullptr);
  window.show();
  QStringList shown;
  whenModalShown([&](QWidget* dialog) {
    shown = expectNoEnglishWord(*dialog);
    static_cast<QDialog*>(dialog)->reject();
  });
  control<QPushButton>(window, "BitBtn2")->click();
  for (const char* text :
       {"Guardar facturación", "Guardar", "Cancelar", "Nombre de fichero:", "Archivos CSV (*.csv)"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << shown.join(" | ").toStdString();
  EXPECT_TRUE(expectNoEnglishWord(window).contains(QString::fromUtf8("Información facturas")));
}

// The criteria, the month and year lists and the button, in both number formats.
TEST_F(DemoBillingTest, EveryCaptionMonthYearAndCriterionOfTheEmissionFits) {
  inBothNumberFormats([&](bool) {
    TgFact window(nullptr);
    window.show();
    QStringList checked = expectEveryTextFits(window);
    checked << expectNoEnglishWord(window);
    for (const char* text :
         {"Emisión de Facturas...", "Comenzar emisión de facturas", "Septiembre", "2002",
          ">> La emisión se realizará con un periodo igual al seleccionado "
          "actualmente en su ficha"})
      EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
  });
}

}  // namespace
