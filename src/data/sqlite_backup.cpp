#include "data/sqlite_backup.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <memory>

#include "data/engine_error.h"
#include "data/spanish_folding.h"
#include "data/sqlite_files.h"

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kBusyPauseMs = 100;

struct CloseHandle {
  void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using Handle = std::unique_ptr<sqlite3, CloseHandle>;

[[noreturn]] void fail(const QString& file, const QString& what) {
  throw EngineError(QStringLiteral("Copia de seguridad de %1: %2").arg(file, what),
                    QFileInfo(file).completeBaseName());
}

QString lastError(sqlite3* handle) { return QString::fromUtf8(sqlite3_errmsg(handle)); }

Handle openFile(const QString& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.toUtf8().constData(), &raw, flags, nullptr);
  Handle handle(raw);
  if (rc != SQLITE_OK) fail(file, raw ? lastError(raw) : QString::fromUtf8(sqlite3_errstr(rc)));
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  if (!installSpanishFolding(raw)) fail(file, lastError(raw));
  return handle;
}

// Copies every page in one step, so the copy is one committed state of the source; a writer
// that holds the file makes the step wait and try again.
void copyPages(sqlite3* source, sqlite3* target, const QString& from) {
  sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
  if (!backup) fail(from, lastError(target));
  int rc;
  int waited = 0;
  while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
    if (waited >= kBusyTimeoutMs) break;
    sqlite3_sleep(kBusyPauseMs);
    waited += kBusyPauseMs;
  }
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE) fail(from, QString::fromUtf8(sqlite3_errstr(rc)));
}

// The copy as one file, without -wal and -shm beside it: a restore copies only the .db files, and
// a read-only check of a copy in WAL mode would leave both behind. The desk puts a table back in
// WAL mode when it opens it.
void makeSingleFile(sqlite3* copy, const QString& from) {
  char* error = nullptr;
  if (sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) != SQLITE_OK) {
    const QString message = QString::fromUtf8(error);
    sqlite3_free(error);
    fail(from, message);
  }
}

}  // namespace

void backupTableFile(const QString& from, const QString& to) {
  if (!sqlitefiles::pathExists(from)) fail(from, QStringLiteral("no existe"));
  if (sqlitefiles::pathExists(to)) fail(from, QStringLiteral("%1 ya existe").arg(to));
  try {
    const Handle source = openFile(from, SQLITE_OPEN_READONLY);
    const Handle target = openFile(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    copyPages(source.get(), target.get(), from);
    makeSingleFile(target.get(), from);
  } catch (const EngineError&) {
    sqlitefiles::removeDatabaseFiles(to);
    throw;
  }
}

TableFileCheck checkTableFile(const QString& file) {
  if (!sqlitefiles::pathExists(file)) fail(file, QStringLiteral("no existe"));
  const Handle handle = openFile(file, SQLITE_OPEN_READONLY);
  const auto query = [&](const QString& sql, const auto& eachRow) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle.get(), sql.toUtf8().constData(), -1, &statement, nullptr) !=
        SQLITE_OK)
      fail(file, lastError(handle.get()));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) eachRow(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) fail(file, lastError(handle.get()));
  };
  TableFileCheck check;
  QStringList problems;
  query(QStringLiteral("PRAGMA integrity_check"), [&](sqlite3_stmt* row) {
    const QString line =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)));
    if (line != QLatin1String("ok")) problems.append(line);
  });
  check.problems = problems.join(QLatin1Char('\n'));
  const QString table =
      QFileInfo(file).completeBaseName().replace(QLatin1Char('"'), QStringLiteral("\"\""));
  query(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table),
        [&](sqlite3_stmt* row) { check.rows = sqlite3_column_int64(row, 0); });
  return check;
}
