#include "data/engine.h"

#include <QHash>
#include <mutex>

#include "data/sqlite_engine.h"

qint64 EngineConnection::number(const QString& sql, const QVariantList& values) {
  EngineStatement& query = statement(sql);
  run(query, values);
  const qint64 result = fetch(query) ? value(query, 0).toLongLong() : 0;
  finish(query);
  return result;
}

namespace {

struct Registry {
  std::mutex mutex;
  QHash<QString, std::shared_ptr<Engine>> engines;
  std::shared_ptr<Engine> sqlite = std::make_shared<SqliteEngine>();
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

std::shared_ptr<Engine> engineFor(const QString& context) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  for (const QString& name : {context, QString()}) {
    const auto found = r.engines.constFind(name);
    if (found != r.engines.constEnd()) return *found;
  }
  return r.sqlite;
}

void registerEngine(const QString& context, std::shared_ptr<Engine> engine) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  if (engine)
    r.engines.insert(context, std::move(engine));
  else
    r.engines.remove(context);
}
