/*
 * Declares the desk's tables as constant values and puts them onto a Table. Each schema function
 * builds its TableSchema on the first call, in a function-local static, and returns the same
 * object from then on. define() hands a schema's fields and a choice of its indexes to a table;
 * applyCreationRule() uses it to create a file with all of them, addSearchIndexes() to add only
 * the search indexes to a table that exists.
 */
#include "data/schema.h"

#include "data/table.h"

namespace {

// The first option is wrapped so that the | joins two sets of options.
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
// For a literal or a single field constant; the overload above takes the lists that fieldList()
// joins.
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

// Only the primary index is in the fixed list. The other six are search indexes, so
// addSearchIndexes() can give them to a file created without them.
const TableSchema& abonadosSchema() {
  static const TableSchema schema{
      QStringLiteral("abonados"),
      {autoInc(abonados::kIda), text(abonados::kDni, 20), text(abonados::kNombre, 20),
       text(abonados::kApellidos, 40), text(abonados::kDireccion, 40),
       text(abonados::kLocalidad, 20), text(abonados::kProvincia, 20), integer(abonados::kCp),
       text(abonados::kTelefono1, 20), text(abonados::kTelefono2, 20), integer(abonados::kTipoa),
       integer(abonados::kEstado), boolean(abonados::kVip), boolean(abonados::kDentro),
       date(abonados::kFalta), integer(abonados::kFperiodo)},
      {index("Primary", "ida", kPrimary)},
      // The subscriber file's incremental search on each field it offers.
      {index("iBuscaNombre", abonados::kNombre, IndexOption::PrefixSearch),
       index("iBuscaApellidos", abonados::kApellidos, IndexOption::PrefixSearch),
       index("iBuscaDni", abonados::kDni, IndexOption::PrefixSearch),
       index("iBuscaTelefono1", abonados::kTelefono1, IndexOption::PrefixSearch),
       // The statistics' subscribers by status and those inside, counted from the index alone.
       index("iEstado", abonados::kEstado, {}), index("iDentro", abonados::kDentro, {})}};
  return schema;
}

// iAbonados leads with ida, so the rows that share one stand together, ordered by idCard. Neither
// secondary index is unique: an idCard may repeat here, unlike in cards.
const TableSchema& vehiculosSchema() {
  static const TableSchema schema{
      QStringLiteral("vehiculos"),
      {autoInc(vehiculos::kIdc), integer(vehiculos::kIda), integer(vehiculos::kIdCard),
       text(vehiculos::kMatricula, 10), text(vehiculos::kColor, 15), text(vehiculos::kModelo, 40),
       text(vehiculos::kIdplaza, 5)},
      {index("Primary", "idc", kPrimary),
       index("iAbonados", "ida;idCard", IndexOption::CaseInsensitive),
       index("iCards", "idCard", IndexOption::CaseInsensitive)}};
  return schema;
}

// iCards is unique, so a second row with the same idCard is refused, though rows with a null one
// may be many. An idowner may have several rows.
const TableSchema& cardsSchema() {
  static const TableSchema schema{
      QStringLiteral("cards"),
      {autoInc(cards::kId), integer(cards::kIdowner), integer(cards::kIdh), integer(cards::kIdCard),
       integer(cards::kVCard), date(cards::kFechaM), boolean(cards::kAcceso), boolean(cards::kVip),
       text(cards::kMsg, 32)},
      {index("Primary", "id", kPrimary), index("iOwner", "idowner", IndexOption::CaseInsensitive),
       index("iCards", "idCard",
             IndexOptions(IndexOption::Unique) | IndexOption::CaseInsensitive)}};
  return schema;
}

// iOwner is on idc, the name of the vehiculos key, not on ida. iExpira is descending, so a walk in
// its order meets the latest fechaS first. In both search indexes importe comes last: it is there
// to be summed, not to find rows.
const TableSchema& facturasSchema() {
  static const TableSchema schema{
      QStringLiteral("TbFacturas"),
      {autoInc(facturas::kId), integer(facturas::kIdc), date(facturas::kFechaE),
       date(facturas::kFechaS), time(facturas::kHoraE), time(facturas::kHoraS),
       currency(facturas::kImporte), boolean(facturas::kPagado), date(facturas::kFechaP)},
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
      {autoInc(tabonados::kIdta), text(tabonados::kDesc, 15), currency(tabonados::kCuota),
       boolean(tabonados::kAcceso), integer(tabonados::kFaccesoAM), integer(tabonados::kFaccesoPM),
       text(tabonados::kMsg, 32)},
      {index("Primary", "idta", kPrimary)}};
  return schema;
}

// Tiempo is a plain integer that the writer supplies, not a number the table gives out, and the
// unique key keeps one price for each.
const TableSchema& preciosSchema() {
  static const TableSchema schema{QStringLiteral("precios"),
                                  {integer(precios::kTiempo), currency(precios::kPrecio)},
                                  {index("Primary", "Tiempo", kPrimary)}};
  return schema;
}

// iPuesto puts a desk's rows in id order, so the rows a closing counts, those after desdeDiario up
// to ultimoDiario, form one range of it. All the indexes are in the fixed list, so
// addSearchIndexes() has none to add here.
const TableSchema& diarioSchema() {
  using namespace diario;
  static const TableSchema schema{
      QStringLiteral("diario"),
      {autoInc(kId), text(kDesk, 10), date(kDay), time(kTime), integer(kKind), currency(kAmount),
       integer(kInvoice), boolean(kPending)},
      {index("Primary", kId, kPrimary), index("iPuesto", fieldList({kDesk, kId}), {}),
       index("iFactura", kInvoice, {}),
       // The pending rows a desk settles whenever its windows open, found without a walk over
       // every payment the desk ever took.
       index("iPendiente", fieldList({kPending, kDesk}), {})}};
  return schema;
}

// iDesde makes the store itself refuse a second closing from the same start: once a desk has a row
// with desdeDiario 120, another with 120 fails for that desk, while a different desk may still use
// 120.
const TableSchema& cierresSchema() {
  using namespace cierres;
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

// The key is the pair anio and mes, both supplied by the writer, so a second row for the same
// month is refused.
const TableSchema& emisionesSchema() {
  static const TableSchema schema{
      QStringLiteral("emisiones"),
      {integer(emisiones::kAnio), integer(emisiones::kMes), integer(emisiones::kUltimoAbonado),
       integer(emisiones::kUltimaFacturaPrevia), boolean(emisiones::kTerminada)},
      {index("Primary", "anio;mes", kPrimary)}};
  return schema;
}

namespace {

// Both lists are cleared first, so definitions the table already held do not mix with the
// schema's. The fields and indexes are added in list order, and the table keeps these definitions
// after the call.
void define(Table& table, const QList<FieldDef>& fields, const QList<IndexDef>& indexes) {
  table.clearFieldDefs();
  for (const FieldDef& field : fields) table.addFieldDef(field);
  table.clearIndexDefs();
  for (const IndexDef& index : indexes) table.addIndexDef(index);
}

}  // namespace

void applyCreationRule(Table& table, const TableSchema& schema) {
  if (table.fileExists()) return;
  // The search indexes go after the fixed ones, which so keep the same places whether or not a
  // schema has any.
  define(table, schema.fields, schema.indexes + schema.searchIndexes);
  table.createTable();
}

void addSearchIndexes(Table& table, const TableSchema& schema) {
  // The fields are defined too, although no column is created: an index statement is planned from
  // the fields as well as the indexes. The fixed indexes are left out, so one that is lacking is
  // not made here.
  define(table, schema.fields, schema.searchIndexes);
  table.createMissingIndexes();
}
