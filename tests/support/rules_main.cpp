// main() of every test executable of a rules library or a tool: a core application object, no
// widgets, with the test stand-ins of the core platform installed.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/rules_test.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  installCoreTestStandIns();
  return RUN_ALL_TESTS();
}
