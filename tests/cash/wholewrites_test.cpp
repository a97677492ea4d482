// A run of writes on tables that share no transaction: stored whole, or taken back.
#include <gtest/gtest.h>

#include <QStringList>

#include "cash/wholewrites.h"
#include "data/engine_error.h"

namespace {

// Three writes that note what they do; `failing` names the steps that fail ("w2", "u1").
QList<UndoableWrite> noted(QStringList& log, const QStringList& failing) {
  QList<UndoableWrite> writes;
  for (const QString& n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
    const auto step = [&log, failing](const QString& name) {
      return [&log, failing, name] {
        if (failing.contains(name)) throw EngineError(QStringLiteral("falla ") + name);
        log << name;
      };
    };
    writes.append({step(u'w' + n), step(u'u' + n)});
  }
  return writes;
}

TEST(WholeWritesTest, StoresEveryWriteOrTakesBackThoseBeforeTheOneThatFailed) {
  const struct {
    const char* what;
    QStringList failing;
    QStringList done;
    int stored;
    QString failure, undoFailure;
  } cases[] = {
      {"all stored", {}, {"w1", "w2", "w3"}, 3, {}, {}},
      {"the first fails", {"w1"}, {}, 0, "falla w1", {}},
      {"the last fails", {"w3"}, {"w1", "w2", "u2", "u1"}, 0, "falla w3", {}},
      {"an undo fails too", {"w3", "u1"}, {"w1", "w2", "u2"}, 1, "falla w3", "falla u1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList log;
    const WritesOutcome outcome = writeWholeOrNothing(noted(log, c.failing));
    EXPECT_EQ(log, c.done);
    EXPECT_EQ(outcome.stored, c.stored);
    EXPECT_EQ(outcome.failure, c.failure);
    EXPECT_EQ(outcome.undoFailure, c.undoFailure);
    EXPECT_EQ(outcome.whole(), c.failure.isEmpty());
  }
}

}  // namespace
