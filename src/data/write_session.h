#pragma once

#include <QList>
#include <memory>

class EngineSession;
class Table;

// Tables a change writes together. When their engine contexts reach one PostgreSQL database
// (the same host, port, database and user; the schemas may differ) they share one server
// session and each run of writes between begin() and commit() is one transaction. Anywhere else
// (files, different databases or users) each table keeps a connection of its own, the session
// is not one transaction, and the caller orders and undoes its writes itself.
class WriteSession final {
 public:
  // Before the tables open, with their engine contexts set.
  explicit WriteSession(const QList<Table*>& tables);
  ~WriteSession();
  WriteSession(const WriteSession&) = delete;
  WriteSession& operator=(const WriteSession&) = delete;

  bool isOneTransaction() const { return bool(m_session); }
  void begin();
  void commit();
  // Takes back every write since begin(); each open table reads its view again.
  void rollback();

 private:
  QList<Table*> m_tables;
  std::shared_ptr<EngineSession> m_session;
};
