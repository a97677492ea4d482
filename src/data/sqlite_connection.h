#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

#include "data/engine.h"

struct sqlite3;

// A connection to the SQLite file of one table, through Qt's SQLite driver: WAL journal, a busy
// timeout of several seconds, the Spanish case folding installed on its handle, and SQLite's
// failures turned into EngineError.
class SqliteConnection final : public EngineConnection {
 public:
  enum class Mode { Existing, Create };

  // Opens the file of one table; Existing never creates a file.
  SqliteConnection(const QString& path, const QString& table, const QString& context,
                   Mode mode = Mode::Existing);
  ~SqliteConnection() override;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  QSqlQuery& statement(const QString& sql) override;
  void run(QSqlQuery& query, const QVariantList& values = {}) override;
  bool fetch(QSqlQuery& query) override;
  void execute(const QString& sql, const QVariantList& values = {}) override;
  qint64 insertedRowId(QSqlQuery& query) override;
  int rowsAffected(QSqlQuery& query) override;
  // BEGIN IMMEDIATE: the busy timeout applies to its start.
  void begin() override;
  void commit() override;
  bool inTransaction() const override;

  StoredSchema readSchema() override;
  qint64 dataVersion() override;
  qint64 schemaVersion() override;

 private:
  qint64 number(const QString& sql);  // the first column of a statement's one row
  [[noreturn]] void fail(const QSqlQuery& query) const;
  [[noreturn]] void fail(const QSqlError& error) const;
  [[noreturn]] void throwNotATable() const;

  QString m_path;
  QString m_table;
  QString m_name;
  QSqlDatabase m_db;
  sqlite3* m_handle = nullptr;
  StoredSchema m_schema;
  QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};
