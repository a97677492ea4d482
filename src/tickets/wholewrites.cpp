#include "tickets/wholewrites.h"

#include "data/engine_error.h"

WritesOutcome writeWholeOrNothing(const QList<UndoableWrite>& writes) {
  WritesOutcome outcome;
  for (const UndoableWrite& step : writes) {
    try {
      step.write();
    } catch (const EngineError& failure) {
      outcome.failure = failure.message();
      break;
    }
    ++outcome.stored;
  }
  if (outcome.whole()) return outcome;
  while (outcome.stored > 0) {
    try {
      writes[outcome.stored - 1].undo();
    } catch (const EngineError& failure) {
      outcome.undoFailure = failure.message();
      break;
    }
    --outcome.stored;
  }
  return outcome;
}
