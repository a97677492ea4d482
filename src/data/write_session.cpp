#include "data/write_session.h"

#include <algorithm>

#include "data/engine.h"
#include "data/postgres_connection.h"
#include "data/postgres_engine.h"
#include "data/table.h"

namespace {

// One session for the contexts' tables, or null when they are not all on one server database.
std::shared_ptr<EngineSession> sharedSession(const QList<Table*>& tables) {
  QList<ContextServer> servers;
  for (const Table* table : tables) {
    const QString context = table->engineContext();
    if (std::any_of(servers.cbegin(), servers.cend(),
                    [&](const ContextServer& s) { return s.context == context; }))
      continue;
    const auto engine = std::dynamic_pointer_cast<PostgresEngine>(engineFor(context));
    if (!engine) return nullptr;
    servers.append({context, engine->connection()});
  }
  return PostgresSession::open(servers);
}

}  // namespace

WriteSession::WriteSession(const QList<Table*>& tables)
    : m_tables(tables), m_session(sharedSession(tables)) {
  if (!m_session) return;
  for (Table* table : m_tables) table->setSession(m_session);
}

WriteSession::~WriteSession() = default;

void WriteSession::begin() {
  if (m_session) m_session->begin();
}

void WriteSession::commit() {
  if (m_session) m_session->commit();
}

void WriteSession::rollback() {
  if (!m_session) return;
  m_session->rollback();
  for (Table* table : m_tables) {
    if (!table->isActive()) continue;
    table->cancel();
    try {
      table->refresh();
    } catch (const EngineError&) {
      // A session the server dropped: the table's next operation reports it.
    }
  }
}
