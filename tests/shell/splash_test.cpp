/*
 * Covers the start of the program: the splash with its picture, the passage from splash to menu,
 * and the failure to load the picture. SplashTest writes a good portada.jpg before any splash is
 * built, whereas StartupFailureTest leaves the file out or writes a bad one and calls runDesk.
 * Tests of the passage post their action with a zero timer and then run the application's loop,
 * whose exit code tells a proper end (0) from a timeout (2).
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "shell/portada.h"
#include "shell/startup.h"
#include "shell/zulg_menu.h"
#include "support/desk_test.h"
#include "support/fit.h"

namespace {

// A plain picture of 359 by 373 pixels, the size the tests expect of both the splash and its image
// label.
QByteArray jpegBytes() {
  QImage picture(359, 373, QImage::Format_RGB32);
  picture.fill(QColor(20, 48, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a function
  // that returns one.
  EXPECT_TRUE(picture.save(&buffer, "JPG"));
  return bytes;
}

bool anyWindowVisible() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) return true;
  }
  return false;
}

// The application's own event loop, as the program runs it; ended with code 2 if nothing ends
// it within ten seconds.
int runApplicationLoop() {
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  safety.start(10000);
  return QApplication::exec();
}

class SplashTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    writeFile("portada.jpg", jpegBytes());
  }
};

TEST_F(SplashTest, BuiltWithItsPictureAndAFiveSecondTimer) {
  // The timer already runs after construction, before the splash is shown.
  TAcercaDe splash;
  auto* timer = splash.findChild<QTimer*>("Timer1");
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 5000);
  EXPECT_EQ(splash.size(), QSize(359, 373));
  EXPECT_TRUE(splash.windowTitle().isEmpty());
  EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(splash.windowFlags() & Qt::WindowCloseButtonHint);
  auto* image = splash.findChild<QLabel*>("Image4");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixmap().size(), QSize(359, 373));
  EXPECT_EQ(image->geometry(), QRect(0, 0, 359, 373));
}

TEST_F(SplashTest, EveryTextFitsItsLabel) {
  TAcercaDe splash;
  splash.show();
  const QStringList checked = expectEveryTextFits(splash);
  EXPECT_TRUE(checked.contains("Desarrollado por:"));
  EXPECT_GE(checked.size(), 8) << "maker, distributor and their addresses";
}

TEST_F(SplashTest, TimerHidesTheSplashForGoodAndRunsTheMenuUntilItCloses) {
  TAcercaDe splash;
  TMainForm menu;
  splash.setMainMenu(&menu);
  splash.show();
  auto* timer = splash.findChild<QTimer*>("Timer1");

  bool menuSeen = false;
  whenModalShown([&](QWidget* modal) {
    menuSeen = true;
    EXPECT_EQ(modal, &menu);
    EXPECT_FALSE(splash.isVisible());
    // The timer must be stopped before the menu's modal loop starts. That loop delivers timer
    // events too, so a running timer would call the handler again after another five seconds.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("ZUL - v1.0"));
    EXPECT_EQ(menu.outerHeight(), TMainForm::kCompactHeight);
    menu.close();
  });
  // The timer's handler ends the application's event loop once the menu closes.
  QTimer::singleShot(0, &splash, [&] { splash.Timer1Timer(); });
  EXPECT_EQ(runApplicationLoop(), 0);

  EXPECT_TRUE(menuSeen);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_FALSE(menu.isVisible());
  EXPECT_FALSE(timer->isActive());
}

TEST_F(SplashTest, ClosingTheSplashEndsTheProgramWithoutTheMenu) {
  TAcercaDe splash;
  TMainForm menu;
  splash.setMainMenu(&menu);
  splash.show();
  QTimer::singleShot(0, &splash, [&] {
    // Escape must leave the splash up; closing it is what ends the loop.
    QTest::keyClick(&splash, Qt::Key_Escape);
    EXPECT_TRUE(splash.isVisible());
    splash.close();
  });
  EXPECT_EQ(runApplicationLoop(), 0);
  EXPECT_FALSE(menu.isVisible());
}

struct BadPicture {
  const char* name;
  // A function and not the bytes themselves, so the picture is made while its test runs and not
  // during static initialisation.
  QByteArray (*bytes)();  // nullptr: no file at all
};

void PrintTo(const BadPicture& c, std::ostream* out) { *out << c.name; }

// The png row is a valid picture under the jpg name, so being readable as an image is not enough.
// The truncated row keeps the first two thirds of a good file and must fail as well, not show a
// partial picture.
const BadPicture kBadPictures[] = {
    {"missing", nullptr},
    {"text", [] { return QByteArray("portada\n"); }},
    {"png",
     [] {
       QByteArray png;
       QBuffer buffer(&png);
       buffer.open(QIODevice::WriteOnly);
       QImage(20, 20, QImage::Format_RGB32).save(&buffer, "PNG");
       return png;
     }},
    {"truncated jpeg",
     [] {
       const QByteArray whole = jpegBytes();
       return whole.first(whole.size() * 2 / 3);
     }},
};

// Derives from DeskTest and not from SplashTest, whose set-up would write a good picture and spoil
// the "missing" case.
class StartupFailureTest : public DeskTest, public testing::WithParamInterface<BadPicture> {};

TEST_P(StartupFailureTest, ShowsTheErrorBoxAndExitsWithFailure) {
  if (GetParam().bytes) writeFile("portada.jpg", GetParam().bytes());
  EXPECT_EQ(runDesk(), 1);
  ASSERT_EQ(answers().errors().size(), 1);
  EXPECT_TRUE(answers().errors().front().contains(QStringLiteral("portada.jpg")))
      << answers().errors().front().toStdString();
  // Counts every box shown, so the error is the single one and nothing follows it.
  EXPECT_EQ(answers().shown().size(), 1);
  EXPECT_FALSE(anyWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, StartupFailureTest, testing::ValuesIn(kBadPictures),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
