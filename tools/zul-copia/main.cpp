// zul-copia: copies an installation's tables to another place and checks the copy: on each
// side the rows are counted and every field summed (numbers) or digested (any value), and the
// two must agree. A target table that already has rows is left alone unless --sobrescribir.
//
//   zul-copia [--dir INSTALACION] --a-carpeta OTRA [--sobrescribir]
//     copies INSTALACION/datos (default: the current directory's) into OTRA/datos
//
// One line per table on standard output: "abonados: 120 filas", or "facturas: no existe en el
// origen". The exit code is 0 when every table copied and checked, 1 for a wrong command line,
// 2 when a table was refused or did not check out (its message on standard error).
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <string>

#include "copy.h"
#include "data/engine_error.h"
#include "installation_tables.h"

namespace {

struct Options {
  QString dir = QStringLiteral(".");
  QString toFolder;
  bool overwrite = false;
};

bool parse(const QStringList& arguments, Options& options) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& name = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (name == QLatin1String("--dir") && hasValue)
      options.dir = arguments[++i];
    else if (name == QLatin1String("--a-carpeta") && hasValue)
      options.toFolder = arguments[++i];
    else if (name == QLatin1String("--sobrescribir"))
      options.overwrite = true;
    else
      return false;
  }
  return !options.toFolder.isEmpty();
}

QString fileIn(const QString& folder, const TableSchema& schema) {
  return QDir(folder).absoluteFilePath(QStringLiteral("datos/%1.db").arg(schema.name));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!parse(app.arguments(), options)) {
    std::fputs("uso: zul-copia [--dir INSTALACION] --a-carpeta OTRA [--sobrescribir]\n", stderr);
    return 1;
  }
  if (!QDir().mkpath(QDir(options.toFolder).filePath(QStringLiteral("datos")))) {
    std::fprintf(stderr, "zul-copia: no se puede usar la carpeta %s\n",
                 qPrintable(options.toFolder));
    return 2;
  }
  for (const InstallationTable& table : installationTables()) {
    const TablePlace from{fileIn(options.dir, *table.schema), table.context};
    const TablePlace to{fileIn(options.toFolder, *table.schema), table.context};
    try {
      TableTally tally;
      if (copyTable(*table.schema, from, to, options.overwrite, &tally) == CopyOutcome::NoSource)
        std::printf("%s: no existe en el origen\n", qPrintable(table.schema->name));
      else
        std::printf("%s: %d filas\n", qPrintable(table.schema->name), tally.rows);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "zul-copia: %s\n", error.what());
      return 2;
    }
  }
  return 0;
}
