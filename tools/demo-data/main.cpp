// demo-data [FOLDER]: fills FOLDER/datos (default: the working directory's) with the sample
// installation, only when it holds none of the desk's tables; existing data are never touched.
// The invoice amounts are the period prices of the ZUL.INI beside this program.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "config/zul_ini.h"
#include "data/engine_error.h"
#include "demodata.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 2) {
    std::fputs("Uso: demo-data [CARPETA]\n", stderr);
    return 2;
  }
  if (arguments.size() == 2 && !QDir::setCurrent(arguments[1])) {
    std::fprintf(stderr, "No existe la carpeta %s.\n", qPrintable(arguments[1]));
    return 2;
  }
  if (!demoDataMayFill()) {
    std::puts("datos/ ya tiene tablas: se dejan como están.");
    return 0;
  }
  try {
    createDemoData(QDate::currentDate(), ZulIni().periodAmounts());
  } catch (const EngineError& error) {
    std::fprintf(stderr, "%s\n", qPrintable(error.message()));
    return 1;
  }
  std::puts("datos/ tiene ahora la instalación de demostración.");
  return 0;
}
