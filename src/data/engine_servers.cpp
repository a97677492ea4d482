/*
 * Registers a new engine for each listed context, SQLite when the server text is blank and
 * PostgreSQL otherwise.
 */
#include "data/engine_servers.h"

#include <memory>

#include "data/engine.h"
#include "data/postgres_engine.h"
#include "data/sqlite_engine.h"

void configureEngineContexts(const QList<ContextServer>& contexts) {
  for (const ContextServer& c : contexts) {
    const QString server = c.server.trimmed();
    // Registered explicitly, because a context without an entry would follow the main context's
    // engine.
    if (server.isEmpty())
      registerEngine(c.context, std::make_shared<SqliteEngine>());
    else
      registerEngine(c.context, std::make_shared<PostgresEngine>(server));
  }
}
