#pragma once

#include <QHash>

#include "data/engine_servers.h"
#include "data/postgres_dialect.h"
#include "data/qt_sql_connection.h"

class PostgresConnection;

// What the connections of one server session share: whether a transaction is open, the search
// path the session holds now (empty: not known), and the commits announced on each channel.
struct PostgresSessionState {
  bool inTransaction = false;
  QString searchPath;
  QHash<QString, qint64> announced;
};

// One server session for the tables of several engine contexts on one database: each table's
// statements run in it under its own context's search path, and one transaction covers them.
class PostgresSession final : public EngineSession {
 public:
  // Connects with the first context's settings, after asking each context's own settings for its
  // search path. Null when the contexts do not reach one host, port and database as one user.
  static std::shared_ptr<PostgresSession> open(const QList<ContextServer>& servers);
  ~PostgresSession() override;

  void begin() override;
  void commit() override;
  void rollback() override;

  QSqlDatabase database() const;
  QString host() const;
  QString searchPath(const QString& context) const { return m_paths.value(context); }
  const std::shared_ptr<PostgresSessionState>& state() const { return m_state; }

 private:
  PostgresSession() = default;
  std::unique_ptr<PostgresConnection> m_home;  // the session's own connection
  QHash<QString, QString> m_paths;
  std::shared_ptr<PostgresSessionState> m_state;
};

// A connection to one table on a PostgreSQL server, through Qt's QPSQL driver. The server is
// named by a libpq connection string or service that carries no password (libpq finds it in its
// password or service file, or the server trusts the system user); the string is never shown,
// only the host it names. Values read come back in the desk's stored forms whatever the server's
// types; the data version counts the commits to the table the server has announced (a trigger
// announces them, so writers share no counter row that would make them wait for each other).
class PostgresConnection final : public QtSqlConnection {
  friend class PostgresSession;

 public:
  // Connects; a server that cannot be reached, or refuses the user, is an EngineError naming the
  // host and the table, as is a connection string with a password.
  PostgresConnection(const QString& connection, const QString& table, const QString& context);
  // A table's connection inside a shared session, under its context's search path.
  PostgresConnection(std::shared_ptr<PostgresSession> session, const QString& table,
                     const QString& context);
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Outside a transaction a serialization failure or a deadlock runs the statement again a few
  // times before it is reported.
  QSqlQuery& statement(const QString& sql) override;
  void run(QSqlQuery& query, const QVariantList& values = {}) override;
  QVariant value(const QSqlQuery& query, int column) const override;
  void execute(const QString& sql, const QVariantList& values = {}) override;
  qint64 insertedRowId(QSqlQuery& query) override;
  // Read committed: another desk's commits are seen statement by statement; a failed statement
  // rolls the whole transaction back (the server cannot go on with it), and says so.
  void begin() override;
  void commit() override;
  bool inTransaction() const override;

  StoredSchema readSchema() override;
  qint64 dataVersion() override;
  qint64 schemaVersion() override;

  // The server holds the table in the current schema (any letter case of its name).
  bool tableExists();
  // Runs the creation statements in one transaction, after the shared objects, refusing a table
  // that exists; nothing stays of a creation that fails.
  void create(const QStringList& statements);
  // The host the connection string names, for messages.
  static QString hostOf(const QString& connection);
  // Who the connection is, to tell whether two reach one database as one user: host, port,
  // database and user as the server took them, and the search path.
  struct Identity {
    QString host, port, database, user, searchPath;
  };
  Identity identity();
  // Ends the open transaction without its writes; the search path the session holds is no
  // longer known.
  void rollback() const;

 private:
  // A statement of the schema's reading, run once with its values written in as the driver
  // quotes them: preparing it on the server, and letting it go after, would cost two round trips
  // more. The query stays valid until the next call.
  QSqlQuery& once(const QString& sql, const QVariantList& values);
  // In a shared session: the table's context's search path set before its statements.
  void usePath();
  using QtSqlConnection::fail;
  [[noreturn]] void fail(const QSqlError& error) const override;

  PostgresDialect m_dialect;
  QString m_table;
  QString m_host;
  qint64 m_oid = 0;
  bool m_announced =
      false;               // the table's trigger announces its commits, and this connection listens
  QString m_announcement;  // its channel, "zul.<schema>.<table>"
  std::unique_ptr<QSqlQuery> m_once;
  qint64 m_version = 0;
  std::shared_ptr<PostgresSession> m_session;  // null: a session of its own
  std::shared_ptr<PostgresSessionState> m_state = std::make_shared<PostgresSessionState>();
  QString m_path;  // in a shared session, its context's search path
};
