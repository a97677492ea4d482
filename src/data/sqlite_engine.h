#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <memory>

#include "data/engine_error.h"
#include "data/fields.h"

struct sqlite3;

// Everything particular to SQLite: opening a table file, the Spanish case-folding collation and
// prefix test registered on each connection, reading a file's fields and indexes, creating a
// table file, and turning SQLite's failures into EngineError. The cursor builds portable SQL
// (row comparisons, LIMIT) with the pieces given here.

struct FileColumn {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;
  bool hasDefault = false;     // the file fills it when an insert leaves it out
  bool keepsBoundText = true;  // text bound to it stays text, even text that reads as a number
};

struct FileIndexColumn {
  int column = -1;  // -1: the row id
  bool descending = false;
  QString collation;  // empty: the engine's binary order
};

struct FileIndex {
  QString name;
  bool unique = false;
  QVector<FileIndexColumn> columns;
};

struct FileSchema {
  QString table;  // the name as the file spells it
  QVector<FileColumn> columns;
  QVector<FileIndex> indexes;
  int rowIdColumn = -1;  // the auto-increment field, which is the row id
  bool hasTriggers = false;
  qint64 version = 0;  // the file's schema version when it was read
};

class SqliteEngine final {
 public:
  static QString quote(const QString& identifier);
  static QString rowId();
  // The collation of case-insensitive indexes on text fields.
  static QString caseInsensitiveCollation();
  // "column begins with the bound text" (one placeholder), optionally ignoring case.
  static QString prefixTest(const QString& column, bool caseInsensitive);
  // Creates the file with one table of these fields and indexes, empty, in one step: it is built
  // beside its final name and moved there only when complete, never over an existing file.
  static void createTableFile(const QString& path, const QString& table,
                              const QList<FieldDef>& fields, const QList<IndexDef>& indexes);
};

class SqliteConnection final {
 public:
  enum class Mode { Existing, Create };

  // Opens the file of one table; Existing never creates a file.
  SqliteConnection(const QString& path, const QString& table, const QString& context,
                   Mode mode = Mode::Existing);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // A statement prepared once and kept for reuse.
  QSqlQuery& statement(const QString& sql);
  // Binds the values in placeholder order and runs the statement.
  void run(QSqlQuery& query, const QVariantList& values = {});
  // The next row of a running statement; false at the end. A failure while stepping throws.
  bool fetch(QSqlQuery& query);
  // Runs a statement that returns nothing.
  void execute(const QString& sql, const QVariantList& values = {});
  // A transaction that takes the write lock at once, so the busy timeout applies to its start.
  void begin();
  // Commits the open transaction; nothing when the engine has already rolled it back (after a
  // failed write), so that the failure that did it is the one reported.
  void commit();
  // A transaction is open on this connection: its view of the file holds until it ends, and no
  // other connection can commit meanwhile (this one holds the write lock or a fixed snapshot).
  bool inTransaction() const;

  FileSchema readSchema();
  // Changes when another connection, of this process or another, commits to the file.
  qint64 dataVersion();
  // Changes whenever the file's schema changes.
  qint64 schemaVersion();

  [[noreturn]] void fail(const QSqlQuery& query) const;
  [[noreturn]] void fail(const QSqlError& error) const;
  [[noreturn]] void throwNotATable() const;

 private:
  qint64 number(const QString& sql);  // the first column of a statement's one row

  QString m_path;
  QString m_table;
  QString m_name;
  QSqlDatabase m_db;
  sqlite3* m_handle = nullptr;
  FileSchema m_schema;
  QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};
