#include "data/postgres_engine.h"

#include "data/postgres_connection.h"

struct PostgresEngine::Reach {
  PostgresConnection::Identity identity;
  QString searchPath;
};

PostgresEngine::PostgresEngine(QString connection) : m_connection(std::move(connection)) {}

PostgresEngine::~PostgresEngine() = default;

const SqlDialect& PostgresEngine::dialect() const { return m_dialect; }

QString PostgresEngine::host() const { return PostgresConnection::hostOf(m_connection); }

// A connection of its own for each question: one kept for later would outlive the application
// object in a program that registers the engine for its whole run, and Qt SQL with it.
bool PostgresEngine::tableExists(const QString&, const QString& table) const {
  return PostgresConnection(m_connection, table, QString()).tableExists();
}

void PostgresEngine::createTable(const QString&, const QString& table,
                                 const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
  const QStringList statements = m_dialect.createTable(table, fields, indexes);
  PostgresConnection(m_connection, table, QString()).create(statements);
}

std::unique_ptr<EngineConnection> PostgresEngine::connect(const QString&, const QString& table,
                                                          const QString& context) {
  return std::make_unique<PostgresConnection>(m_connection, table, context, m_losses);
}

// Beside a table of another engine, this engine's table rides on its server connection when both
// settings reach one database as one user: then it runs under its own search path.
std::unique_ptr<EngineConnection> PostgresEngine::connectBeside(EngineConnection& beside,
                                                                const QString& location,
                                                                const QString& table,
                                                                const QString& context) {
  auto* server = dynamic_cast<PostgresConnection*>(&beside);
  if (!server) return connect(location, table, context);
  if (server->settings() == m_connection)
    return std::make_unique<PostgresConnection>(*server, table);
  if (!m_reach) {
    PostgresConnection own(m_connection, table, context);
    m_reach = std::make_shared<Reach>(Reach{own.identity(), own.searchPath()});
  }
  if (server->identity() != m_reach->identity) return connect(location, table, context);
  return std::make_unique<PostgresConnection>(*server, table, m_reach->searchPath);
}
