#include <gtest/gtest.h>

#include <QStringList>

#include "data/cursor_order.h"
#include "data/engine_error.h"

// The order a cursor walks in, resolved from the schema alone: no database.

namespace {

// vehiculos-like: the auto-increment field is the row id; no index is named Primary.
StoredSchema vehicles() {
  StoredSchema s;
  s.table = "vehiculos";
  for (const char* name : {"idc", "ida", "idCard", "matricula", "nombre"})
    s.columns << StoredColumn{name, FieldType::Integer};
  s.rowIdColumn = 0;
  s.indexes = {{"iAbonados", false, {{1}, {2}}},
               {"iCards", true, {{2}}},
               {"iNombre", false, {{4, true, "ZUL_CI"}}},
               {"iAbonadosNombre", false, {{1}, {4}}}};
  return s;
}

// precios-like: a primary index on a field that is not the row id.
StoredSchema prices() {
  StoredSchema s;
  s.table = "precios";
  s.columns = {{"Tiempo", FieldType::Integer}, {"Precio", FieldType::Currency}};
  s.indexes = {{"Primary", true, {{0}}}};
  return s;
}

// "ida idCard rowid", a descending column marked "-", a collation after a slash.
QString shown(const StoredSchema& schema, const CursorOrder& order) {
  QStringList parts;
  for (const OrderColumn& c : order.columns)
    parts << (c.descending ? "-" : "") + (c.field < 0 ? "rowid" : schema.columns[c.field].name) +
                 (c.collation.isEmpty() ? "" : "/" + c.collation);
  return parts.join(' ') + (order.unique ? " unique" : "");
}

struct OrderCase {
  const char* what;
  StoredSchema (*schema)();
  const char* indexName;
  const char* fieldNames;
  const char* expected;  // as shown(); empty: an EngineError
};

const OrderCase kCases[] = {
    {"row id when nothing is chosen", vehicles, "", "", "idc"},
    {"primary index, unique, ties by row id", prices, "", "", "Tiempo rowid unique"},
    {"named index in any case", vehicles, "IABONADOS", "", "ida idCard rowid"},
    {"unique named index", vehicles, "iCards", "", "idCard rowid unique"},
    {"descending collated index", vehicles, "iNombre", "", "-nombre/ZUL_CI rowid"},
    {"Primary is the row id when no index has the name", vehicles, "Primary", "", "idc"},
    {"unknown index", vehicles, "iNada", "", ""},
    {"fields take the shortest index they lead", vehicles, "", "ida", "ida rowid"},
    {"fields of a whole unique index", vehicles, "", " idCard ", "idCard rowid unique"},
    {"fields before the index name", vehicles, "iNombre", "ida;idCard", "ida idCard rowid"},
    {"fields without an index", vehicles, "", "matricula;ida", "matricula ida rowid"},
    {"the row id field alone", vehicles, "", "idc", "idc"},
    {"unknown field", vehicles, "", "ida;nada", ""},
};

TEST(CursorOrderTest, ResolvesTheOrderFromTheSchema) {
  for (const OrderCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const StoredSchema schema = c.schema();
    if (QString(c.expected).isEmpty()) {
      EXPECT_THROW(resolveOrder(schema, schema.table, c.indexName, c.fieldNames), EngineError);
      continue;
    }
    EXPECT_EQ(shown(schema, resolveOrder(schema, schema.table, c.indexName, c.fieldNames)),
              c.expected);
  }
}

}  // namespace
