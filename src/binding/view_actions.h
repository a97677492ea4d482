#pragma once

#include <functional>

class Table;

// What the bound controls and views do on their table at the user's request, with the boxes the
// user sees: a refusal of the table is shown in the error box, a deletion is asked first.

// Runs an action on a table; an EngineError it throws is shown in the error box. Returns whether
// the action ran through.
bool showingRefusal(const std::function<void()>& action);
// Writes the current record when it was changed, as leaving it does (see writeModifiedRecord);
// false when the table refused it (shown). What a window with bound controls does as it closes.
bool writeModifiedRecordShowingRefusal(Table& table);
// A view's move to `row` (see moveToRow); false when the record left was refused (shown).
bool moveToRowShowingRefusal(Table& table, int row);
// A new row at the end of a view; false when the current record could not be left (shown).
bool appendRow(Table& table);
// Deletes the current record after the user confirms; a new row is simply dropped.
void deleteWithConfirmation(Table& table);
