#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Table;

// Binds a table to data-aware controls and carries the desk's two data events.
// onDataChange runs when the cursor moves, the record set is re-read (field empty) or a field of
// the current record changes (its name). onUpdateData runs at the start of every post of the
// table, before the row is stored: a throw there fails the post and the record stays in edit.
class DataSource final : public QObject {
  Q_OBJECT

 public:
  explicit DataSource(Table* table, QObject* parent = nullptr);
  ~DataSource() override;

  Table* table() const;

  std::function<void(const QString& field)> onDataChange;
  std::function<void()> onUpdateData;

  // Called by the table.
  void notifyDataChange(const QString& field);
  void notifyUpdateData();
  // Before the cursor leaves a record in edit or insert: bound controls write their pending text
  // (updatingData) so the table can tell whether the record changed. The update-data hook runs
  // only if the record is then posted.
  void notifyLeavingRecord();

 signals:
  // Controls listen here: emitted before the update-data hook so bound edits write their text
  // into the record first.
  void updatingData();
  void dataChanged(const QString& field);

 private:
  QPointer<Table> m_table;
};
