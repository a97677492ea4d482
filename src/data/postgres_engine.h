#pragma once

#include <QString>
#include <atomic>
#include <memory>

#include "data/engine.h"
#include "data/postgres_dialect.h"

// The desk's tables on a PostgreSQL server: the table "abonados" of location
// "datos/abonados.db" is the table abonados of the schema the connection string puts first in
// the search path (the location is not used). Each table object has a connection of its own.
class PostgresEngine final : public Engine {
 public:
  // A libpq connection string, URI or "service=name", without password.
  explicit PostgresEngine(QString connection);
  ~PostgresEngine() override;

  const SqlDialect& dialect() const override;
  bool tableExists(const QString& location, const QString& table) const override;
  void createTable(const QString& location, const QString& table, const QList<FieldDef>& fields,
                   const QList<IndexDef>& indexes) override;
  std::unique_ptr<EngineConnection> connect(const QString& location, const QString& table,
                                            const QString& context) override;
  std::unique_ptr<EngineConnection> connectBeside(EngineConnection& beside, const QString& location,
                                                  const QString& table,
                                                  const QString& context) override;
  // The host the connection names, for messages.
  QString host() const;

 private:
  QString m_connection;
  // Sessions its connections found lost: each table connects anew at its next operation.
  std::shared_ptr<std::atomic<quint64>> m_losses = std::make_shared<std::atomic<quint64>>(0);
  PostgresDialect m_dialect;
  // Where this engine's settings lead, asked of the server once, for tables of another engine
  // to ride on: the server connection's identity and the search path.
  struct Reach;
  std::shared_ptr<Reach> m_reach;
};
