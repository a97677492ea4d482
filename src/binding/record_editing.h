#pragma once

#include <QObject>
#include <QString>

#include "data/table.h"

// The editing rules that every bound control and view follows for its table's current record.
// Nothing here shows a box: a refusal of the table comes out as its EngineError.

// Position of a field among the table's fields, names compared in any case; -1 when it lacks it.
int fieldIndexOf(const Table& table, const QString& name);

// Calls react, in receiver's life, whenever the table's cursor moves, its rows or its state
// change: what a view of the whole table follows.
template <typename Receiver>
void followView(Table* table, Receiver* receiver, void (Receiver::*react)()) {
  QObject::connect(table, &Table::recordChanged, receiver, react);
  QObject::connect(table, &Table::stateChanged, receiver, react);
  QObject::connect(table, &Table::rowsChanged, receiver, react);
}

// A user change puts a browsing record into edit; on an empty view it starts a new row.
void beginUserChange(Table& table);
// Whether the record was changed since it entered edit or insert, by a field write or by a
// bound control's pending change (what the new-record hook fills in is not a change), as the
// table judges it when the cursor leaves the record.
bool isRecordModified(Table& table);
// Writes a modified record before a view moves the cursor (an unmodified one the move drops),
// so the view can tell where the written record went. Returns whether it wrote; a refused
// write throws EngineError and the record stays in edit.
bool writeModifiedRecord(Table& table);
// The row that `target` of a view becomes once the record left at row `from` (-1 for a new row)
// was written and now lies at row `to`.
int rowAfterWrite(int target, int from, int to);
// A view's move to `row` (0-based, as shown before the move): leaves the current record, then
// moves the cursor to the row the target became. A refused write throws EngineError and the
// cursor stays.
void moveToRow(Table& table, int row);
