#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class ZulIni;

// The daily backup of an installation's tables: one folder a day, named AAAA-MM-DD, under the
// backup folder, holding a copy of each table file of datos/ taken with SQLite's online backup
// and checked; the folders of days older than the days kept are removed.

inline constexpr int kBackupDaysKept = 14;

// The day folders among `names` that fall out of the `days` kept up to `today` (today counts as
// one of them); other names are never chosen.
QStringList expiredDayFolders(const QStringList& names, QDate today, int days);

struct BackupResult {
  QStringList lines;  // one per table: "abonados: 120 filas"
  bool ok = true;     // every table file that exists was copied and checked
};

// Backs up the tables of the installation whose working directory is `installation` into
// `backups`/AAAA-MM-DD of `today`, replacing that day's folder only once every copy checked out;
// then removes the expired day folders. Tables on a PostgreSQL server are named, not copied.
// On a failure nothing is replaced or removed.
BackupResult backUpInstallation(const ZulIni& ini, const QString& installation,
                                const QString& backups, QDate today, int days);

// Checks every table file of a backup folder: SQLite's integrity check and the rows.
BackupResult checkBackupFolder(const QString& folder);
