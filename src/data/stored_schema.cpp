#include "data/stored_schema.h"

#include "data/engine_error.h"

namespace {

// Whether two names of one length may be equal but for case, told by their last letters where
// both are ASCII (fechaE, fechaS): only those that may be are compared whole.
bool mayMatch(const QString& a, const QString& b) {
  if (a.isEmpty()) return true;
  const char16_t x = a.back().unicode();
  const char16_t y = b.back().unicode();
  if (x >= 0x80 || y >= 0x80) return true;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  return lower(x) == lower(y);
}

}  // namespace

int findColumn(const StoredSchema& schema, const QString& name) {
  const QString wanted = name.trimmed();
  for (int i = 0; i < schema.columns.size(); ++i) {
    // The name as the schema spells it, as the code writes it, matches without folding; folding
    // keeps a name's length, so names of other lengths never match.
    const QString& column = schema.columns[i].name;
    if (column.size() != wanted.size()) continue;
    if (column == wanted ||
        (mayMatch(column, wanted) && column.compare(wanted, Qt::CaseInsensitive) == 0))
      return i;
  }
  return -1;
}

int requireColumn(const StoredSchema& schema, const QString& tableName, const QString& name) {
  const int index = findColumn(schema, name);
  if (index < 0)
    throw EngineError(
        QStringLiteral("La tabla %1 no tiene el campo %2.").arg(tableName, name.trimmed()),
        tableName, name.trimmed());
  return index;
}

// The pointer refers into schema.indexes, so it lasts only while that schema lives unchanged; null
// means no index is named "Primary".
const StoredIndex* primaryIndex(const StoredSchema& schema) {
  for (const StoredIndex& index : schema.indexes)
    if (index.name.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0) return &index;
  return nullptr;
}
