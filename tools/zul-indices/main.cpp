// zul-indices: gives an installation's existing tables the indexes that keep the desk's totals
// and searches fast (docs/storage-format.md, "Search indexes"); rows and every other index stay as
// they are, and a table that has them already is left alone. The desk finds the same rows without
// them, only slower: new installations get them as their tables are created.
//
//   zul-indices [--dir INSTALACION]     (default: the current directory)
//
// The tables are those of INSTALACION/datos, or of the server that INSTALACION/ZUL.INI names.
// One line per table: "TbFacturas: índices al día" or "TbFacturas: no existe". The exit code is 0
// when every existing table has its indexes, 1 for a wrong command line, 2 when a table refused
// them (its message on standard error).
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "config/zul_ini.h"
#include "data/engine_error.h"
#include "data/installation.h"
#include "data/table.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  QString dir = QStringLiteral(".");
  if (arguments.size() == 3 && arguments[1] == QLatin1String("--dir")) {
    dir = arguments[2];
  } else if (arguments.size() != 1) {
    std::fputs("uso: zul-indices [--dir INSTALACION]\n", stderr);
    return 1;
  }
  if (!QDir::setCurrent(dir)) {
    std::fprintf(stderr, "zul-indices: no se puede usar la carpeta %s\n", qPrintable(dir));
    return 2;
  }
  configureInstallationEngines(
      ZulIni(QDir::current().absoluteFilePath(QLatin1String(ZulIni::kFileName))));
  int result = 0;
  for (const InstallationTable& installed : installationTables()) {
    const TableSchema* schema = installed.schema;
    if (schema->searchIndexes.isEmpty()) continue;
    const QByteArray name = schema->name.toUtf8();
    Table table(installed.file());
    table.setEngineContext(installed.context);
    try {
      if (!table.fileExists()) {
        std::printf("%s: no existe\n", name.constData());
        continue;
      }
      addSearchIndexes(table, *schema);
      std::printf("%s: índices al día\n", name.constData());
    } catch (const EngineError& error) {
      std::fprintf(stderr, "zul-indices: %s\n", error.what());
      result = 2;
    }
  }
  return result;
}
