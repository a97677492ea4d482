// The desk program: the splash window, then the main menu; the program ends when the menu closes.
#include <QIcon>

#include "platform/application.h"
#include "shell/portada.h"
#include "shell/window_lifecycle.h"
#include "shell/zulg_menu.h"

int main(int argc, char** argv) {
  DeskApplication application(argc, argv);
  initShellResources();
  application.setWindowIcon(QIcon(QStringLiteral(":/shell/icono.png")));
  try {
    TAcercaDe splash;
    TMainForm menu;
    splash.setMainMenu(&menu);
    placeCentred(&splash);
    splash.show();
    return application.exec();
  } catch (...) {
    // Start-up failed (the splash picture above all): say why and report the failure.
    showCurrentFailure();
    return 1;
  }
}
