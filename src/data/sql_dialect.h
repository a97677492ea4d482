#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/creation_plan.h"
#include "data/fields.h"

// The statement texts of one engine. The cursor builds its conditions and orders from the pieces
// given here (quoted names, the row id, the collation, the prefix test) and asks for every
// statement by what it does, as Qt's models ask QSqlDriver::sqlStatement; the engine-specific
// text stays here. The statements given by default are portable SQL (row values, LIMIT); an
// engine overrides those it writes otherwise. Placeholders are "?", bound in the order written.
class SqlDialect {
 public:
  virtual ~SqlDialect() = default;

  virtual QString quote(const QString& identifier) const = 0;
  // The column that numbers a table's rows.
  virtual QString rowId() const = 0;
  // The collation of case-insensitive indexes on text fields (Spanish letters folded too).
  virtual QString caseInsensitiveCollation() const = 0;
  // "column begins with the bound text" (one placeholder), optionally ignoring case.
  virtual QString prefixTest(const QString& column, bool caseInsensitive) const = 0;
  // The rows whose column may begin with the bound prefix, ignoring case, read from a binary
  // index on the column (the bounds of prefixRangeBounds, then the prefix): how many of them do,
  // up to a bound limit (-1 when the file's text is not stored as UTF-8, which the ranges assume),
  // and the condition "the row is one of them". Empty for an engine that narrows no prefix so.
  virtual QString prefixMatchCount(const QString&, const QString&) const { return {}; }
  virtual QString prefixMatchRows(const QString&, const QString&) const { return {}; }
  // The expression sorted or compared in the collation; an empty collation is the binary order.
  virtual QString collated(const QString& expression, const QString& collation) const;
  // One term of an ORDER BY: empty values come first in ascending order, last in descending.
  virtual QString orderTerm(const QString& expression, bool descending) const;

  enum class Limit { Count, CountAndOffset };  // "LIMIT ?" or "LIMIT ? OFFSET ?"
  // The columns (expressions) of the table's rows that meet every non-empty condition, in the
  // order given (empty: any), the limit's placeholders last.
  virtual QString select(const QString& table, const QStringList& columns,
                         const QStringList& conditions, const QString& orderBy,
                         Limit limit = Limit::Count) const;
  virtual QString count(const QString& table, const QStringList& conditions) const;
  // The rows counted up to the bound limit (its placeholder last), without reading the others.
  virtual QString countUpTo(const QString& table, const QStringList& conditions) const;
  // The rows whose column is empty, read from the shorter end of an index on it: the empty rows
  // counted up to the bound limit; when they reach it, those not empty up to the limit too, and
  // when fewer, every row less those; only when both reach it, the empty rows one by one. Five
  // placeholders, each bound to the same limit; one statement, so one moment's rows.
  virtual QString countEmpty(const QString& table, const QString& column) const;
  // A stored number read as a whole number, its fraction dropped.
  virtual QString storedNumber(const QString& column) const;
  // The hour, 0 to 23, of a stored time of day; an empty time reads as midnight.
  virtual QString hourOf(const QString& column) const = 0;
  // The exact sum of an expression of stored numbers, read as whole numbers, as an integer.
  virtual QString sumOf(const QString& expression) const;
  // The exact sum of an integer column, stored values read as whole numbers.
  virtual QString sum(const QString& table, const QString& column,
                      const QStringList& conditions) const;
  // A row with these columns bound (none: every column its default).
  virtual QString insert(const QString& table, const QStringList& columns) const;
  // These columns of the row whose row id is bound after their new values, if each still holds
  // the value bound for it last (as read): a row another program changed in one of them meanwhile
  // is left as it is, and the statement touches no row.
  virtual QString update(const QString& table, const QStringList& columns) const;
  // A stored column as the desk reads it, to compare with a value read: where reading can change
  // a value (text that is not UTF-8), the comparison sees the value as read.
  virtual QString asRead(const QString& column) const { return column; }
  // The row whose row id is bound.
  virtual QString deleteRow(const QString& table) const;

  // The statements that create a table of these fields and indexes, empty; a definition the
  // engine cannot hold (no fields, a repeated name, an index on a missing field) is an
  // EngineError naming the table.
  virtual QStringList createTable(const QString& table, const QList<FieldDef>& fields,
                                  const QList<IndexDef>& indexes) const = 0;
  // The statements that add to an existing table of these fields those of these indexes it does
  // not have yet, leaving the others as they are.
  virtual QStringList createMissingIndexes(const QString& table, const QList<FieldDef>& fields,
                                           const QList<IndexDef>& indexes) const;

 protected:
  // A column name the engine keeps for itself (empty: none).
  virtual QString reservedColumn() const { return {}; }
  // One planned index; condition goes between INDEX and the name ("IF NOT EXISTS ").
  virtual QString createIndex(const QString& table, const CreationPlan& plan,
                              const PlannedIndex& index, const QString& condition) const = 0;
  QString where(const QStringList& conditions) const;  // " WHERE a AND b", or nothing
};
