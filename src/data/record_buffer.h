#pragma once

#include <QVariant>
#include <QVector>
#include <optional>

#include "data/row_cache.h"
#include "data/stored_schema.h"

// The record being edited or inserted: its stored values, the values the edit was built on (what
// the cursor showed when it began), which fields changed, and whether anything was written since
// the record was started (a record left untouched is dropped).
class RecordBuffer final {
 public:
  // The row's values for an edit, empty ones for an insert; shown: what the cursor showed of the
  // row when the edit began, which a save requires the stored row still to hold in the fields it
  // writes.
  void start(QVector<QVariant> values, QVector<QVariant> shown = {});
  void preset(int column, QVariant stored) { m_values[column] = std::move(stored); }
  void set(int column, QVariant stored);
  void markStart() { m_modified = false; }  // what was set so far is the record's start
  void clear();

  const QVector<QVariant>& values() const { return m_values; }
  const QVector<QVariant>& shownValues() const { return m_shown; }
  bool isModified() const { return m_modified; }
  bool isChanged(int column) const { return m_changed.value(column); }
  bool anyChanged() const { return m_changed.contains(true); }

  // A unique index holds any number of empty keys (SQL's rule): a row with an empty key field
  // of the primary index would be one that no key finds (a tariff step without its length).
  void requirePrimaryKey(const StoredSchema& schema, const QString& tableName) const;
  // The row an insert of these values stored, when the engine holds exactly the values bound:
  // nothing of the table's own adds to them (a default, a conversion of text to a number) and
  // each is of the kind a read gives. Empty when the row must be read back.
  std::optional<Row> rowAsBound(const StoredSchema& schema, qint64 rowId) const;

 private:
  QVector<QVariant> m_values;
  QVector<QVariant> m_shown;
  QVector<bool> m_changed;
  bool m_modified = false;
};
