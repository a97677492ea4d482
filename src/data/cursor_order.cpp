/*
 * Works out the columns a cursor sorts by from the requested field names, index name or table
 * defaults, in that order of preference. Each branch fills the column list and may mark it unique.
 * The end then makes sure that the row id closes the list, so that rows with equal values still
 * have a fixed order.
 */
#include "data/cursor_order.h"

#include "data/engine_error.h"

CursorOrder resolveOrder(const StoredSchema& schema, const QString& tableName,
                         const QString& indexName, const QString& indexFieldNames) {
  QVector<OrderColumn> columns;
  bool unique = false;
  // Only a whole unique index identifies a row; its first columns alone may repeat, so a shorter
  // count clears the mark.
  auto take = [&](const StoredIndex& index, int count) {
    for (int i = 0; i < count; ++i)
      columns << OrderColumn{index.columns[i].column, index.columns[i].descending,
                             index.columns[i].collation};
    unique = index.unique && count == index.columns.size();
  };
  if (!indexFieldNames.trimmed().isEmpty()) {
    QVector<int> wanted;
    for (const QString& name : indexFieldNames.split(u';', Qt::SkipEmptyParts))
      if (!name.trimmed().isEmpty()) wanted << requireColumn(schema, tableName, name);
    const StoredIndex* match = nullptr;
    for (const StoredIndex& index : schema.indexes) {
      if (index.columns.size() < wanted.size()) continue;
      bool leading = true;
      for (int i = 0; i < wanted.size(); ++i)
        leading = leading && index.columns[i].column == wanted[i];
      // For "ida", an index on ida;idCard is preferred to a longer one that also begins with ida;
      // between equal lengths the first stays.
      if (leading && (!match || index.columns.size() < match->columns.size())) match = &index;
    }
    if (match) {
      // Direction and collation come from the index, whereas the sort without an index is
      // ascending with no collation named.
      take(*match, int(wanted.size()));
    } else {
      // No index: the order still holds, the engine sorts for it.
      for (int c : wanted) columns << OrderColumn{c, false, {}};
      unique = wanted.size() == 1 && wanted[0] == schema.rowIdColumn;
    }
  } else if (!indexName.trimmed().isEmpty()) {
    const StoredIndex* found = nullptr;
    for (const StoredIndex& index : schema.indexes)
      if (index.name.compare(indexName.trimmed(), Qt::CaseInsensitive) == 0) found = &index;
    const bool primaryName =
        indexName.trimmed().compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    if (found)
      take(*found, int(found->columns.size()));
    else if (primaryName && schema.rowIdColumn >= 0)
      columns << OrderColumn{schema.rowIdColumn, false, {}};
    else
      throw EngineError(QStringLiteral("La tabla %1 no tiene el índice %2.").arg(tableName, indexName),
                        tableName);
  } else if (const StoredIndex* primary = primaryIndex(schema)) {
    take(*primary, int(primary->columns.size()));
  } else if (schema.rowIdColumn >= 0) {
    columns << OrderColumn{schema.rowIdColumn, false, {}};
  }
  const bool endsWithRowId = !columns.isEmpty() && (columns.last().field < 0 ||
                                                    columns.last().field == schema.rowIdColumn);
  // An order on ida alone becomes ida, row id. One that already ends in the row id gets no second
  // one, and an empty list becomes the row id alone.
  if (endsWithRowId)
    unique = false;
  else
    columns << OrderColumn{};
  return {columns, unique};
}
