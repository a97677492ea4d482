#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "data/qt_sql_connection.h"

struct sqlite3;

// A connection to the SQLite file of one table, through Qt's SQLite driver: WAL journal, a busy
// timeout of several seconds, the Spanish case folding installed on its handle, and SQLite's
// failures turned into EngineError.
class SqliteConnection final : public QtSqlConnection {
 public:
  enum class Mode { Existing, Create };

  // Opens the file of one table; Existing never creates a file.
  SqliteConnection(const QString& path, const QString& table, const QString& context,
                   Mode mode = Mode::Existing);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  qint64 insertedRowId(QSqlQuery& query) override;
  // BEGIN IMMEDIATE: the busy timeout applies to its start.
  void begin() override;
  void commit() override;
  bool inTransaction() const override;

  StoredSchema readSchema() override;
  qint64 dataVersion() override;
  qint64 schemaVersion() override;

 private:
  using QtSqlConnection::fail;
  [[noreturn]] void fail(const QSqlError& error) const override;
  [[noreturn]] void throwNotATable() const;
  // A file of the desk holds one table: a file holding others is another program's database.
  void refuseOtherTables();

  QString m_path;
  QString m_table;
  sqlite3* m_handle = nullptr;
  StoredSchema m_schema;
};
