#pragma once

#include <QList>
#include <QString>
#include <functional>

// One table's part of a change that must be stored whole: the write, stored once it returns,
// and what takes it back once it is stored. A write that fails leaves its table as it was. The
// last write of a run is never taken back and needs no undo.
struct UndoableWrite {
  std::function<void()> write;
  std::function<void()> undo;
};

// How a run of undoable writes ended: all stored, none stored (the failure and, when the undoing
// went well, nothing else), or, when an undo failed too, the first `stored` writes left stored.
struct WritesOutcome {
  int stored = 0;
  QString failure;      // the table layer's message of the write that failed; empty: all stored
  QString undoFailure;  // the message of the undo that failed, when one did
  bool whole() const { return failure.isEmpty(); }
};

// Stores the writes one after the other, each in its own table (the tables may be files of
// their own or connections of their own, which share no transaction). When one fails, those
// stored before it are undone, last first. A process killed between two writes leaves the first
// ones stored: order them so that any leading part of the run is a safe state on its own.
WritesOutcome writeWholeOrNothing(const QList<UndoableWrite>& writes);

class Table;
// The same run over the tables it writes. Where they all share one transaction
// (Table::shareTransactionsWith on a PostgreSQL database) the run is that transaction: a failure
// anywhere, the commit's included, stores none of it and needs no undo. Elsewhere, the run above.
WritesOutcome writeWholeOrNothing(const QList<UndoableWrite>& writes, const QList<Table*>& tables);

// Runs a write on a table's current record; a failure drops what the write left pending (the
// record in edit or insert) and goes on up.
template <typename Cursor, typename Write>
void writeOrCancel(Cursor& table, Write write) {
  try {
    write();
  } catch (...) {
    table.cancel();
    throw;
  }
}
