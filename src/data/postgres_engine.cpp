#include "data/postgres_engine.h"

#include "data/postgres_connection.h"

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

std::unique_ptr<EngineConnection> PostgresEngine::connectBeside(EngineConnection& beside,
                                                                const QString& location,
                                                                const QString& table,
                                                                const QString& context) {
  if (auto* server = dynamic_cast<PostgresConnection*>(&beside))
    return std::make_unique<PostgresConnection>(*server, table);
  return connect(location, table, context);
}
