/*
 * Fills the demo data before each test, opens one editor form on it, and looks for expected texts
 * among the strings that expectEveryTextFits returns. The base SetUp runs first and createDemoData
 * second, so a form built in a test body finds its tables already filled.
 */
#include <gtest/gtest.h>

#include "data/zulg_tabonados.h"
#include "data/zulg_tarifas.h"
#include "demodata.h"
#include "platform/clock.h"
#include "support/desk_test.h"
#include "support/fit.h"

// The two reference-table editors on the demo installation's types and tariff.

namespace {

class DemoEditorsTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    createDemoData(today(), {300000, 575000, 840000, 3200000});
  }
};

TEST_F(DemoEditorsTest, TypesEditorShowsTheSampleTypesAndEveryTextFits) {
  // The form is built inside the lambda, so each number format gets a form of its own and the same
  // fee reads 25,50 with comma set and 25.50 without.
  inBothNumberFormats([&](bool comma) {
    TForm2 form;
    form.show();
    const QStringList checked = expectEveryTextFits(form);
    for (const char* text : {"Tipos de Abonados", "Descripción:", "Cuota:", "Mensaje:",
                             "permitir acceso", "Mensual", "Acceso no permitido"})
      EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(checked.contains(comma ? "25,50" : "25.50"));
  });
}

TEST_F(DemoEditorsTest, TariffShowsMinuteAndDayRowsAndEveryTextFits) {
  TfTarifas form;
  form.show();
  EXPECT_GE(form.TbPrecios.recordCount(), 8);
  form.TbPrecios.last();
  EXPECT_GT(form.TbPrecios.fieldByName("Tiempo").asInteger(), 9000) << "day rows come last";
  // last() left the cursor on the day rows, so it goes back to the start before the visible texts
  // are collected.
  form.TbPrecios.first();
  const QStringList checked = expectEveryTextFits(form);
  for (const char* text : {"Tarificación no abonados", "Tiempo", "Precio", "15", "0,80"})
    EXPECT_TRUE(checked.contains(QString::fromUtf8(text))) << text;
}

}  // namespace
