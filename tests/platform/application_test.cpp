/*
 * Clicks a real button whose handler throws, and checks that the failure arrives as one recorded
 * error while the button stays visible. The parameter table supplies the throwing function and the
 * text expected in answers().errors(). A second click then shows that events are still delivered.
 */
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "support/desk_test.h"

namespace {

// A button whose click handler fails, as a business window's handler may.
struct FailingClick {
  const char* name;
  void (*fail)();
  // Empty where the failure carries no text of its own.
  QString shown;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailingClick& c, std::ostream* out) { *out << c.name; }

// The accented text must come through unchanged, and the thrown int is no std::exception, so it
// has no what() to show.
const FailingClick kFailures[] = {
    {"message", [] { throw std::runtime_error("Tabla abonados: no se puede abrir"); },
     QStringLiteral("Tabla abonados: no se puede abrir")},
    {"utf8", [] { throw std::runtime_error("Número inválido"); },
     QStringLiteral("Número inválido")},
    {"empty message", [] { throw std::runtime_error(""); }, QString()},
    {"no message", [] { throw 42; }, QString()},
};

class ApplicationTest : public DeskTest, public testing::WithParamInterface<FailingClick> {};

TEST_P(ApplicationTest, FailureInAHandlerShowsTheErrorBoxAndTheWindowStays) {
  QPushButton button(QStringLiteral("Aceptar"));
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ++clicks;
    GetParam().fail();
  });
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(answers().errors(), QStringList{GetParam().shown});
  EXPECT_TRUE(button.isVisible());

  // The program goes on: the same button still works and fails again the same way.
  QTest::mouseClick(&button, Qt::LeftButton);
  // Counted in the handler before it throws, so 2 proves the second click reached it.
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(answers().errors().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplicationTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
