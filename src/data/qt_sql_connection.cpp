/*
 * Runs SQL through Qt's driver for table connections that may share one driver connection. A text
 * is prepared at its first use and looked up by that text afterwards; values are then bound, rows
 * fetched one by one, and the statement finished, ready to run again. Driver errors end in fail(),
 * which throws.
 */
#include "data/qt_sql_connection.h"

#include <atomic>

// The driver's connection under its name, removed when no table connection rides on it.
struct QtSqlConnection::NamedDatabase {
  QString name;
  ~NamedDatabase() {
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }
};

QtSqlConnection::QtSqlConnection(const QString& driver, const QString& name)
    : m_named(std::make_shared<NamedDatabase>()) {
  static std::atomic<quint64> serial = 0;
  // The serial keeps names apart when two connections are given the same one: "x" becomes "x:1",
  // then "x:2".
  m_named->name = name + u':' + QString::number(++serial);
  m_db = QSqlDatabase::addDatabase(driver, m_named->name);
}

QtSqlConnection::QtSqlConnection(const QtSqlConnection* beside)
    : m_db(beside->m_db), m_named(beside->m_named) {}

QtSqlConnection::~QtSqlConnection() { closeDatabase(); }

void QtSqlConnection::closeDatabase() {
  // Already closed: the destructor also comes here after a derived constructor that closed and
  // threw.
  if (!m_named) return;
  // Order matters: Qt wants no query or QSqlDatabase copy left when removeDatabase() runs, which
  // the reset may trigger.
  m_statements.clear();
  m_db = QSqlDatabase();
  m_named.reset();
}

// Equal texts share one statement, so running a text again ends a read still open on it.
EngineStatement& QtSqlConnection::statement(const QString& sql) {
  auto found = m_statements.constFind(sql);
  if (found != m_statements.constEnd()) return **found;
  auto statement = std::make_shared<QtSqlStatement>(m_db);
  statement->query.setForwardOnly(true);
  if (!statement->query.prepare(sql)) fail(statement->query);
  m_statements.insert(sql, statement);
  return *statement;
}

QSqlError QtSqlConnection::bindAndRun(QSqlQuery& query, const QVariantList& values) {
  for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(int(i), values[i]);
  if (query.exec()) return {};
  // Read before finish(), which may clear it.
  const QSqlError error = query.lastError();
  query.finish();
  return error;
}

void QtSqlConnection::run(EngineStatement& statement, const QVariantList& values) {
  const QSqlError error = bindAndRun(queryOf(statement), values);
  if (error.isValid()) fail(error);
}

bool QtSqlConnection::fetch(EngineStatement& statement) {
  QSqlQuery& query = queryOf(statement);
  if (query.next()) return true;
  // next() returns false both after the last row and on failure; only the error type tells them
  // apart.
  const QSqlError error = query.lastError();
  query.finish();
  if (error.type() != QSqlError::NoError) fail(error);
  return false;
}

void QtSqlConnection::finish(EngineStatement& statement) { queryOf(statement).finish(); }

void QtSqlConnection::execute(const QString& sql, const QVariantList& values) {
  EngineStatement& query = statement(sql);
  run(query, values);
  finish(query);
}

QVariant QtSqlConnection::value(const EngineStatement& statement, int column) const {
  return queryOf(statement).value(column);
}

int QtSqlConnection::rowsAffected(EngineStatement& statement) {
  return queryOf(statement).numRowsAffected();
}
