#pragma once

#include <QHash>
#include <memory>

#include "data/engine.h"

struct sqlite3;
struct sqlite3_stmt;

// A connection to the SQLite file of one table, on the system library's own handle: WAL journal,
// a busy timeout of several seconds, the Spanish case folding installed on it, statements
// prepared once and kept, and SQLite's failures turned into EngineError.
class SqliteConnection final : public EngineConnection {
 public:
  enum class Mode { Existing, Create };

  // Opens the file of one table; Existing never creates a file.
  SqliteConnection(const QString& path, const QString& table, const QString& context,
                   Mode mode = Mode::Existing);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  EngineStatement& statement(const QString& sql) override;
  void run(EngineStatement& statement, const QVariantList& values = {}) override;
  bool fetch(EngineStatement& statement) override;
  void finish(EngineStatement& statement) override;
  void execute(const QString& sql, const QVariantList& values = {}) override;
  QVariant value(const EngineStatement& statement, int column) const override;
  qint64 insertedRowId(EngineStatement& statement) override;
  int rowsAffected(EngineStatement& statement) override;
  // BEGIN IMMEDIATE: the busy timeout applies to its start.
  void begin() override;
  // BEGIN DEFERRED in WAL, where a reader keeps no writer waiting; in another journal mode none.
  void beginRead() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;

  StoredSchema readSchema() override;
  qint64 dataVersion() override;
  qint64 schemaVersion() override;

 private:
  struct Statement;
  // Binds the values and takes the statement's first step; SQLite's result code is returned.
  int start(Statement& statement, const QVariantList& values);
  void close();
  [[noreturn]] void fail(int code) const;
  [[noreturn]] void fail(int code, const QString& detail) const;
  [[noreturn]] void throwNotATable() const;
  [[noreturn]] void throwTableMissing() const;
  // A file of the desk holds its one table: a file without it, or holding others besides, is
  // another program's database and is refused before anything in it changes.
  void refuseOtherTables();

  QString m_path;
  QString m_table;
  sqlite3* m_handle = nullptr;
  QHash<QString, std::shared_ptr<Statement>> m_statements;
  StoredSchema m_schema;
};
