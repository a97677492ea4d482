#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

#include "data/engine_error.h"
#include "data/fields.h"
#include "data/sql_dialect.h"
#include "data/stored_schema.h"

// The table layer's view of a database engine. A table is named as the desk names it, by its
// location ("datos/abonados.db") and its table name ("abonados"); each engine maps that to its
// own storage. Every failure is an EngineError with a Spanish message naming the table.

// One cursor's connection to one table of an engine.
class EngineConnection {
 public:
  virtual ~EngineConnection() = default;

  // A statement prepared once and kept for reuse.
  virtual QSqlQuery& statement(const QString& sql) = 0;
  // Binds the values in placeholder order and runs the statement.
  virtual void run(QSqlQuery& query, const QVariantList& values = {}) = 0;
  // The next row of a running statement; false at the end. A failure while stepping throws.
  virtual bool fetch(QSqlQuery& query) = 0;
  // Runs a statement that returns nothing.
  virtual void execute(const QString& sql, const QVariantList& values = {}) = 0;
  // The first column of a statement's one row as a number; 0 without a row.
  qint64 number(const QString& sql, const QVariantList& values = {});
  // A column of the current row of a running statement, in the stored form the table layer reads
  // (docs/storage-format.md): integers as qint64, dates and times as their text.
  virtual QVariant value(const QSqlQuery& query, int column) const { return query.value(column); }
  // The row id of the row an insert just run stored.
  virtual qint64 insertedRowId(QSqlQuery& query) = 0;
  // The rows a change just run touched.
  virtual int rowsAffected(QSqlQuery& query) = 0;

  // A transaction that takes the write lock at once, so that waiting for others comes first.
  virtual void begin() = 0;
  // Commits the open transaction; nothing when the engine has already rolled it back (after a
  // failed write), so that the failure that did it is the one reported.
  virtual void commit() = 0;
  // A transaction is open: its view of the table holds until it ends, and no other connection
  // can commit meanwhile.
  virtual bool inTransaction() const = 0;

  virtual StoredSchema readSchema() = 0;
  // Changes when another connection, of this process or another, commits to the table.
  virtual qint64 dataVersion() = 0;
  // Changes whenever the table's schema changes.
  virtual qint64 schemaVersion() = 0;
  // The connection lost its server (it was restarted, or ended the session): it answers nothing
  // more, and the table connects anew at its next operation.
  virtual bool lost() const { return false; }
};

// An engine: its statement texts and its tables.
class Engine {
 public:
  virtual ~Engine() = default;

  virtual const SqlDialect& dialect() const = 0;
  // Whether the table exists, without opening it.
  virtual bool tableExists(const QString& location, const QString& table) const = 0;
  // Creates the table with these fields and indexes, empty, in one step; refuses an existing one.
  virtual void createTable(const QString& location, const QString& table,
                           const QList<FieldDef>& fields, const QList<IndexDef>& indexes) = 0;
  // A connection of its own to an existing table; a missing one is an EngineError that says what
  // is missing. context names the engine context, for the engine's own bookkeeping.
  virtual std::unique_ptr<EngineConnection> connect(const QString& location, const QString& table,
                                                    const QString& context) = 0;
};

// Engine contexts: "" (the desk's own tables) and the others a table names ("AccesosZUL"). A
// context without an engine of its own uses the engine of "", which is SQLite until another is
// registered.
std::shared_ptr<Engine> engineFor(const QString& context);
// Registers the engine for a context (null: the context goes back to the engine of ""). Tables
// opened afterwards use it.
void registerEngine(const QString& context, std::shared_ptr<Engine> engine);
