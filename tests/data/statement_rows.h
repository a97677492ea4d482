#pragma once

// Rows read straight from a table file with SQLite itself, by the tests and the kill loops: each
// column as text ("NULL" for an empty one) joined by '|'.

#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>

inline QStringList statementRows(sqlite3_stmt* statement) {
  QStringList rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    QStringList cells;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      const auto* text = sqlite3_column_text(statement, i);
      cells << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                     : QStringLiteral("NULL"));
    }
    rows << cells.join(u'|');
  }
  return rows;
}

// One query's rows from the file at path: none when the file does not exist, one row saying so
// when it cannot be opened or the query fails.
inline QStringList fileRows(const QString& path, const char* sql) {
  if (!QFile::exists(path)) return {};
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return {QStringLiteral("error: cannot open %1").arg(path)};
  }
  sqlite3_busy_timeout(db, 8000);
  QStringList result;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK)
    result = statementRows(statement);
  else
    result << QStringLiteral("error: %1").arg(QString::fromUtf8(sqlite3_errmsg(db)));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}
