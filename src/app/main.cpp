// The desk program: the splash window, then the main menu; the program ends when the menu closes.
#include "platform/application.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  DeskApplication application(argc, argv);
  return runDesk();
}
