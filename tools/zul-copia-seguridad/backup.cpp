/*
 * Copies an installation's table files into a folder named after the day, checks the copies and
 * then removes day folders that are too old. The work is done in a ".parcial" folder that takes
 * the day's name once the copies have passed, so a failed copy leaves an earlier backup of that
 * day as it was. Both entry points gather one report line per table and a single ok flag.
 */
#include "backup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "config/zul_ini.h"
#include "data/engine_error.h"
#include "data/installation.h"
#include "data/sqlite_backup.h"

namespace {

const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

// A table without a context follows the server setting of the desk's tables, and one with a
// context that of the access log. A blank setting means the table is a local file.
bool onServer(const ZulIni& ini, const InstallationTable& table) {
  const QString server = table.context.isEmpty() ? ini.tablesServer() : ini.accessLogServer();
  return !server.trimmed().isEmpty();
}

QString describe(const QString& name, const TableFileCheck& check) {
  if (!check.problems.isEmpty()) return QStringLiteral("%1: dañada: %2").arg(name, check.problems);
  return QStringLiteral("%1: %2 filas").arg(name).arg(check.rows);
}

// The folder of the day, readable by its owner only: the tables hold personal data.
bool makePrivateFolder(const QString& path) {
  // setPermissions() replaces the rights instead of adding to them, so group and others lose
  // theirs. The owner needs the execute right to enter the folder.
  return QDir().mkpath(path) &&
         QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Puts the checked folder in the day's place, where an earlier backup of the same day may lie.
bool replaceDayFolder(const QString& partial, const QString& day) {
  // A rename does not replace an existing folder, so 2025-03-14 first moves to
  // 2025-03-14.anterior, and is deleted only once the new one is in place.
  const QString previous = day + QStringLiteral(".anterior");
  QDir(previous).removeRecursively();
  if (QFileInfo::exists(day) && !QDir().rename(day, previous)) return false;
  if (!QDir().rename(partial, day)) return false;
  return QDir(previous).removeRecursively();
}

}  // namespace

QStringList expiredDayFolders(const QStringList& names, QDate today, int days) {
  static const QRegularExpression dayName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
  // Today counts as one of the days kept: with today 2025-03-14 and 7 days, 2025-03-08 is the
  // oldest that stays.
  const QDate oldestKept = today.addDays(1 - days);
  QStringList expired;
  for (const QString& name : names) {
    const QDate day = QDate::fromString(name, kDayFormat);
    // The pattern passes over ".parcial", ".anterior" and unrelated folders, and isValid() rejects
    // dates such as 2025-02-30.
    if (dayName.match(name).hasMatch() && day.isValid() && day < oldestKept) expired.append(name);
  }
  return expired;
}

BackupResult backUpInstallation(const ZulIni& ini, const QString& installation,
                                const QString& backups, QDate today, int days) {
  BackupResult result;
  const QString day = QDir(backups).filePath(today.toString(kDayFormat));
  const QString partial = day + QStringLiteral(".parcial");
  // Clears what an interrupted run may have left, so that old copies do not mix with the new ones.
  QDir(partial).removeRecursively();
  if (!makePrivateFolder(partial)) {
    result.lines.append(QStringLiteral("no se puede crear la carpeta %1").arg(partial));
    result.ok = false;
    return result;
  }
  for (const InstallationTable& table : installationTables()) {
    const QString name = table.schema->name;
    // A table on the server, like a missing file below, is reported without making the backup
    // fail.
    if (onServer(ini, table)) {
      result.lines.append(
          QStringLiteral("%1: en el servidor PostgreSQL, se copia con pg_dump").arg(name));
      continue;
    }
    const QString source = QDir(installation).filePath(table.file());
    if (!QFileInfo::exists(source)) {
      result.lines.append(QStringLiteral("%1: no existe, no se copia").arg(name));
      continue;
    }
    const QString copy = QDir(partial).filePath(QFileInfo(source).fileName());
    try {
      backupTableFile(source, copy);
      // The copy is checked, not the source, since the copy is what a restore would use.
      const TableFileCheck check = checkTableFile(copy);
      result.ok = result.ok && check.problems.isEmpty();
      result.lines.append(describe(name, check));
    } catch (const EngineError& error) {
      // The loop goes on after a failure, so the report still covers the remaining tables.
      result.ok = false;
      result.lines.append(QStringLiteral("%1: %2").arg(name, error.message()));
    }
  }
  if (result.ok && !replaceDayFolder(partial, day)) {
    result.ok = false;
    result.lines.append(QStringLiteral("no se puede poner la copia en %1").arg(day));
  }
  // Returns before the clean-up below, so a failed backup never costs an older one.
  if (!result.ok) {
    QDir(partial).removeRecursively();
    return result;
  }
  const QStringList folders = QDir(backups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& expired : expiredDayFolders(folders, today, days))
    QDir(QDir(backups).filePath(expired)).removeRecursively();
  return result;
}

BackupResult checkBackupFolder(const QString& folder) {
  BackupResult result;
  const QDir dir(folder);
  const QStringList files = dir.entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
  // Without this, a folder that is empty or missing would pass, as there would be no table to
  // fail.
  if (files.isEmpty()) {
    result.ok = false;
    result.lines.append(QStringLiteral("%1 no tiene tablas").arg(folder));
  }
  for (const QString& file : files) {
    const QString name = QFileInfo(file).completeBaseName();
    try {
      const TableFileCheck check = checkTableFile(dir.filePath(file));
      result.ok = result.ok && check.problems.isEmpty();
      result.lines.append(describe(name, check));
    } catch (const EngineError& error) {
      result.ok = false;
      result.lines.append(QStringLiteral("%1: %2").arg(name, error.message()));
    }
  }
  return result;
}
