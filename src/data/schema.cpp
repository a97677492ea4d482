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

IndexDef index(const char* name, const QString& fields, IndexOptions options) {
  return {QLatin1String(name), fields, options};
}
IndexDef index(const char* name, const char* fields, IndexOptions options) {
  return index(name, QLatin1String(fields), options);
}

// "puesto;id" from the names spelled once.
QString fieldList(std::initializer_list<const char*> names) {
  QStringList list;
  for (const char* name : names) list << QLatin1String(name);
  return list.join(u';');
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
             IndexOptions(IndexOption::Descending) | IndexOption::CaseInsensitive)}};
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

const TableSchema& diarioSchema() {
  using namespace JournalField;
  static const TableSchema schema{
      QStringLiteral("diario"),
      {autoInc(kId), text(kDesk, 10), date(kDay), time(kTime), integer(kKind), currency(kAmount),
       integer(kInvoice), boolean(kPending)},
      {index("Primary", kId, kPrimary), index("iPuesto", fieldList({kDesk, kId}), {}),
       index("iFactura", kInvoice, {})}};
  return schema;
}

const TableSchema& cierresSchema() {
  using namespace ClosingField;
  static const TableSchema schema{
      QStringLiteral("cierres"),
      {autoInc(kId), text(kDesk, 10), date(kFromDay), time(kFromTime), date(kToDay), time(kToTime),
       integer(kFromJournal), integer(kLastJournal), integer(kTickets), currency(kTicketsTotal),
       integer(kInvoices), currency(kInvoicesTotal), currency(kExpected), currency(kCounted),
       currency(kDifference)},
      {index("Primary", kId, kPrimary), index("iPuesto", fieldList({kDesk, kId}), {}),
       index("iDesde", fieldList({kDesk, kFromJournal}), IndexOption::Unique)}};
  return schema;
}

void applyCreationRule(Table& table, const TableSchema& schema) {
  if (table.fileExists()) return;
  table.clearFieldDefs();
  for (const FieldDef& field : schema.fields) table.addFieldDef(field);
  table.clearIndexDefs();
  for (const IndexDef& index : schema.indexes) table.addIndexDef(index);
  table.createTable();
}
