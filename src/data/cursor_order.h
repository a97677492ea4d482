#pragma once

#include <QString>
#include <QVector>

#include "data/stored_schema.h"

// One column of a cursor's order. The last one always identifies a row: the row id (or the
// auto-increment field, which is the row id).
struct OrderColumn {
  int field = -1;  // column of the table; -1: the row id
  bool descending = false;
  QString collation;

  bool operator==(const OrderColumn&) const = default;
};

struct CursorOrder {
  QVector<OrderColumn> columns;
  bool unique = false;  // the index's own fields identify a row
};

// The order a cursor walks in: the fields named ("ida;idCard", taken from the shortest index
// that begins with them, or sorted by the engine when none does), else the index named
// ("iAbonados"; "Primary" is also the auto-increment field), else the primary index, else the
// row id; ties in row id order. An index or field the table lacks is an EngineError.
CursorOrder resolveOrder(const StoredSchema& schema, const QString& tableName,
                         const QString& indexName, const QString& indexFieldNames);
