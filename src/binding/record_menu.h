#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QWidget;
class Table;

// What the context menu of a record view offers: "Añadir" and "Eliminar", each doing exactly
// what the view's own keys or its window's buttons do, with the same questions, and further
// actions on the current record. An action left empty is not offered.
struct RecordActions {
  struct Named {
    QString text;
    std::function<void()> run;
  };
  std::function<void()> add;
  std::function<void()> remove;
  QList<Named> onRecord;  // after the two, enabled while there is a record

  bool isEmpty() const { return !add && !remove && onRecord.isEmpty(); }
};

// Adds the actions to a menu, enabled as the table allows: adding needs an open table; deleting
// and the actions on the record need a record (or, for deleting, a new row to drop).
void addRecordActions(QMenu& menu, Table* table, const RecordActions& actions);
// A menu holding only the actions.
std::unique_ptr<QMenu> recordMenu(QWidget* parent, Table* table, const RecordActions& actions);
