#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>

#include "data/engine_error.h"
#include "data/fields.h"
#include "data/sqlite_engine.h"

// Everything particular to PostgreSQL: a table of the desk is a table of the installation's
// schema on a server. The server is reached through Qt's QPSQL driver with a libpq connection
// string or service that carries no password (libpq finds it in its password or service file,
// or the server trusts the system user); the string is never logged or shown, only the host.
//
// Stored forms are the desk's: integers come back as qint64, dates as "yyyy-MM-dd" and times as
// "HH:mm:ss.zzz" text, whatever the server's types. Columns are created as: auto-increment
// integer identity primary key, integer integer, text varchar(n) in the "C" collation (the
// binary order of the SQLite files), boolean smallint 0/1, date date, time time(3), currency
// bigint ten-thousandths. A table without an auto-increment field has a hidden identity column
// "rowid". A commit to a table bumps its row of zul_versions, which tells cursors to read again.

struct PostgresServer {
  QString connection;  // libpq "key=value ..." string, URI or "service=name"; no password
  QString schema;      // the installation's schema; empty: the server's default (search_path)
};

class PostgresEngine final {
 public:
  static QString quote(const QString& identifier);
  // The hidden row number of tables without an auto-increment field.
  static QString hiddenRowId();
  // The key of a case-insensitive order, comparison or index on an expression.
  static QString caseInsensitiveKey(const QString& expression);
  // "column begins with the bound text" (one placeholder), optionally ignoring case.
  static QString prefixTest(const QString& column, bool caseInsensitive);
  // An order term: empty values first in ascending order, last in descending, as in SQLite.
  static QString orderTerm(const QString& expression, bool descending);
  // The host the connection names, for messages: the string itself is never shown.
  static QString hostOf(const PostgresServer& server);
};

class PostgresConnection final {
 public:
  // Connects; a server that cannot be reached, or refuses the user, is an EngineError naming the
  // host and the table.
  PostgresConnection(const PostgresServer& server, const QString& table, const QString& context);
  ~PostgresConnection();
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  QSqlQuery& statement(const QString& sql);
  // Binds and runs; outside a transaction a serialization failure or a deadlock is run again a
  // few times before it is reported.
  void run(QSqlQuery& query, const QVariantList& values = {});
  bool fetch(QSqlQuery& query);
  // A column of the current row in its stored form (see above).
  static QVariant value(const QSqlQuery& query, int column);
  void execute(const QString& sql, const QVariantList& values = {});
  void begin();
  // Commits the open transaction; nothing when a failure already ended it.
  void commit();
  void rollback() const;
  bool inTransaction() const;

  // The server holds the table in the schema (any letter case of its name).
  bool tableExists();
  // Creates the table with its fields and indexes, empty, in one transaction; refuses when it
  // exists.
  void createTable(const QList<FieldDef>& fields, const QList<IndexDef>& indexes);
  FileSchema readSchema();
  // The column that numbers the rows: the auto-increment field, or the hidden "rowid".
  QString rowIdColumn() const { return m_rowId; }
  qint64 dataVersion();
  qint64 schemaVersion();

  [[noreturn]] void fail(const QSqlQuery& query) const;
  [[noreturn]] void fail(const QSqlError& error) const;

 private:
  qint64 number(const QString& sql, const QVariantList& values = {});
  void runOnce(QSqlQuery& query, const QVariantList& values, QSqlError* error);

  QString m_table;
  QString m_host;
  QString m_name;
  QSqlDatabase m_db;
  FileSchema m_schema;
  qint64 m_oid = 0;
  QString m_rowId;
  bool m_versioned = false;  // the table has its row in zul_versions
  qint64 m_unversionedReads = 0;
  mutable bool m_inTransaction = false;
  QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
};
