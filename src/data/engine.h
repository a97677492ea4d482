#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "data/engine_error.h"
#include "data/fields.h"
#include "data/sql_dialect.h"
#include "data/stored_schema.h"

// The table layer's view of a database engine. A table is named as the desk names it, by its
// location ("datos/abonados.db") and its table name ("abonados"); each engine maps that to its
// own storage. Every failure is an EngineError with a Spanish message naming the table.

// A statement prepared once on its connection and kept there for reuse; it is run, stepped and
// read only through the connection that made it.
class EngineStatement {
 public:
  virtual ~EngineStatement() = default;
};

// One cursor's connection to one table of an engine.
class EngineConnection {
 public:
  virtual ~EngineConnection() = default;

  // A statement prepared once and kept for reuse.
  virtual EngineStatement& statement(const QString& sql) = 0;
  // Binds the values in placeholder order and runs the statement.
  virtual void run(EngineStatement& statement, const QVariantList& values = {}) = 0;
  // The next row of a running statement; false at the end, where the statement is finished. A
  // failure while stepping throws.
  virtual bool fetch(EngineStatement& statement) = 0;
  // Ends a running statement before its last row, letting go of what it holds.
  virtual void finish(EngineStatement& statement) = 0;
  // Runs a statement that returns nothing.
  virtual void execute(const QString& sql, const QVariantList& values = {}) = 0;
  // The first column of a statement's one row as a number; 0 without a row.
  qint64 number(const QString& sql, const QVariantList& values = {});
  // A column of the current row of a running statement, in the stored form the table layer reads
  // (docs/storage-format.md): integers as qint64, dates and times as their text, empty as null.
  virtual QVariant value(const EngineStatement& statement, int column) const = 0;
  // The row id of the row an insert just run stored.
  virtual qint64 insertedRowId(EngineStatement& statement) = 0;
  // The rows a change just run touched.
  virtual int rowsAffected(EngineStatement& statement) = 0;

  // A transaction that takes the write lock at once, so that waiting for others comes first.
  virtual void begin() = 0;
  // A transaction that only reads: the table is read as it stood at the transaction's first read
  // until commit() ends it, and other connections may write meanwhile (their commits show after).
  // Where a reader's transaction would keep writers waiting, none begins (inTransaction() tells).
  virtual void beginRead() = 0;
  // Commits the open transaction; nothing when the engine has already rolled it back (after a
  // failed write), so that the failure that did it is the one reported.
  virtual void commit() = 0;
  // Drops the open transaction's writes; nothing outside one.
  virtual void rollback() = 0;
  // A transaction is open: its view of the table holds until it ends (in one that writes, no
  // other connection can commit meanwhile; in one that reads, their commits are not seen).
  virtual bool inTransaction() const = 0;

  virtual StoredSchema readSchema() = 0;
  // Changes when another connection, of this process or another, commits to the table.
  virtual qint64 dataVersion() = 0;
  // Changes whenever the table's schema changes.
  virtual qint64 schemaVersion() = 0;
  // The connection lost its server (it was restarted, or ended the session): it answers nothing
  // more, and the table connects anew at its next operation.
  virtual bool lost() const { return false; }
  // Both ride on one server connection, so that a transaction of either holds the other's writes.
  virtual bool sharesTransactionWith(const EngineConnection& other) const { return &other == this; }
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
  // How many connections of one table may read side by side to answer one question sooner, each
  // from a thread of its own (connect() is called from those threads); 1 where the engine gains
  // nothing by it.
  virtual int readersAtOnce() const { return 1; }
  // A connection to another table that rides on beside (a connection of this engine) where the
  // engine holds both in one database, so that their transaction is one and the first commit ends
  // it; where each table is a file of its own, a connection of its own.
  virtual std::unique_ptr<EngineConnection> connectBeside(EngineConnection& beside,
                                                          const QString& location,
                                                          const QString& table,
                                                          const QString& context) {
    (void)beside;
    return connect(location, table, context);
  }
};

// Engine contexts: "" (the desk's own tables) and the others a table names ("AccesosZUL"). A
// context without an engine of its own uses the engine of "", which is SQLite until another is
// registered. Tables opened after a registration use its engine.
std::shared_ptr<Engine> engineFor(const QString& context);

// Registers the engine for a context for the rest of the program, as its start-up does.
void registerEngine(const QString& context, std::shared_ptr<Engine> engine);

// The engine of a context while this owner lives: when it ends, the context has the engine it
// had before again, whatever other registrations began or ended meanwhile.
class EngineRegistration final {
 public:
  EngineRegistration(const QString& context, std::shared_ptr<Engine> engine);
  ~EngineRegistration();
  EngineRegistration(EngineRegistration&& other) noexcept;
  EngineRegistration& operator=(EngineRegistration&& other) noexcept;
  EngineRegistration(const EngineRegistration&) = delete;
  EngineRegistration& operator=(const EngineRegistration&) = delete;

 private:
  void end();

  QString m_context;
  quint64 m_id = 0;  // 0: ended, or moved from
};

// Ends every registration: each context is back on SQLite, as when the program starts. An owner
// whose registration was ended so does nothing more.
void resetEngines();
