#include "data/postgres_engine.h"

#include "data/postgres_connection.h"

PostgresEngine::PostgresEngine(QString connection) : m_connection(std::move(connection)) {}

PostgresEngine::~PostgresEngine() = default;

const SqlDialect& PostgresEngine::dialect() const { return m_dialect; }

QString PostgresEngine::host() const { return PostgresConnection::hostOf(m_connection); }

PostgresConnection& PostgresEngine::catalog(const QString& table) const {
  // A Qt SQL connection serves the thread that made it only.
  if (!m_catalog || m_catalogThread != QThread::currentThread()) {
    m_catalog.reset();
    m_catalog = std::make_unique<PostgresConnection>(m_connection, table, QString());
    m_catalogThread = QThread::currentThread();
  }
  m_catalog->setTable(table);
  return *m_catalog;
}

bool PostgresEngine::tableExists(const QString&, const QString& table) const {
  const std::lock_guard lock(m_mutex);
  try {
    return catalog(table).tableExists();
  } catch (...) {
    m_catalog.reset();  // a lost connection is made again next time
    throw;
  }
}

void PostgresEngine::createTable(const QString&, const QString& table,
                                 const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
  const QStringList statements = m_dialect.createTable(table, fields, indexes);
  const std::lock_guard lock(m_mutex);
  try {
    catalog(table).create(statements);
  } catch (...) {
    m_catalog.reset();
    throw;
  }
}

std::unique_ptr<EngineConnection> PostgresEngine::connect(const QString&, const QString& table,
                                                          const QString& context) {
  return std::make_unique<PostgresConnection>(m_connection, table, context);
}
