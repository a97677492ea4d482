#include "binding/record_menu.h"

#include <QMenu>

#include "data/table.h"
#include "platform/guarded_connect.h"

namespace {

void addAction(QMenu& menu, const QString& text, const std::function<void()>& run, bool enabled) {
  if (!run) return;
  QAction* action = menu.addAction(text);
  action->setEnabled(enabled);
  connectGuarded(action, &QAction::triggered, &menu, [run] { run(); });
}

}  // namespace

void addRecordActions(QMenu& menu, Table* table, const RecordActions& actions) {
  const bool active = table && table->isActive();
  const bool inserting = active && table->state() == TableState::Insert;
  const bool record = active && !inserting && !table->isEmpty();
  addAction(menu, QStringLiteral("Añadir"), actions.add, active);
  addAction(menu, QStringLiteral("Eliminar"), actions.remove, record || inserting);
  for (const RecordActions::Named& named : actions.onRecord)
    addAction(menu, named.text, named.run, record);
}

std::unique_ptr<QMenu> recordMenu(QWidget* parent, Table* table, const RecordActions& actions) {
  auto menu = std::make_unique<QMenu>(parent);
  addRecordActions(*menu, table, actions);
  return menu;
}
