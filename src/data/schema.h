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

// The creation rule, run as a table's before-open hook: when the table's file does not exist,
// define the schema's fields and indexes on it and create the file, empty. An existing file is
// never tested or altered.
void applyCreationRule(Table& table, const TableSchema& schema);
// Adds to the schema's existing table, which is not open, the search indexes it lacks; the
// others are left as they are.
void addSearchIndexes(Table& table, const TableSchema& schema);
