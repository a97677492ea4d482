#pragma once

#include "data/sql_dialect.h"

// PostgreSQL's statement texts. A desk table is a table of the installation's schema with the
// desk's column names; the types are mapped so that values keep the storage format: integer
// integer, text varchar(n) in the "C" collation (the binary order of the SQLite files), boolean
// smallint 0/1, date date, time time(3), currency bigint ten-thousandths. Every table has a
// column "rowid" numbered by the server; an auto-increment field is a copy of it that the server
// keeps, so both are the same number as in SQLite. Case-insensitive order and comparison go
// through zul_ci() (data/postgres_folding.h); empty values sort first, as in SQLite. Each table's
// trigger announces every commit that changed it on the channel "zul.<schema>.<table>".
class PostgresDialect final : public SqlDialect {
 public:
  QString quote(const QString& identifier) const override;
  QString rowId() const override;
  QString caseInsensitiveCollation() const override;
  QString prefixTest(const QString& column, bool caseInsensitive) const override;
  QString collated(const QString& expression, const QString& collation) const override;
  QString orderTerm(const QString& expression, bool descending) const override;
  QString hourOf(const QString& column) const override;
  QString sumOf(const QString& expression) const override;
  // Returns the new row's row id as its one column.
  QString insert(const QString& table, const QStringList& columns) const override;
  // The table, its indexes (named "<table>.<index>": the server's index names are one namespace
  // per schema) and the trigger that announces its commits.
  QStringList createTable(const QString& table, const QList<FieldDef>& fields,
                          const QList<IndexDef>& indexes) const override;
  // The shared objects first, so that a server made before them gets the functions the new
  // indexes use.
  QStringList createMissingIndexes(const QString& table, const QList<FieldDef>& fields,
                                   const QList<IndexDef>& indexes) const override;
  // What every table of a schema shares, made (or brought up to date) before each creation: the
  // functions of the case folding and the trigger's, which announces each commit to a table.
  QStringList sharedObjects() const;
  // The statement that finds a table of the current schema by its name in any letter case: its
  // oid and its name as the server spells it; the name is bound twice.
  QString findTable() const;

  static QString indexName(const QString& table, const QString& index);

 private:
  QString createIndex(const QString& table, const CreationPlan& plan, const PlannedIndex& index,
                      const QString& condition) const override;
  QString reservedColumn() const override { return rowId(); }
};
