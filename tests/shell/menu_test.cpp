/*
 * Drives the main menu through real mouse clicks and checks its layout, its switch between two
 * heights, and how it opens other windows. The fixture builds a fresh TMainForm for each test;
 * message and error boxes are read back through answers(). Opening a window blocks until that
 * window closes, so a test first registers a callback with whenModalShown, then clicks, and the
 * callback inspects the window and closes it. While such a window is open the menu is hidden, and
 * it must be visible again when the click returns.
 */
#include <gtest/gtest.h>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "data/schema.h"
#include "data/table.h"
#include "shell/window_lifecycle.h"
#include "shell/zulg_menu.h"
#include "support/desk_test.h"
#include "support/fit.h"

namespace {

class MenuTest : public DeskTest {
 protected:
  // The menu is built after the desk's own set-up and destroyed before its tear-down, so it lives
  // wholly inside the environment the base class prepares.
  void SetUp() override {
    DeskTest::SetUp();
    menu = std::make_unique<TMainForm>();
  }
  void TearDown() override {
    menu.reset();
    DeskTest::TearDown();
  }
  // Finds the button by object name; the result is null if there is none.
  QPushButton* button(const char* name) const { return menu->findChild<QPushButton*>(name); }
  QWidget* panel2() const { return menu->findChild<QWidget*>("Panel2"); }

  std::unique_ptr<TMainForm> menu;
};

struct Control {
  const char* name;
  // Object name of the direct parent. The geometry below is relative to it, so buttons in Panel2
  // count from the panel's corner and not from the window's.
  const char* parent;
  // Compared for push buttons alone; the panels leave it empty. The ampersand marks the shortcut
  // letter and is part of the expected text.
  QString text;
  QRect geometry;
};

const Control kControls[] = {
    {"Panel1", "TMainForm", {}, {0, 0, 604, 49}},
    {"BitBtn2", "TMainForm", "Gestión Abonados", {8, 64, 193, 41}},
    {"BitBtn5", "TMainForm", "&Configuración", {48, 112, 193, 41}},
    {"BitBtn3", "TMainForm", "Facturación", {88, 160, 143, 41}},
    {"BitBtn4", "TMainForm", "Estadísticas", {128, 208, 193, 41}},
    {"Panel2", "TMainForm", {}, {0, 264, 604, 99}},
    {"BitBtn7", "TMainForm", "&Tickets", {400, 160, 193, 41}},
    {"BitBtn9", "TMainForm", "", {232, 160, 50, 41}},
    {"BitBtn1", "Panel2", "Tipos de Abonados", {8, 8, 193, 41}},
    {"BitBtn6", "Panel2", "Tarifas no abonados", {204, 52, 193, 41}},
    {"BitBtn8", "Panel2", "Estados", {8, 52, 193, 41}},
};

TEST_F(MenuTest, ControlsHaveTheirTextPlaceSizeAndTabOrder) {
  // The size at which the table's geometry holds: Panel2 starts at 264 and is 99 high, which ends
  // at 363.
  menu->resize(604, 363);
  EXPECT_EQ(menu->windowTitle(), QStringLiteral("ZUL - v1.0"));
  for (const Control& control : kControls) {
    SCOPED_TRACE(control.name);
    auto* widget = menu->findChild<QWidget*>(control.name);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->parentWidget()->objectName(), QLatin1String(control.parent));
    EXPECT_EQ(widget->geometry(), control.geometry);
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
      EXPECT_EQ(push->text(), control.text);
      EXPECT_FALSE(push->icon().isNull());
    }
  }
  EXPECT_EQ(button("BitBtn9")->toolTip(), QStringLiteral("Emitir facturas..."));

  // BitBtn2 stands at both ends, so the last pair checks that the tab order closes into a ring.
  // The ten names make nine pairs.
  const char* order[] = {"BitBtn2", "BitBtn5", "BitBtn3", "BitBtn4", "BitBtn1",
                         "BitBtn6", "BitBtn8", "BitBtn7", "BitBtn9", "BitBtn2"};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    // The focus chain also holds widgets that Tab skips, such as panels, so the walk goes on to
    // the next one that accepts Tab focus.
    QWidget* next = button(order[i])->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, button(order[i + 1])) << order[i];
  }
}

TEST_F(MenuTest, StartsCompactWithTheLowerPanelHidden) {
  menu->show();
  EXPECT_EQ(menu->outerHeight(), TMainForm::kCompactHeight);
  EXPECT_FALSE(panel2()->isVisible());
  EXPECT_TRUE(button("BitBtn2")->isVisible());
  EXPECT_EQ(menu->findChild<QWidget*>("Panel1")->width(), menu->width());
}

struct ToggleCase {
  const char* name;
  int before;
  int after;
};

void PrintTo(const ToggleCase& c, std::ostream* out) { *out << c.name; }

// Just the exact compact height extends the window; any other height, even one pixel less, goes to
// compact. So 290 becomes 390, while 289, 333 and 390 all become 290.
const ToggleCase kToggles[] = {
    {"compact extends", 290, 390},
    {"extended compacts", 390, 290},
    {"resized taller compacts", 333, 290},
    {"resized shorter compacts", 200, 290},
    {"one below compact compacts", 289, 290},
};

class MenuToggleTest : public MenuTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(MenuToggleTest, ConfiguracionSwitchesOnTheOuterHeight) {
  menu->show();
  menu->setOuterHeight(GetParam().before);
  QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);
  EXPECT_EQ(menu->outerHeight(), GetParam().after);
  // The lower panel is expected in view just in the case that ends at the extended height.
  EXPECT_EQ(panel2()->isVisible(), GetParam().after == TMainForm::kExtendedHeight);
  EXPECT_TRUE(answers().shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuToggleTest, testing::ValuesIn(kToggles),
                         [](const auto& info) { return testName(info.param.name); });

TEST_F(MenuTest, EveryButtonTextFitsCompactAndExtended) {
  menu->show();
  // The helper returns the texts it checked. Looking for known captions in that list proves that
  // the check reached those buttons and did not pass on an empty set.
  const QStringList compact = expectEveryTextFits(*menu);
  EXPECT_TRUE(compact.contains("Gestión Abonados"));
  EXPECT_FALSE(compact.contains("Tipos de Abonados")) << "the lower panel is out of view";
  QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);
  const QStringList extended = expectEveryTextFits(*menu);
  // The captions appear here without the ampersand that the buttons' own text carries.
  for (const char* text : {"Configuración", "Facturación", "Estadísticas", "Tickets",
                           "Tipos de Abonados", "Tarifas no abonados", "Estados"})
    EXPECT_TRUE(extended.contains(QString::fromUtf8(text))) << text;
}

TEST_F(MenuTest, UserResizeThenConfiguracionGoesBackToCompact) {
  menu->show();
  QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);
  // This sets the height without the frame. Whatever the frame adds, the outer height is above
  // compact, so the next click must compact the window.
  menu->resize(menu->width(), 350);  // as the user drags the border
  QTest::mouseClick(button("BitBtn5"), Qt::LeftButton);
  EXPECT_EQ(menu->outerHeight(), TMainForm::kCompactHeight);
  EXPECT_FALSE(panel2()->isVisible());
}

// ZUL.INI as the installation has it; only ModuloEstadisticas=1 turns the statistics on.
struct StatisticsKey {
  const char* name;
  const char* zulIni;  // nullptr: no ZUL.INI at all
};

class MenuStatisticsOffTest : public MenuTest, public testing::WithParamInterface<StatisticsKey> {};

TEST_P(MenuStatisticsOffTest, EstadisticasShowsItsMessageEveryTime) {
  // The menu already exists at this point, built in SetUp. The setting therefore has to be read
  // later than the constructor for the file to count.
  if (GetParam().zulIni) writeZulIni(GetParam().zulIni);
  menu->show();
  QTest::mouseClick(button("BitBtn4"), Qt::LeftButton);
  // The second click shows that the message is not limited to the first attempt; two equal
  // messages are expected below.
  QTest::mouseClick(button("BitBtn4"), Qt::LeftButton);
  EXPECT_EQ(answers().messages(),
            QStringList(2, QStringLiteral("Módulo no incluido en esta versión")));
  EXPECT_TRUE(menu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuStatisticsOffTest,
    testing::Values(StatisticsKey{"NoZulIni", nullptr},
                    StatisticsKey{"KeyAbsent", "[ZUL_g]\r\nImporteMensual=30,00\r\n"},
                    StatisticsKey{"Zero", "[ZUL_g]\r\nModuloEstadisticas=0\r\n"},
                    StatisticsKey{"NotANumber", "[ZUL_g]\r\nModuloEstadisticas=si\r\n"},
                    StatisticsKey{"OtherSection", "[ZUL_c]\r\nModuloEstadisticas=1\r\n"}),
    [](const auto& info) { return testName(info.param.name); });

TEST_F(MenuTest, EstadisticasOpensTheStatisticsWhenTheKeyTurnsThemOn) {
  // Lower-case names and blanks around the equals sign must work as well, as the profile rules
  // allow them.
  writeZulIni("[zul_g]\r\nmoduloestadisticas = 1\r\n");
  menu->show();
  QString opened;
  // Registered before the click, because the click does not return until the statistics window has
  // closed.
  whenModalShown(
      [&](QWidget* modal) {
        opened = QLatin1String(modal->metaObject()->className());
        EXPECT_FALSE(menu->isVisible());
        modal->close();
      },
      menu.get());
  QTest::mouseClick(button("BitBtn4"), Qt::LeftButton);
  EXPECT_EQ(opened, QStringLiteral("TfEstadisticas"));
  EXPECT_TRUE(answers().messages().isEmpty());
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(MenuTest, EstadosDoesNothing) {
  menu->show();
  menu->setOuterHeight(TMainForm::kExtendedHeight);
  QTest::mouseClick(button("BitBtn8"), Qt::LeftButton);
  EXPECT_TRUE(answers().shown().isEmpty());
  EXPECT_EQ(menu->outerHeight(), TMainForm::kExtendedHeight);
  EXPECT_TRUE(menu->isVisible());
  // The menu is itself the active modal widget once shown. That it still is proves no other window
  // was opened over it.
  EXPECT_EQ(QApplication::activeModalWidget(), menu.get());
}

// QDialog::exec ends when its dialog is hidden, which would end the program as soon as a business
// window took the menu's place. showModal must outlast a hide and return on close.
TEST_F(MenuTest, ModalShowEndsOnCloseNotOnHide) {
  bool returned = false;
  whenModalShown([&](QWidget* modal) {
    EXPECT_EQ(modal, menu.get());
    menu->hide();  // as while a business window is open
    // The delay gives the modal loop time to end wrongly. If hiding had ended it, `returned` would
    // already be true when this runs.
    QTimer::singleShot(30, menu.get(), [&] {
      EXPECT_FALSE(returned);
      menu->show();
      menu->close();
    });
  });
  menu->showModal();
  returned = true;
  EXPECT_FALSE(menu->isVisible());
}

// A business window that counts its instances.
class ProbeWindow final : public QDialog {
 public:
  explicit ProbeWindow(QWidget* owner) : QDialog(owner), serial(++built) { ++alive; }
  ~ProbeWindow() override { --alive; }
  // `built` grows with each construction and supplies the serial, so a reused window would show
  // the same number twice. `alive` goes up and down with the instances and must be back at zero
  // after each opening.
  static inline int built = 0;
  static inline int alive = 0;
  const int serial;
};

class BrokenWindow final : public QDialog {
 public:
  // Throws after the QDialog base is complete. The base is then destroyed during unwinding, which
  // also takes it off the owner's list of children.
  explicit BrokenWindow(QWidget* owner) : QDialog(owner) {
    throw std::runtime_error("No se puede abrir la tabla abonados");
  }
};

TEST_F(MenuTest, WindowHidesTheMenuUntilItClosesAndIsBuiltAfreshEachTime) {
  menu->show();
  // The counter is static and outlives a test, so it restarts here to make the expected serials 1
  // and 2.
  ProbeWindow::built = 0;
  QList<int> serialsSeen;
  for (int opening = 0; opening < 2; ++opening) {
    whenModalShown(
        [&](QWidget* modal) {
          // ProbeWindow has no Q_OBJECT macro, so qobject_cast cannot be used on it.
          auto* window = dynamic_cast<ProbeWindow*>(modal);
          ASSERT_TRUE(window);
          serialsSeen.append(window->serial);
          EXPECT_EQ(window->parentWidget(), menu.get());
          EXPECT_FALSE(menu->isVisible());
          EXPECT_EQ(ProbeWindow::alive, 1);
          window->reject();
        },
        menu.get());
    openBusinessWindow<ProbeWindow>(menu.get());
    EXPECT_TRUE(menu->isVisible());
    // The window is destroyed by the time the call returns, not left to the menu as its parent.
    EXPECT_EQ(ProbeWindow::alive, 0);
  }
  EXPECT_EQ(serialsSeen, (QList<int>{1, 2}));
  EXPECT_TRUE(answers().shown().isEmpty());
}

TEST_F(MenuTest, WindowThatFailsToBuildShowsTheErrorAndTheMenuStays) {
  menu->show();
  // The exception must not leave this call: its text becomes the error box, and the menu is on
  // screen again afterwards.
  openBusinessWindow<BrokenWindow>(menu.get());
  EXPECT_EQ(answers().errors(), QStringList{QStringLiteral("No se puede abrir la tabla abonados")});
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), menu.get());
}

struct Opening {
  const char* button;
  const char* window;
};

class MenuOpensTest : public MenuTest, public testing::WithParamInterface<Opening> {};

TEST_P(MenuOpensTest, TheButtonOpensItsWindow) {
  // Creates the subscriber and invoice tables before the click, so that the billing windows find
  // them when they open.
  for (const TableSchema* schema : {&abonadosSchema(), &facturasSchema()}) {
    Table table(QStringLiteral("datos/%1.db").arg(schema->name));
    applyCreationRule(table, *schema);
  }
  menu->show();
  QString opened;
  whenModalShown(
      [&](QWidget* modal) {
        opened = QLatin1String(modal->metaObject()->className());
        modal->close();
      },
      menu.get());
  QTest::mouseClick(button(GetParam().button), Qt::LeftButton);
  EXPECT_EQ(opened, QLatin1String(GetParam().window));
  EXPECT_TRUE(menu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Buttons, MenuOpensTest,
                         testing::Values(Opening{"BitBtn3", "TiFact"},
                                         Opening{"BitBtn9", "TgFact"}),
                         [](const auto& info) { return std::string(info.param.window); });

}  // namespace
