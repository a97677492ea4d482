// zul-copia: copies an installation's tables to another place and checks the copy: on each
// side the rows are counted and every field summed (numbers) or digested (any value), and the
// two must agree. A target table that already has rows is left alone unless --sobrescribir.
//
//   zul-copia [--dir INSTALACION] --al-servidor [--sobrescribir]
//     INSTALACION/datos (default: the current directory's) onto the servers that
//     INSTALACION/ZUL.INI names (ServidorDatos, ServidorAccesos)
//   zul-copia [--dir INSTALACION] --del-servidor [--sobrescribir]
//     the other way: from those servers into INSTALACION/datos
//   zul-copia [--dir INSTALACION] --a-carpeta OTRA [--sobrescribir]
//     INSTALACION/datos into OTRA/datos
//
// One line per table on standard output: "abonados: 120 filas", "facturas: no existe en el
// origen", or "accesos: sin servidor en ZUL.INI" for a table whose engine context has no server.
// The exit code is 0 when every table copied and checked, 1 for a wrong command line, 2 when a
// table was refused or did not check out (its message on standard error).
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <optional>

#include "config/zul_ini.h"
#include "copy.h"
#include "data/engine.h"
#include "data/installation.h"
#include "data/sqlite_engine.h"

namespace {

// The engine context of the datos files, whichever engines the installation's contexts have.
constexpr char kFilesContext[] = "ficheros";

enum class Direction { ToServer, FromServer, ToFolder };

struct Options {
  QString dir = QStringLiteral(".");
  std::optional<Direction> direction;
  QString toFolder;
  bool overwrite = false;
};

bool parse(const QStringList& arguments, Options& options) {
  int directions = 0;
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& name = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (name == QLatin1String("--dir") && hasValue) {
      options.dir = arguments[++i];
    } else if (name == QLatin1String("--a-carpeta") && hasValue) {
      options.toFolder = arguments[++i];
      options.direction = Direction::ToFolder;
      ++directions;
    } else if (name == QLatin1String("--al-servidor")) {
      options.direction = Direction::ToServer;
      ++directions;
    } else if (name == QLatin1String("--del-servidor")) {
      options.direction = Direction::FromServer;
      ++directions;
    } else if (name == QLatin1String("--sobrescribir")) {
      options.overwrite = true;
    } else {
      return false;
    }
  }
  return directions == 1;
}

TablePlace filesIn(const QString& folder, const InstallationTable& table) {
  return {QDir(folder).absoluteFilePath(table.file()), QString::fromLatin1(kFilesContext)};
}

// The table on its context's server, or nothing when ZUL.INI names none for that context.
std::optional<TablePlace> onServer(const ZulIni& ini, const InstallationTable& table) {
  const QString server = table.context.isEmpty() ? ini.tablesServer() : ini.accessLogServer();
  if (server.trimmed().isEmpty()) return std::nullopt;
  return TablePlace{table.file(), table.context};
}

void copyOne(const InstallationTable& table, const TablePlace& from, const TablePlace& to,
             bool overwrite) {
  TableTally tally;
  if (copyTable(*table.schema, from, to, overwrite, &tally) == CopyOutcome::NoSource)
    std::printf("%s: no existe en el origen\n", qPrintable(table.schema->name));
  else
    std::printf("%s: %d filas\n", qPrintable(table.schema->name), tally.rows);
}

// Copies every table of the installation the way the options say.
void copyAll(const Options& options) {
  const ZulIni ini(QDir(options.dir).absoluteFilePath(QLatin1String(ZulIni::kFileName)));
  configureInstallationEngines(ini);
  for (const InstallationTable& table : installationTables()) {
    const TablePlace files = filesIn(options.dir, table);
    if (options.direction == Direction::ToFolder) {
      copyOne(table, files, filesIn(options.toFolder, table), options.overwrite);
      continue;
    }
    const std::optional<TablePlace> server = onServer(ini, table);
    if (!server)
      std::printf("%s: sin servidor en ZUL.INI\n", qPrintable(table.schema->name));
    else if (options.direction == Direction::ToServer)
      copyOne(table, files, *server, options.overwrite);
    else
      copyOne(table, *server, files, options.overwrite);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!parse(app.arguments(), options)) {
    std::fputs(
        "uso: zul-copia [--dir INSTALACION] (--al-servidor | --del-servidor | "
        "--a-carpeta OTRA) [--sobrescribir]\n",
        stderr);
    return 1;
  }
  const QString filesFolder =
      options.direction == Direction::ToFolder ? options.toFolder : options.dir;
  if (!QDir().mkpath(QDir(filesFolder).filePath(QStringLiteral("datos")))) {
    std::fprintf(stderr, "zul-copia: no se puede usar la carpeta %s\n", qPrintable(filesFolder));
    return 2;
  }
  registerEngine(QString::fromLatin1(kFilesContext), std::make_shared<SqliteEngine>());
  try {
    copyAll(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zul-copia: %s\n", error.what());
    return 2;
  }
  return 0;
}
