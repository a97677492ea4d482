#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include "data/fields.h"

// A new table's fields and indexes, checked once for every engine: names present and not
// repeated, one auto-increment field at most, every index on defined fields.
struct PlannedKey {
  int field = 0;  // into CreationPlan::fields
  bool descending = false;
  bool caseInsensitive = false;  // text fields only: numbers and dates have no letter case
};

struct PlannedIndex {
  QString name;
  bool unique = false;        // unique, or the primary index
  bool prefixSearch = false;  // IndexOption::PrefixSearch
  QVector<PlannedKey> keys;
};

struct CreationPlan {
  QList<FieldDef> fields;
  int autoIncField = -1;
  // Without the auto-increment field's primary index, which is the table's row number itself.
  QVector<PlannedIndex> indexes;
};

// Refuses a definition that cannot be created with an EngineError "No se puede crear la tabla
// ..."; reservedName is a column name the engine keeps for itself (empty: none).
CreationPlan planCreation(const QString& table, const QList<FieldDef>& fields,
                          const QList<IndexDef>& indexes, const QString& reservedName = {});
[[noreturn]] void refuseTableCreation(const QString& table, const QString& reason,
                                      const QString& field = {});
