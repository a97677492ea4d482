#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include "data/installation.h"
#include "shell/zulg_menu.h"
#include "support/desk_test.h"

// A fresh installation, its tables made by the installation's creation and nothing else: every
// window of the menu opens at the first press, in any order.

namespace {

struct Opening {
  const char* button;
  const char* window;
};

const Opening kOpenings[] = {
    {"BitBtn2", "TForm1"},    {"BitBtn3", "TiFact"}, {"BitBtn4", "TfEstadisticas"},
    {"BitBtn7", "TfTickets"}, {"BitBtn9", "TgFact"}, {"BitBtn1", "TForm2"},
    {"BitBtn6", "TfTarifas"},
};

class FreshInstallationTest : public DeskTest, public testing::WithParamInterface<Opening> {};

TEST_P(FreshInstallationTest, TheButtonOpensItsWindowAtTheFirstPress) {
  writeZulIni("[ZUL_g]\r\nModuloEstadisticas=1\r\n");
  ASSERT_EQ(createMissingTables().size(), installationTables().size());
  TMainForm menu;
  menu.show();
  menu.BitBtn5Click();  // the lower row
  QString opened;
  whenModalShown(
      [&](QWidget* modal) {
        opened = QLatin1String(modal->metaObject()->className());
        modal->close();
      },
      &menu);
  QTest::mouseClick(menu.findChild<QPushButton*>(GetParam().button), Qt::LeftButton);
  EXPECT_EQ(opened, QLatin1String(GetParam().window));
  for (const ShownBox& box : answers().shown()) ADD_FAILURE() << box.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Buttons, FreshInstallationTest, testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.window); });

}  // namespace
