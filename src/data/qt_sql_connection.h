#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>
#include <memory>

#include "data/engine.h"

// A statement of a Qt SQL driver.
struct QtSqlStatement final : EngineStatement {
  explicit QtSqlStatement(const QSqlDatabase& db) : query(db) {}
  QSqlQuery query;
};

// What every engine reached through a Qt SQL driver shares: a named connection of the driver,
// statements prepared once and kept, forward-only, and their failures handed to the engine's own
// fail(), which turns them into EngineError. Several table connections may ride on one named
// connection of the driver: it closes with the last of them.
class QtSqlConnection : public EngineConnection {
 public:
  ~QtSqlConnection() override;
  QtSqlConnection(const QtSqlConnection&) = delete;
  QtSqlConnection& operator=(const QtSqlConnection&) = delete;

  EngineStatement& statement(const QString& sql) override;
  void run(EngineStatement& statement, const QVariantList& values = {}) override;
  bool fetch(EngineStatement& statement) override;
  void finish(EngineStatement& statement) override;
  void execute(const QString& sql, const QVariantList& values = {}) override;
  QVariant value(const EngineStatement& statement, int column) const override;
  int rowsAffected(EngineStatement& statement) override;

 protected:
  // A connection of the driver, not yet open, under a name unique to this process.
  QtSqlConnection(const QString& driver, const QString& name);
  // A table connection on the driver connection of another, open already.
  explicit QtSqlConnection(const QtSqlConnection* beside);
  static QSqlQuery& queryOf(EngineStatement& statement) {
    return static_cast<QtSqlStatement&>(statement).query;
  }
  static const QSqlQuery& queryOf(const EngineStatement& statement) {
    return static_cast<const QtSqlStatement&>(statement).query;
  }
  // Binds the values in placeholder order and runs the statement; the failure is returned.
  QSqlError bindAndRun(QSqlQuery& query, const QVariantList& values);
  // Drops the statements and the connection: a constructor that fails calls it before throwing.
  void closeDatabase();
  [[noreturn]] virtual void fail(const QSqlError& error) const = 0;
  [[noreturn]] void fail(const QSqlQuery& query) const {
    fail(query.lastError());
    std::abort();  // the engine's fail() throws; the compiler cannot see it through the override
  }

  QSqlDatabase m_db;

 private:
  struct NamedDatabase;
  std::shared_ptr<NamedDatabase> m_named;
  QHash<QString, std::shared_ptr<QtSqlStatement>> m_statements;
};
