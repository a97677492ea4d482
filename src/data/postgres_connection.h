#pragma once

#include <atomic>
#include <memory>

#include "data/postgres_dialect.h"
#include "data/qt_sql_connection.h"

// A connection to one table on a PostgreSQL server, through Qt's QPSQL driver. The server is
// named by a libpq connection string or service that carries no password (libpq finds it in its
// password or service file, or the server trusts the system user); the string is never shown,
// only the host it names. Values read come back in the desk's stored forms whatever the server's
// types; the data version counts the commits to the table the server has announced (a trigger
// announces them, so writers share no counter row that would make them wait for each other).
class PostgresConnection final : public QtSqlConnection {
 public:
  // Connects; a server that cannot be reached, or refuses the user, is an EngineError naming the
  // host and the table, as is a connection string with a password.
  // losses: the engine's count of sessions lost, shared by its connections: one connection that
  // finds the server gone tells the others, whose sessions went with it.
  PostgresConnection(const QString& connection, const QString& table, const QString& context,
                     std::shared_ptr<std::atomic<quint64>> losses = {});
  // A connection to another table on beside's server connection: the two share its transaction,
  // which the first commit ends. A table of another engine context on the same database gives
  // its context's search path: its statements run under it, beside's under beside's own.
  PostgresConnection(const PostgresConnection& beside, const QString& table,
                     const QString& searchPath = {});
  ~PostgresConnection() override;
  PostgresConnection(const PostgresConnection&) = delete;
  PostgresConnection& operator=(const PostgresConnection&) = delete;

  // Outside a transaction a serialization failure or a deadlock runs the statement again a few
  // times before it is reported.
  void run(EngineStatement& statement, const QVariantList& values = {}) override;
  QVariant value(const EngineStatement& statement, int column) const override;
  void execute(const QString& sql, const QVariantList& values = {}) override;
  qint64 insertedRowId(EngineStatement& statement) override;
  // Read committed: another desk's commits are seen statement by statement; a failed statement
  // rolls the whole transaction back (the server cannot go on with it), and says so.
  void begin() override;
  // Repeatable read, read only: every statement of it reads the one snapshot its first one took,
  // so a long read sees the tables as they stood then, and no per-statement check is needed.
  void beginRead() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;
  bool lost() const override;
  bool sharesTransactionWith(const EngineConnection& other) const override;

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
  // Who the server connection is: host, port, database and user as the server took them. Two
  // connections of one identity reach one database with the same rights.
  struct Identity {
    QString host, port, database, user;
    bool operator==(const Identity&) const = default;
  };
  Identity identity() const;
  // The search path the connection's settings give.
  QString searchPath();
  // The connection string this server connection was opened with.
  const QString& settings() const { return m_settings; }
  EngineStatement& statement(const QString& sql) override;

 private:
  // A statement of the schema's reading, run once with its values written in as the driver
  // quotes them: preparing it on the server, and letting it go after, would cost two round trips
  // more. The query stays valid until the next call.
  QtSqlStatement& once(const QString& sql, const QVariantList& values);
  void rollbackQuietly() const;
  // Before each statement on a server connection whose tables have more than one search path:
  // this table's path, set when the connection holds another.
  void usePath() const;
  using QtSqlConnection::fail;
  [[noreturn]] void fail(const QSqlError& error) const override;

  PostgresDialect m_dialect;
  QString m_table;
  QString m_host;
  qint64 m_oid = 0;
  bool m_announced =
      false;               // the table's trigger announces its commits, and this connection listens
  QString m_announcement;  // its channel, "zul.<schema>.<table>"
  std::unique_ptr<QtSqlStatement> m_once;
  qint64 m_version = 0;
  // What the table connections on one server connection share: its transaction, whether the
  // session was found ended, and the commits of other desks announced on it, counted by channel
  // (whichever of them reads an announcement counts it for the one that listens on its channel).
  // homePath is the search path of the connection's own settings, once a table of another search
  // path rides on it (empty before); currentPath the one the server holds now (empty: unknown, as
  // after a transaction ends, which keeps or drops a path set in it).
  struct Session {
    bool inTransaction = false;
    bool readOnly = false;  // the transaction is beginRead()'s: a failure undoes no writes
    bool lost = false;
    QHash<QString, qint64> announced;
    QString homePath;
    QString currentPath;
  };
  std::shared_ptr<Session> m_session = std::make_shared<Session>();
  QString m_settings;
  QString m_path;  // empty: the home path
  std::shared_ptr<std::atomic<quint64>> m_losses;
  quint64 m_lossesAtStart = 0;
};
