#include "data/qt_sql_connection.h"

#include <atomic>

QtSqlConnection::QtSqlConnection(const QString& driver, const QString& name) {
  static std::atomic<quint64> serial = 0;
  m_name = name + u':' + QString::number(++serial);
  m_db = QSqlDatabase::addDatabase(driver, m_name);
}

QtSqlConnection::QtSqlConnection(QSqlDatabase shared) : m_db(std::move(shared)) {}

QtSqlConnection::~QtSqlConnection() { closeDatabase(); }

void QtSqlConnection::closeDatabase() {
  m_statements.clear();
  if (m_name.isEmpty()) {
    m_db = QSqlDatabase();  // another object's connection: it closes it
    return;
  }
  m_db.close();
  m_db = QSqlDatabase();
  QSqlDatabase::removeDatabase(m_name);
  m_name.clear();
}

QSqlQuery& QtSqlConnection::statement(const QString& sql) {
  auto found = m_statements.constFind(sql);
  if (found != m_statements.constEnd()) return **found;
  auto query = std::make_shared<QSqlQuery>(m_db);
  query->setForwardOnly(true);
  if (!query->prepare(sql)) fail(*query);
  m_statements.insert(sql, query);
  return *query;
}

QSqlError QtSqlConnection::bindAndRun(QSqlQuery& query, const QVariantList& values) {
  for (qsizetype i = 0; i < values.size(); ++i) query.bindValue(int(i), values[i]);
  if (query.exec()) return {};
  const QSqlError error = query.lastError();
  query.finish();
  return error;
}

void QtSqlConnection::run(QSqlQuery& query, const QVariantList& values) {
  const QSqlError error = bindAndRun(query, values);
  if (error.isValid()) fail(error);
}

bool QtSqlConnection::fetch(QSqlQuery& query) {
  if (query.next()) return true;
  const QSqlError error = query.lastError();
  query.finish();
  if (error.type() != QSqlError::NoError) fail(error);
  return false;
}

void QtSqlConnection::execute(const QString& sql, const QVariantList& values) {
  QSqlQuery& query = statement(sql);
  run(query, values);
  query.finish();
}

int QtSqlConnection::rowsAffected(QSqlQuery& query) { return query.numRowsAffected(); }
