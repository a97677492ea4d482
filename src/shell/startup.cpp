/*
 * Prepares the toolkit and the data engines, then runs the splash and the menu; an exception that
 * arrives here becomes an error box and exit code 1.
 */
#include "shell/startup.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

#include "config/zul_ini.h"
#include "platform/application.h"
#include "platform/toolkit_dialogs.h"
#include "platform/translations.h"
#include "shell/portada.h"
#include "shell/window_lifecycle.h"
#include "shell/zulg_menu.h"
#include "data/installation.h"

int runDesk() {
  try {
    initShellResources();
    installToolkitTranslations(QLocale::system());
    fitToolkitDialogsToTheirTexts();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icono.png")));
    const ZulIni ini;
    configureInstallationEngines(ini);
    TAcercaDe splash;
    TMainForm menu;
    // Both windows live until exec returns, so the splash's pointer to the menu stays valid.
    splash.setMainMenu(&menu);
    placeCentred(&splash);
    splash.show();
    return QApplication::exec();
  } catch (...) {
    showCurrentFailure();
    return 1;
  }
}
