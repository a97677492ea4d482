#pragma once

#include <QList>
#include <QString>

#include "fields.h"

class Table;

// The field names of the desk's tables as the storage format spells them, each written once
// here: the schemas below declare the tables with them, and every read and write of a field
// names it through them (facturas::kPagado is TbFacturas' "pagado").
namespace abonados {
inline constexpr char kIda[] = "ida";
inline constexpr char kDni[] = "dni";
inline constexpr char kNombre[] = "nombre";
inline constexpr char kApellidos[] = "apellidos";
inline constexpr char kDireccion[] = "direccion";
inline constexpr char kLocalidad[] = "localidad";
inline constexpr char kProvincia[] = "provincia";
inline constexpr char kCp[] = "cp";
inline constexpr char kTelefono1[] = "telefono1";
inline constexpr char kTelefono2[] = "telefono2";
inline constexpr char kTipoa[] = "tipoa";
inline constexpr char kEstado[] = "estado";
inline constexpr char kVip[] = "vip";
inline constexpr char kDentro[] = "dentro";
inline constexpr char kFalta[] = "falta";
inline constexpr char kFperiodo[] = "fperiodo";
}  // namespace abonados
namespace vehiculos {
inline constexpr char kIdc[] = "idc";
inline constexpr char kIda[] = "ida";
inline constexpr char kIdCard[] = "idCard";
inline constexpr char kMatricula[] = "matricula";
inline constexpr char kColor[] = "color";
inline constexpr char kModelo[] = "modelo";
inline constexpr char kIdplaza[] = "idplaza";
}  // namespace vehiculos
namespace cards {
inline constexpr char kId[] = "id";
inline constexpr char kIdowner[] = "idowner";
inline constexpr char kIdh[] = "idh";
inline constexpr char kIdCard[] = "idCard";
inline constexpr char kVCard[] = "vCard";
inline constexpr char kFechaM[] = "fechaM";
inline constexpr char kAcceso[] = "acceso";
inline constexpr char kVip[] = "vip";
inline constexpr char kMsg[] = "msg";
}  // namespace cards
namespace facturas {
inline constexpr char kId[] = "id";
inline constexpr char kIdc[] = "idc";
inline constexpr char kFechaE[] = "fechaE";
inline constexpr char kFechaS[] = "fechaS";
inline constexpr char kHoraE[] = "horaE";
inline constexpr char kHoraS[] = "horaS";
inline constexpr char kImporte[] = "importe";
inline constexpr char kPagado[] = "pagado";
inline constexpr char kFechaP[] = "fechaP";
}  // namespace facturas
namespace tabonados {
inline constexpr char kIdta[] = "idta";
inline constexpr char kDesc[] = "desc";
inline constexpr char kCuota[] = "cuota";
inline constexpr char kAcceso[] = "acceso";
inline constexpr char kFaccesoAM[] = "faccesoAM";
inline constexpr char kFaccesoPM[] = "faccesoPM";
inline constexpr char kMsg[] = "msg";
}  // namespace tabonados
namespace precios {
inline constexpr char kTiempo[] = "Tiempo";
inline constexpr char kPrecio[] = "Precio";
}  // namespace precios
namespace emisiones {
inline constexpr char kAnio[] = "anio";
inline constexpr char kMes[] = "mes";
inline constexpr char kUltimoAbonado[] = "ultimoAbonado";
inline constexpr char kUltimaFacturaPrevia[] = "ultimaFacturaPrevia";
inline constexpr char kTerminada[] = "terminada";
}  // namespace emisiones

// The desk's tables: fields and indexes in their fixed order.
struct TableSchema {
  QString name;  // "abonados"
  QList<FieldDef> fields;
  QList<IndexDef> indexes;
  // Indexes that only make the desk's searches and totals faster: a new table gets them after the
  // others; an existing one through addSearchIndexes(). The desk finds the same rows without them.
  QList<IndexDef> searchIndexes = {};
};

const TableSchema& abonadosSchema();
const TableSchema& vehiculosSchema();
const TableSchema& cardsSchema();
const TableSchema& facturasSchema();  // TbFacturas
const TableSchema& tabonadosSchema();
const TableSchema& preciosSchema();
// The monthly invoice emission's own record of its runs, one row per month.
const TableSchema& emisionesSchema();

// The desk's own tables beside those six, each created by its own rule. Their field names are
// spelled here once, for the schema and for the code that reads and writes them.

// diario (datos/diario.db): one row per payment a desk takes, written whole with the payment.
namespace diario {
inline constexpr char kId[] = "id";
inline constexpr char kDesk[] = "puesto";  // the desk that took it (ZUL.INI's Puesto)
inline constexpr char kDay[] = "fecha";    // the moment of the payment
inline constexpr char kTime[] = "hora";
inline constexpr char kKind[] = "tipo";  // 0 a ticket charged, 1 an invoice paid
inline constexpr char kAmount[] = "importe";
inline constexpr char kInvoice[] = "idFactura";  // the TbFacturas row: the sale or the invoice
// Written true before the payment's other rows and false once they are stored, so that a desk
// stopped in between can tell at its next start what the payment left.
inline constexpr char kPending[] = "pendiente";
}  // namespace diario
const TableSchema& diarioSchema();

// cierres (datos/cierres.db): one row per cash closing of a desk.
namespace cierres {
inline constexpr char kId[] = "id";
inline constexpr char kDesk[] = "puesto";
inline constexpr char kFromDay[] = "fechaDesde";  // the previous closing's moment, or the first
inline constexpr char kFromTime[] = "horaDesde";  // payment's when there is none
inline constexpr char kToDay[] = "fechaHasta";    // the moment of the closing
inline constexpr char kToTime[] = "horaHasta";
// It counts the desk's diario rows after desdeDiario (the previous closing's ultimoDiario, 0 for
// the first) up to ultimoDiario; no two closings of a desk start at the same row.
inline constexpr char kFromJournal[] = "desdeDiario";
inline constexpr char kLastJournal[] = "ultimoDiario";
inline constexpr char kTickets[] = "nTickets";
inline constexpr char kTicketsTotal[] = "totalTickets";
inline constexpr char kInvoices[] = "nFacturas";
inline constexpr char kInvoicesTotal[] = "totalFacturas";
inline constexpr char kExpected[] = "esperado";
inline constexpr char kCounted[] = "contado";
inline constexpr char kDifference[] = "diferencia";  // contado - esperado
}  // namespace cierres
const TableSchema& cierresSchema();

// The creation rule, run as a table's before-open hook: when the table's file does not exist,
// define the schema's fields and indexes on it and create the file, empty. An existing file is
// never tested or altered.
void applyCreationRule(Table& table, const TableSchema& schema);
// Adds to the schema's existing table, which is not open, the search indexes it lacks; the
// others are left as they are.
void addSearchIndexes(Table& table, const TableSchema& schema);
