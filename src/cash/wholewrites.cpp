/*
 * Carries out a list of writes and, when one fails, tries to leave none of them stored. The
 * overload that takes tables picks the way: if they all share transactions it commits the run as
 * one, otherwise it hands the list to the other overload, which undoes stored writes by hand.
 * Engine and standard exceptions become messages in the outcome, so callers have to check whole().
 */
#include "cash/wholewrites.h"

#include <algorithm>
#include <exception>

#include "data/engine_error.h"
#include "data/table.h"

namespace {

// Runs one write or undo; the failure's message, empty when it went well.
template <typename Step>
QString failureOf(const Step& step) {
  try {
    step();
  } catch (const EngineError& failure) {
    return failure.message();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  }
  return {};
}

}  // namespace

WritesOutcome writeWholeOrNothing(const QList<UndoableWrite>& writes) {
  WritesOutcome outcome;
  for (const UndoableWrite& step : writes) {
    outcome.failure = failureOf(step.write);
    if (!outcome.whole()) break;
    ++outcome.stored;
  }
  if (outcome.whole()) return outcome;
  // `stored` doubles as the undo position: when the third write fails it is 2, so writes[1] is
  // undone, then writes[0]. It drops only after an undo succeeds, so a failed undo leaves that
  // write counted as stored.
  while (outcome.stored > 0) {
    outcome.undoFailure = failureOf(writes[outcome.stored - 1].undo);
    if (!outcome.undoFailure.isEmpty()) break;
    --outcome.stored;
  }
  return outcome;
}

WritesOutcome writeWholeOrNothing(const QList<UndoableWrite>& writes, const QList<Table*>& tables) {
  const bool oneTransaction =
      !tables.isEmpty() && std::all_of(tables.cbegin(), tables.cend(), [&](const Table* table) {
        return table->sharesTransactionsWith(*tables.first());
      });
  if (!oneTransaction) return writeWholeOrNothing(writes);
  WritesOutcome outcome;
  outcome.failure = failureOf([&] {
    // The commits run inside the same guarded step as the writes, so a commit that throws also
    // reaches the rollbacks below.
    for (Table* table : tables) table->startTransaction();
    for (const UndoableWrite& step : writes) step.write();
    for (Table* table : tables) table->commit();
  });
  if (outcome.whole()) {
    outcome.stored = int(writes.size());
    return outcome;
  }
  for (Table* table : tables) {
    // A connection the server dropped takes its writes with it: the table's next operation says so.
    if (table->inTransaction()) failureOf([table] { table->rollback(); });
  }
  return outcome;
}
