/*
 * Keeps the process-wide registry of which engine serves which context, and reads single numbers
 * through a connection. registerEngine() and EngineRegistration both append to a context's list
 * through addEngine(), and engineFor() takes the last entry; an EngineRegistration also removes
 * its own entry by id when it ends. One mutex guards the whole registry.
 */
#include "data/engine.h"

#include <QHash>
#include <mutex>
#include <utility>

#include "data/sqlite_engine.h"

qint64 EngineConnection::number(const QString& sql, const QVariantList& values) {
  EngineStatement& query = statement(sql);
  run(query, values);
  const qint64 result = fetch(query) ? value(query, 0).toLongLong() : 0;
  // Only the first row is wanted, so the statement is ended here and holds nothing until its next
  // use.
  finish(query);
  return result;
}

namespace {

// Each context's registrations in the order they began; the last one holds.
struct Registry {
  struct Entry {
    quint64 id;
    std::shared_ptr<Engine> engine;
  };
  std::mutex mutex;
  QHash<QString, QList<Entry>> engines;
  quint64 lastId = 0;
  std::shared_ptr<Engine> sqlite = std::make_shared<SqliteEngine>();
};

Registry& registry() {
  static Registry instance;
  return instance;
}

quint64 addEngine(const QString& context, std::shared_ptr<Engine> engine) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  const quint64 id = ++r.lastId;
  r.engines[context].append({id, std::move(engine)});
  return id;
}

void removeEngine(const QString& context, quint64 id) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  const auto found = r.engines.find(context);
  if (found == r.engines.end()) return;
  // Removal goes by id, so an owner that ends out of order leaves newer registrations in force.
  found->removeIf([id](const Registry::Entry& entry) { return entry.id == id; });
  // engineFor() calls last() on a list it finds, so an empty one must not stay in the map.
  if (found->isEmpty()) r.engines.erase(found);
}

}  // namespace

std::shared_ptr<Engine> engineFor(const QString& context) {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  for (const QString& name : {context, QString()}) {
    const auto found = r.engines.constFind(name);
    if (found != r.engines.constEnd()) return found->last().engine;
  }
  return r.sqlite;
}

void registerEngine(const QString& context, std::shared_ptr<Engine> engine) {
  addEngine(context, std::move(engine));
}

EngineRegistration::EngineRegistration(const QString& context, std::shared_ptr<Engine> engine)
    : m_context(context), m_id(addEngine(context, std::move(engine))) {}

EngineRegistration::~EngineRegistration() { end(); }

// The moved-from owner is left with id 0, which addEngine() does not hand out as its ids start at
// 1, so its end() does nothing.
EngineRegistration::EngineRegistration(EngineRegistration&& other) noexcept
    : m_context(std::move(other.m_context)), m_id(std::exchange(other.m_id, 0)) {}

EngineRegistration& EngineRegistration::operator=(EngineRegistration&& other) noexcept {
  if (this != &other) {
    end();
    m_context = std::move(other.m_context);
    m_id = std::exchange(other.m_id, 0);
  }
  return *this;
}

void EngineRegistration::end() {
  if (m_id) removeEngine(m_context, std::exchange(m_id, 0));
}

void resetEngines() {
  Registry& r = registry();
  const std::lock_guard lock(r.mutex);
  // lastId is kept, so the id of an owner from before cannot match a registration made later.
  r.engines.clear();
}
