// zul-crear-tablas: makes an installation ready for its first day. Creates, empty, every table
// it lacks: the desk's six by their own creation rules and the access log with its indexes, in
// the engine contexts that ZUL.INI (beside this program, as for the desk) chooses. A table that
// exists is never opened or touched.
//
//   zul-crear-tablas [--dir INSTALACION] [--si-vacia]
//     INSTALACION  the working directory whose datos/ holds the tables (default: the current one)
//     --si-vacia   only when the installation holds none of its tables yet
//
// One line per table on standard output. The exit code is 0 when done, 1 for a wrong command
// line, 2 when a table could not be made (its message on standard error).
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "config/zul_ini.h"
#include "data/engine_error.h"
#include "data/installation.h"

namespace {

void createTables(bool onlyWhenEmpty) {
  if (onlyWhenEmpty && !holdsNoTable()) {
    std::puts("la instalación ya tiene tablas: no se crea ninguna");
    return;
  }
  const QStringList made = createMissingTables();
  for (const InstallationTable& table : installationTables()) {
    const QString& name = table.schema->name;
    const char* outcome = made.contains(name) ? "creada" : "ya existe, no se toca";
    std::printf("%s: %s\n", qPrintable(name), outcome);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString dir = QStringLiteral(".");
  bool onlyWhenEmpty = false;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--dir") && i + 1 < arguments.size()) {
      dir = arguments[++i];
    } else if (arguments[i] == QLatin1String("--si-vacia")) {
      onlyWhenEmpty = true;
    } else {
      std::fputs("uso: zul-crear-tablas [--dir INSTALACION] [--si-vacia]\n", stderr);
      return 1;
    }
  }
  if (!QDir::setCurrent(dir)) {
    std::fprintf(stderr, "zul-crear-tablas: no se puede usar la carpeta %s\n", qPrintable(dir));
    return 2;
  }
  try {
    configureInstallationEngines(ZulIni());
    createTables(onlyWhenEmpty);
  } catch (const EngineError& error) {
    std::fprintf(stderr, "zul-crear-tablas: %s\n", error.what());
    return 2;
  }
  return 0;
}
