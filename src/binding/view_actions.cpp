#include "binding/view_actions.h"

#include "binding/record_editing.h"
#include "data/table.h"
#include "platform/dialogs.h"

bool showingRefusal(const std::function<void()>& action) {
  // Other exception types pass through to the caller.
  try {
    action();
  } catch (const EngineError& error) {
    showErrorBox(error.message());
    return false;
  }
  return true;
}

bool writeModifiedRecordShowingRefusal(Table& table) {
  return showingRefusal([&] { writeModifiedRecord(table); });
}

bool moveToRowShowingRefusal(Table& table, int row) {
  return showingRefusal([&] { moveToRow(table, row); });
}

bool appendRow(Table& table) {
  return showingRefusal([&] { table.insert(); });
}

void deleteWithConfirmation(Table& table) {
  if (table.state() == TableState::Insert) {
    table.cancel();
    return;
  }
  if (!table.isActive() || table.isEmpty()) return;
  if (!askOkCancel(QStringLiteral("¿Eliminar el registro actual?"), QStringLiteral("Confirmación")))
    return;
  // The result is not needed, as the box has already told the user.
  showingRefusal([&] { table.deleteRecord(); });
}
