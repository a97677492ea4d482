#include "data/schema.h"

#include "data/table.h"

namespace {

constexpr IndexOptions kPrimary = IndexOptions(IndexOption::Primary) | IndexOption::Unique;

FieldDef autoInc(const char* name) { return {QLatin1String(name), FieldType::AutoInc}; }
FieldDef integer(const char* name) { return {QLatin1String(name), FieldType::Integer}; }
FieldDef text(const char* name, int size) { return {QLatin1String(name), FieldType::Text, size}; }
FieldDef boolean(const char* name) { return {QLatin1String(name), FieldType::Boolean}; }
FieldDef date(const char* name) { return {QLatin1String(name), FieldType::Date}; }
FieldDef time(const char* name) { return {QLatin1String(name), FieldType::Time}; }
FieldDef currency(const char* name) { return {QLatin1String(name), FieldType::Currency}; }

IndexDef index(const char* name, const char* fields, IndexOptions options) {
  return {QLatin1String(name), QLatin1String(fields), options};
}

}  // namespace

const TableSchema& abonadosSchema() {
  static const TableSchema schema{
      QStringLiteral("abonados"),
      {autoInc("ida"), text("dni", 20), text("nombre", 20), text("apellidos", 40),
       text("direccion", 40), text("localidad", 20), text("provincia", 20), integer("cp"),
       text("telefono1", 20), text("telefono2", 20), integer("tipoa"), integer("estado"),
       boolean("vip"), boolean("dentro"), date("falta"), integer("fperiodo")},
      {index("Primary", "ida", kPrimary)}};
  return schema;
}

const TableSchema& vehiculosSchema() {
  static const TableSchema schema{
      QStringLiteral("vehiculos"),
      {autoInc("idc"), integer("ida"), integer("idCard"), text("matricula", 10), text("color", 15),
       text("modelo", 40), text("idplaza", 5)},
      {index("Primary", "idc", kPrimary),
       index("iAbonados", "ida;idCard", IndexOption::CaseInsensitive),
       index("iCards", "idCard", IndexOption::CaseInsensitive)}};
  return schema;
}

const TableSchema& cardsSchema() {
  static const TableSchema schema{
      QStringLiteral("cards"),
      {autoInc("id"), integer("idowner"), integer("idh"), integer("idCard"), integer("vCard"),
       date("fechaM"), boolean("acceso"), boolean("vip"), text("msg", 32)},
      {index("Primary", "id", kPrimary), index("iOwner", "idowner", IndexOption::CaseInsensitive),
       index("iCards", "idCard",
             IndexOptions(IndexOption::Unique) | IndexOption::CaseInsensitive)}};
  return schema;
}

const TableSchema& facturasSchema() {
  static const TableSchema schema{
      QStringLiteral("TbFacturas"),
      {autoInc("id"), integer("idc"), date("fechaE"), date("fechaS"), time("horaE"), time("horaS"),
       currency("importe"), boolean("pagado"), date("fechaP")},
      {index("Primary", "id", kPrimary), index("iOwner", "idc", IndexOption::CaseInsensitive),
       index("iExpira", "fechaS",
             IndexOptions(IndexOption::Descending) | IndexOption::CaseInsensitive)},
      // The billing information's totals and the statistics' revenue by payment date, and the
      // unpaid invoices in number order with the statistics' unpaid total, each read from its
      // index alone.
      {index("iPago", "fechaP;idc;importe", {}), index("iPagado", "pagado;id;importe", {})}};
  return schema;
}

const TableSchema& tabonadosSchema() {
  static const TableSchema schema{
      QStringLiteral("tabonados"),
      {autoInc("idta"), text("desc", 15), currency("cuota"), boolean("acceso"),
       integer("faccesoAM"), integer("faccesoPM"), text("msg", 32)},
      {index("Primary", "idta", kPrimary)}};
  return schema;
}

const TableSchema& preciosSchema() {
  static const TableSchema schema{QStringLiteral("precios"),
                                  {integer("Tiempo"), currency("Precio")},
                                  {index("Primary", "Tiempo", kPrimary)}};
  return schema;
}

namespace {

void define(Table& table, const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
  table.clearFieldDefs();
  for (const FieldDef& field : fields) table.addFieldDef(field);
  table.clearIndexDefs();
  for (const IndexDef& index : indexes) table.addIndexDef(index);
}

}  // namespace

void applyCreationRule(Table& table, const TableSchema& schema) {
  if (table.fileExists()) return;
  define(table, schema.fields, schema.indexes + schema.searchIndexes);
  table.createTable();
}

void addSearchIndexes(Table& table, const TableSchema& schema) {
  define(table, schema.fields, schema.searchIndexes);
  table.createMissingIndexes();
}
