#pragma once

#include <QList>
#include <QString>

#include "fields.h"

class Table;

// The desk's six tables: fields and indexes in their fixed order.
struct TableSchema {
  QString name;  // "abonados"
  QList<FieldDef> fields;
  QList<IndexDef> indexes;
};

const TableSchema& abonadosSchema();
const TableSchema& vehiculosSchema();
const TableSchema& cardsSchema();
const TableSchema& facturasSchema();  // TbFacturas
const TableSchema& tabonadosSchema();
const TableSchema& preciosSchema();

// The desk's own tables beside those six, each created by its own rule. Their field names are
// spelled here once, for the schema and for the code that reads and writes them.

// diario (datos/diario.db): one row per payment a desk takes, written whole with the payment.
namespace JournalField {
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
}  // namespace JournalField
const TableSchema& diarioSchema();

// cierres (datos/cierres.db): one row per cash closing of a desk.
namespace ClosingField {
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
}  // namespace ClosingField
const TableSchema& cierresSchema();

// The creation rule, run as a table's before-open hook: when the table's file does not exist,
// define the schema's fields and indexes on it and create the file, empty. An existing file is
// never tested or altered.
void applyCreationRule(Table& table, const TableSchema& schema);
