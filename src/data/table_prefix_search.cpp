// The case-insensitive prefix locate through a binary index of the field.
#include "data/prefix_ranges.h"
#include "data/table_impl.h"

namespace {

// With at least this many rows beginning with the prefix, the view read in its own order meets
// one of them soon; fewer are read from the index and the first in the view's order taken.
constexpr int kFewMatches = 256;

bool hasBinaryIndexOn(const StoredSchema& schema, int column) {
  for (const StoredIndex& index : schema.indexes)
    if (!index.columns.isEmpty() && index.columns.first().column == column &&
        index.columns.first().collation.isEmpty())
      return true;
  return false;
}

}  // namespace

std::optional<std::optional<Row>> Table::Impl::prefixMatchByIndex(int field,
                                                                  const QString& prefix) {
  const QString column = sql->quote(schema.columns[field].name);
  const QString count = sql->prefixMatchCount(schema.table, column);
  if (count.isEmpty() || !hasBinaryIndexOn(schema, field)) return std::nullopt;
  QVariantList values = prefixRangeBounds(prefix);
  if (values.isEmpty()) return std::nullopt;
  values << prefix;
  const qint64 matches = db->number(count, values + QVariantList{kFewMatches});
  if (matches < 0 || matches >= kFewMatches) return std::nullopt;
  if (matches == 0) return std::optional<Row>();
  // Kept apart from the locate's other statements of the field (keys below 8 per field).
  return reader.firstMatch(
      field * 8 + 7, [&] { return sql->prefixMatchRows(schema.table, column); }, values);
}
