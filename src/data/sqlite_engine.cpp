#include "data/sqlite_engine.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include "data/creation_plan.h"
#include "data/sqlite_connection.h"
#include "data/sqlite_files.h"

using namespace sqlitefiles;

namespace {

bool sameFile(int fd, const QByteArray& path) {
  struct stat open, named;
  return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new table is built in a hidden scratch file beside its final name, ".name.db.XXXXXX", locked
// (flock) by the desk that builds it until it is moved into place. Opens and locks a new one.
int lockedScratchFile(QByteArray* scratch) {
  const QByteArray pattern = *scratch;
  for (;;) {
    *scratch = pattern;
    const int fd = ::mkstemp(scratch->data());
    if (fd < 0) return -1;
    // Another desk clearing leftovers may have taken the new file before the lock.
    if (::flock(fd, LOCK_EX) == 0 && sameFile(fd, *scratch)) return fd;
    ::close(fd);
  }
}

// Scratch files of this table that no running desk holds are leftovers of a creation that never
// finished (the desk was killed): removed, with their journal files.
void removeStaleScratchFiles(const QString& folder, const QString& fileName) {
  const QRegularExpression scratch(QStringLiteral("^\\.%1\\.[A-Za-z0-9]{6}(-wal|-shm|-journal)?$")
                                       .arg(QRegularExpression::escape(fileName)));
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch match = scratch.match(name);
    if (!match.hasMatch()) continue;
    const QString path = folder + u'/' + name;
    if (match.hasCaptured(1)) {
      // Journal files of a scratch file that is gone.
      if (!pathExists(path.chopped(match.capturedLength(1))))
        ::unlink(QFile::encodeName(path).constData());
      continue;
    }
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, encoded)) removeDatabaseFiles(path);
    ::close(fd);
  }
}

}  // namespace

const SqlDialect& SqliteEngine::dialect() const { return m_dialect; }

bool SqliteEngine::tableExists(const QString& path, const QString&) const {
  return pathExists(path);
}

std::unique_ptr<EngineConnection> SqliteEngine::connect(const QString& path, const QString& table,
                                                        const QString& context) {
  if (!pathExists(path)) {
    const QString folder = QFileInfo(path).path();
    if (!pathExists(folder))
      throw EngineError(
          QStringLiteral("No existe la carpeta %1 de la tabla %2.").arg(folder, table), table);
    throw EngineError(QStringLiteral("No existe el archivo %1 de la tabla %2.").arg(path, table),
                      table);
  }
  return std::make_unique<SqliteConnection>(path, table, context);
}

int SqliteEngine::readersAtOnce() const {
  constexpr int kMostReaders = 8;
  return qBound(1, QThread::idealThreadCount(), kMostReaders);
}

void SqliteEngine::createTable(const QString& path, const QString& table,
                               const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
  auto refuse = [&](const QString& reason) { refuseTableCreation(table, reason); };
  const QString folder = QFileInfo(path).path();
  if (!isDirectory(folder)) refuse(QStringLiteral("no existe la carpeta %1").arg(folder));
  if (pathExists(path)) refuse(QStringLiteral("el archivo %1 ya existe").arg(path));
  const QStringList statements = m_dialect.createTable(table, fields, indexes);

  removeStaleScratchFiles(folder, QFileInfo(path).fileName());
  QByteArray scratch = QFile::encodeName(folder + QStringLiteral("/.") +
                                         QFileInfo(path).fileName() + QStringLiteral(".XXXXXX"));
  const int fd = lockedScratchFile(&scratch);
  if (fd < 0)
    refuse((isWritableFolder(folder) ? QStringLiteral("no se puede escribir en la carpeta %1")
                                     : QStringLiteral("la carpeta %1 es de solo lectura"))
               .arg(folder));
  // Closed (the lock with it) once the file has its final name or is gone; SQLite's own
  // descriptor is closed before, so no lock of SQLite's goes with it.
  const auto unlock = qScopeGuard([fd] { ::close(fd); });
  // mkstemp makes the file private; a table file is shared with the gate side like any other
  // new file of this user.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  const QString scratchPath = QFile::decodeName(scratch);
  try {
    SqliteConnection connection(scratchPath, table, QString(), SqliteConnection::Mode::Create);
    connection.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString& sql : statements) connection.execute(sql);
    connection.execute(QStringLiteral("COMMIT"));
  } catch (...) {
    removeDatabaseFiles(scratchPath);
    throw;
  }
  // Moved into place only if nothing took the name meanwhile.
  int moved = ::renameat2(AT_FDCWD, scratch.constData(), AT_FDCWD,
                          QFile::encodeName(path).constData(), RENAME_NOREPLACE);
  if (moved != 0 && (errno == EINVAL || errno == ENOSYS)) {
    moved = ::link(scratch.constData(), QFile::encodeName(path).constData());
    if (moved == 0) ::unlink(scratch.constData());
  }
  if (moved != 0) {
    const bool exists = errno == EEXIST;
    removeDatabaseFiles(scratchPath);
    refuse(exists ? QStringLiteral("el archivo %1 ya existe").arg(path)
                  : QStringLiteral("no se puede escribir el archivo %1").arg(path));
  }
}
