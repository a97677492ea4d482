#pragma once

#include <QString>

// Copies of SQLite table files taken while the desk and the gate side write them, and the check
// of such a copy. A plain file copy could catch a page half written or miss what still sits in
// the -wal file; SQLite's online backup reads one committed state of the whole table.

// Writes a copy of the table file `from` into `to` (which must not exist): every row committed
// before the copy began, none half written. Waits for the writers as the busy timeout does; a
// failure is the table layer's error, naming the file, and leaves no `to` behind.
void backupTableFile(const QString& from, const QString& to);

struct TableFileCheck {
  QString problems;  // empty when SQLite's integrity check finds the file sound
  qint64 rows = 0;   // rows of the table named like the file
};

// Opens the file read-only and runs SQLite's full integrity check (indexes included, with the
// desk's Spanish collation) and counts the rows. A file that is no table is the layer's error.
TableFileCheck checkTableFile(const QString& file);
