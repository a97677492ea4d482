#pragma once

#include <QVariant>
#include <QVector>
#include <optional>

#include "data/row_cache.h"
#include "data/stored_schema.h"

// The record being edited or inserted: its stored values, which fields changed, and whether
// anything was written since the record was started (a record left untouched is dropped).
class RecordBuffer final {
 public:
  void start(QVector<QVariant> values);  // the row's values for an edit, empty ones for an insert
  void preset(int column, QVariant stored) { m_values[column] = std::move(stored); }
  void set(int column, QVariant stored);
  void markStart() { m_modified = false; }  // what was set so far is the record's start
  void clear();

  const QVector<QVariant>& values() const { return m_values; }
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
  QVector<bool> m_changed;
  bool m_modified = false;
};
