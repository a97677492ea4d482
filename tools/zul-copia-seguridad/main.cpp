// zul-copia-seguridad: the daily backup of an installation's tables, consistent while the desks
// and the gate side write them (SQLite's online backup of each file, then its integrity check).
//
//   zul-copia-seguridad [--dir INSTALACION] --destino CARPETA [--dias N]
//     copies INSTALACION/datos (default: the current directory's) into CARPETA/AAAA-MM-DD and
//     removes the day folders older than the last N days (14 when not given)
//   zul-copia-seguridad --comprobar CARPETA
//     checks every table of a backup folder (before a restore): integrity and rows
//
// ZUL.INI is read beside this program, as the desk reads it: tables it puts on a PostgreSQL
// server are named and left to pg_dump. One line per table on standard output. The exit code is
// 0 when every table copied (or checked) sound, 1 for a wrong command line, 2 otherwise.
#include <QCoreApplication>
#include <QDate>
#include <cstdio>

#include "backup.h"
#include "config/zul_ini.h"

namespace {

constexpr char kUsage[] =
    "uso: zul-copia-seguridad [--dir INSTALACION] --destino CARPETA [--dias N]\n"
    "     zul-copia-seguridad --comprobar CARPETA\n";

struct Options {
  QString dir = QStringLiteral(".");
  QString destination;
  QString toCheck;
  int days = kBackupDaysKept;
};

bool parse(const QStringList& arguments, Options& options) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& name = arguments[i];
    if (i + 1 >= arguments.size()) return false;
    const QString& value = arguments[++i];
    bool number = true;
    if (name == QLatin1String("--dir"))
      options.dir = value;
    else if (name == QLatin1String("--destino"))
      options.destination = value;
    else if (name == QLatin1String("--comprobar"))
      options.toCheck = value;
    else if (name == QLatin1String("--dias"))
      options.days = value.toInt(&number);
    else
      return false;
    if (!number || options.days < 1) return false;
  }
  return options.destination.isEmpty() != options.toCheck.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!parse(app.arguments(), options)) {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const BackupResult result = options.toCheck.isEmpty()
                                  ? backUpInstallation(ZulIni(), options.dir, options.destination,
                                                       QDate::currentDate(), options.days)
                                  : checkBackupFolder(options.toCheck);
  for (const QString& line : result.lines) std::puts(qPrintable(line));
  return result.ok ? 0 : 2;
}
