#pragma once

// An installation for the emission under SIGKILL and on a full disk: a folder with datos/ and
// ZUL.INI, seeded through the table layer, its tables read back row by row with SQLite itself, and
// the emission runner started on it.

#include <QMap>
#include <QString>
#include <QStringList>

constexpr int kMarchMonth = 3;
constexpr int kMarchYear = 2025;

// Subscribers 1..count of every period code, half with a paid invoice that ends on 1 March 2025,
// every tenth with an unpaid one, every twentieth in "Baja"; ZUL.INI with the four amounts.
void seedInstallation(const QString& folder, int subscribers);
// Copies the installation's ZUL.INI and table files (with their -wal and -shm) to an empty folder.
bool copyInstallation(const QString& from, const QString& to);

// Every row of abonados, TbFacturas and emisiones, each column as text joined by '|', by table.
using TableRows = QMap<QString, QStringList>;
TableRows tableRows(const QString& folder);
// Where two sets of tables differ: for each table, its row counts and its first differing row;
// empty when they are equal row for row.
QString tableDifferences(const TableRows& now, const TableRows& expected);
// Whether the run record says the month's run went through every subscriber.
bool runFinished(const QString& folder);
// The tables that fail SQLite's integrity check.
QStringList damagedTables(const QString& folder);
// Each subscriber as a run leaves it: its row and its invoices as one text, by ida.
QMap<int, QString> subscriberStates(const TableRows& rows);
// Subscribers that are neither as before the run nor as after an uninterrupted one.
QStringList halfDoneSubscribers(const QMap<int, QString>& now, const QMap<int, QString>& before,
                                const QMap<int, QString>& after);

struct RunnerOutcome {
  bool killed = false;
  int exitCode = -1;
  QString errors;  // what it wrote on stderr
};
// Runs the March emission on the folder; killAfterMs >= 0 kills it that long after its start
// unless it ended before; maxBytes > 0 caps the size of every file it writes.
RunnerOutcome runEmission(const QString& folder, int killAfterMs = -1, qint64 maxBytes = 0);
