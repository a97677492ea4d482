#pragma once

#include <QString>
#include <QVector>

#include "data/fields.h"

// A table as its engine stores it: the columns and indexes read from the engine, in the engine's
// order.

struct StoredColumn {
  QString name;
  FieldType type = FieldType::Text;
  int size = 0;
  bool hasDefault = false;     // the engine fills it when an insert leaves it out
  bool keepsBoundText = true;  // text bound to it stays text, even text that reads as a number
};

struct StoredIndexColumn {
  int column = -1;  // -1: the row id
  bool descending = false;
  QString collation;  // empty: the engine's binary order
};

struct StoredIndex {
  QString name;
  bool unique = false;
  QVector<StoredIndexColumn> columns;
};

struct StoredSchema {
  QString table;  // the name as the engine spells it
  QVector<StoredColumn> columns;
  QVector<StoredIndex> indexes;
  int rowIdColumn = -1;  // the auto-increment field, which is the row id
  bool hasTriggers = false;
  qint64 version = 0;  // the engine's schema version when it was read
};
