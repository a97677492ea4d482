#pragma once

#include <QList>
#include <QVariantList>
#include <QVector>

#include "data/filter.h"
#include "data/row_cache.h"

// The rows of a detail table for a run of its master's rows, read at once while the detail is in
// a read pass (which no other commit can reach), and served from memory as the master walks on.
// Only links on whole-number columns are kept: their keys compare here as the engine compares
// them.
class DetailBatch final {
 public:
  static constexpr int kMasterRows = 32;  // master rows one read takes
  static constexpr int kMostRows = 2048;  // detail rows one read may hold

  void clear();
  // The rows read for a master key (the link's stored values), in the detail's order; null when
  // no read held all of them.
  const QVector<Row>* rowsOf(const QVariantList& key);
  // Keeps what one read brought: rows, in the detail's order, for the keys asked, through the
  // detail's view with this filter; linkColumns are the columns of the link's values. A read cut
  // at kMostRows keeps only the keys it read whole.
  void keep(const QList<QVariantList>& keys, const QVector<Row>& rows,
            const QVector<int>& linkColumns, const SqlCondition& filter);
  // The batch was read through this filter.
  bool readWith(const SqlCondition& filter) const;

 private:
  struct Entry {
    QVariantList key;
    QVector<Row> rows;
  };
  QVector<Entry> m_entries;
  int m_next = 0;  // where the next look-up starts: the master walks the keys in order
  SqlCondition m_filter;
};
