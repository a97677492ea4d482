#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "data/table.h"

// Binds a table to data-aware controls and carries the desk's two data events.
// onDataChange runs when the cursor moves, the record set is re-read (field empty) or a field of
// the current record changes (its name). onUpdateData runs at the start of every post of the
// table, before the row is stored: a throw there fails the post and the record stays in edit.
class DataSource final : public QObject, private RecordListener {
  Q_OBJECT

 public:
  explicit DataSource(Table* table, QObject* parent = nullptr);
  ~DataSource() override;

  Table* table() const;

  std::function<void(const QString& field)> onDataChange;
  std::function<void()> onUpdateData;

 signals:
  // Controls listen here: emitted before the update-data hook so bound edits write their text
  // into the record first, and before the cursor leaves a record in edit or insert.
  void updatingData();
  void dataChanged(const QString& field);

 private:
  void recordDataChanged(const QString& field) override;
  void updateRecordData() override;
  void leavingRecord() override;

  QPointer<Table> m_table;
};
