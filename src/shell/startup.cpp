#include "shell/startup.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include "platform/application.h"
#include "platform/translations.h"
#include "shell/engine_contexts.h"
#include "shell/portada.h"
#include "shell/window_lifecycle.h"
#include "shell/zul_ini.h"
#include "shell/zulg_menu.h"

int runDesk() {
  try {
    initShellResources();
    installToolkitTranslations(QLocale::system());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icono.png")));
    configureEngineContexts(ZulIni());
    TAcercaDe splash;
    TMainForm menu;
    splash.setMainMenu(&menu);
    placeCentred(&splash);
    splash.show();
    return QApplication::exec();
  } catch (...) {
    showCurrentFailure();
    return 1;
  }
}
