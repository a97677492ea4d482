/*
 * Runs a list of writes in order and, at the first that fails, undoes those already stored, newest
 * first, so that the list is stored whole or not at all.
 */
#include "tickets/wholewrites.h"

#include <exception>

#include "data/engine_error.h"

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
  // If the third of four writes fails, stored is 2, so writes[1] and then writes[0] are undone. A
  // failing undo ends the loop, leaving stored at what is still in place.
  while (outcome.stored > 0) {
    outcome.undoFailure = failureOf(writes[outcome.stored - 1].undo);
    if (!outcome.undoFailure.isEmpty()) break;
    --outcome.stored;
  }
  return outcome;
}
