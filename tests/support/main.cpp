// main() of every test executable: the desk's application object on the offscreen platform,
// with the test stand-ins installed so that no box is ever shown for real.
#include <gtest/gtest.h>

#include "platform/application.h"
#include "support/desk_test.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing::InitGoogleTest(&argc, argv);
  DeskApplication app(argc, argv);
  installTestStandIns();
  return RUN_ALL_TESTS();
}
