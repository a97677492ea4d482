/*
 * Holds the detail rows of one read, sorted into one entry per master key, and hands them out from
 * memory. keep() empties the batch, makes an entry for each distinct whole-number key and files
 * the rows under them; rowsOf() then finds a key's rows, and readWith() tells whether a filter is
 * the one they were read through.
 */
#include "data/detail_batch.h"

#include <algorithm>

namespace {

bool sameWholeNumber(const QVariant& a, const QVariant& b) {
  const QMetaType whole = QMetaType::fromType<qlonglong>();
  // An invalid value or a text differs from a number here, even one that would convert to the same
  // number.
  return a.metaType() == whole && b.metaType() == whole && a.toLongLong() == b.toLongLong();
}

bool sameKey(const QVariantList& key, const Row& row, const QVector<int>& linkColumns) {
  for (int i = 0; i < linkColumns.size(); ++i)
    if (!sameWholeNumber(key.value(i), row.values[linkColumns[i]])) return false;
  return true;
}

bool sameKey(const QVariantList& a, const QVariantList& b) {
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (!sameWholeNumber(a[i], b[i])) return false;
  return true;
}

}  // namespace

void DetailBatch::clear() {
  m_entries.clear();
  m_next = 0;
  m_filter = {};
}

const QVector<Row>* DetailBatch::rowsOf(const QVariantList& key) {
  for (int n = 0; n < m_entries.size(); ++n) {
    // The search wraps: with 3 entries and the last hit at index 2, m_next is 3 and the next
    // search starts at 0.
    const int i = (m_next + n) % int(m_entries.size());
    if (sameKey(m_entries[i].key, key)) {
      m_next = i + 1;
      return &m_entries[i].rows;
    }
  }
  return nullptr;
}

void DetailBatch::keep(const QList<QVariantList>& keys, const QVector<Row>& rows,
                       const QVector<int>& linkColumns, const SqlCondition& filter) {
  clear();
  m_filter = filter;
  for (const QVariantList& key : keys) {
    const bool whole = std::all_of(key.begin(), key.end(), [](const QVariant& v) {
      return v.metaType() == QMetaType::fromType<qlonglong>();
    });
    // rowsOf() doubles as the test for a repeated key; it also moves m_next, hence the reset at
    // the end.
    if (whole && !rowsOf(key)) m_entries << Entry{key, {}};
  }
  // The rows come grouped by key, in the detail's order.
  Entry* entry = nullptr;
  for (const Row& row : rows) {
    if (!entry || !sameKey(entry->key, row, linkColumns)) {
      const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return sameKey(e.key, row, linkColumns);
      });
      // No entry is added in this loop, so the pointer stays good; rows of a key without an entry
      // are dropped.
      entry = found == m_entries.end() ? nullptr : &*found;
    }
    if (entry) entry->rows << row;
  }
  // A cut read may have stopped inside the last key's rows, and never reached the keys after it.
  if (rows.size() >= kMostRows) {
    const Row& last = rows.last();
    m_entries.removeIf(
        [&](const Entry& e) { return e.rows.isEmpty() || sameKey(e.key, last, linkColumns); });
  }
  m_next = 0;
}

bool DetailBatch::readWith(const SqlCondition& filter) const {
  return filter.sql == m_filter.sql && filter.values == m_filter.values;
}
