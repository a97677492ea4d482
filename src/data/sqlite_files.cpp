/*
 * Small wrappers over POSIX calls that encode the Qt path and report failure through the return
 * value.
 */
#include "data/sqlite_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace sqlitefiles {

qint64 fileSize(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_size : -1;
}

// True for a directory as well, since only stat has to succeed.
bool pathExists(const QString& path) { return fileSize(path) >= 0; }

bool isWritableFolder(const QString& path) {
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool isDirectory(const QString& path) {
  struct stat info;
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

void removeDatabaseFiles(const QString& path) {
  // The empty suffix is the database file itself; a missing file is simply passed over.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    ::unlink(QFile::encodeName(path + QLatin1String(suffix)).constData());
}

}  // namespace sqlitefiles
