#pragma once

#include <QString>

// The files of SQLite tables: stat, never an open (closing any descriptor of a database file
// drops SQLite's locks for the whole process).

namespace sqlitefiles {

qint64 fileSize(const QString& path);  // -1 when the file cannot be reached
bool pathExists(const QString& path);
bool isWritableFolder(const QString& path);
bool isDirectory(const QString& path);
// The database file and its journal files.
void removeDatabaseFiles(const QString& path);

}  // namespace sqlitefiles
