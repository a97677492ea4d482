#include "shell/engine_contexts.h"

#include <memory>

#include "data/engine.h"
#include "data/postgres_engine.h"
#include "data/sqlite_engine.h"
#include "shell/zul_ini.h"
#include "tickets/accesslog.h"

namespace {

// A context without a server of its own keeps its files even when the main context has one.
std::shared_ptr<Engine> engineOf(const QString& server) {
  if (server.trimmed().isEmpty()) return std::make_shared<SqliteEngine>();
  return std::make_shared<PostgresEngine>(server.trimmed());
}

}  // namespace

void configureEngineContexts(const ZulIni& ini) {
  registerEngine({}, engineOf(ini.tablesServer()));
  registerEngine(QString::fromLatin1(kAccessLogContext), engineOf(ini.accessLogServer()));
}
