#pragma once

#include "data/sql_dialect.h"

// SQLite's statement texts: double-quoted names, the rowid, and the functions every connection
// installs: the Spanish case folding (a collation and a prefix function) and text as read.
class SqliteDialect final : public SqlDialect {
 public:
  QString quote(const QString& identifier) const override;
  QString rowId() const override;
  QString caseInsensitiveCollation() const override;
  QString prefixTest(const QString& column, bool caseInsensitive) const override;
  QString storedNumber(const QString& column) const override;
  QString hourOf(const QString& column) const override;
  QString asRead(const QString& column) const override;
  QStringList createTable(const QString& table, const QList<FieldDef>& fields,
                          const QList<IndexDef>& indexes) const override;

 private:
  // A prefix search index would need the folding collation, which other programs reading the
  // files lack: it is left out, and the search reads the table.
  bool makesIndex(const PlannedIndex& index) const override { return !index.prefixSearch; }
  QString createIndex(const QString& table, const CreationPlan& plan, const PlannedIndex& index,
                      const QString& condition) const override;
};
