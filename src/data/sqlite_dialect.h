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
  QString prefixMatchCount(const QString& table, const QString& column) const override;
  QString prefixMatchRows(const QString& table, const QString& column) const override;
  QString storedNumber(const QString& column) const override;
  QString hourOf(const QString& column) const override;
  QString asRead(const QString& column) const override;
  QStringList createTable(const QString& table, const QList<FieldDef>& fields,
                          const QList<IndexDef>& indexes) const override;

 private:
  // The prefix search's candidates: the ranges of prefixRangeBounds, the texts that begin outside
  // ASCII and the values that are not text, each read from the column's binary index.
  QString prefixCandidates(const QString& table, const QString& column) const;
  QString createIndex(const QString& table, const CreationPlan& plan, const PlannedIndex& index,
                      const QString& condition) const override;
};
