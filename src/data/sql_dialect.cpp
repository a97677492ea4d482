/*
 * Builds the SQL texts for reading, counting and writing rows, with ? marks where values are
 * bound. Table names are quoted here, and so are the column names given to insert, update and sum;
 * the columns, conditions and order given to select or the counts go in as finished SQL. Values
 * must be bound in the order of the marks, those of the conditions before those of a limit.
 */
#include "data/sql_dialect.h"

QString SqlDialect::collated(const QString& expression, const QString& collation) const {
  return collation.isEmpty() ? expression : expression + QStringLiteral(" COLLATE ") + collation;
}

// Empty conditions are skipped, and with none left the result is empty, so callers append it
// untested. The parts are joined without parentheses: a condition with an OR must bring its own.
QString SqlDialect::where(const QStringList& conditions) const {
  QStringList parts;
  for (const QString& c : conditions)
    if (!c.isEmpty()) parts << c;
  return parts.isEmpty() ? QString()
                         : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString SqlDialect::select(const QString& table, const QStringList& columns,
                           const QStringList& conditions, const QString& orderBy,
                           Limit limit) const {
  QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ") + quote(table) + where(conditions);
  if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
  return sql + (limit == Limit::CountAndOffset ? QStringLiteral(" LIMIT ? OFFSET ?")
                                               : QStringLiteral(" LIMIT ?"));
}

QString SqlDialect::count(const QString& table, const QStringList& conditions) const {
  return QStringLiteral("SELECT COUNT(*) FROM ") + quote(table) + where(conditions);
}

// The inner select stops at the limit: with 1000 matches and a limit of 50 the result is 50.
QString SqlDialect::countUpTo(const QString& table, const QStringList& conditions) const {
  return QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM ") + quote(table) + where(conditions) +
         QStringLiteral(" LIMIT ?) AS counted");
}

// Its five marks all take the limit. With 100 and a table of 1000 rows, 30 empty ones give 30; 960
// empty ones reach the limit, the 40 filled ones do not, and 1000 - 40 gives 960. When both reach
// it, the empty rows are counted in full.
QString SqlDialect::countEmpty(const QString& table, const QString& column) const {
  const QString empty = column + QStringLiteral(" IS NULL");
  const QString filled = countUpTo(table, {column + QStringLiteral(" IS NOT NULL")});
  // The filled rows are counted only once the empty ones reach the limit; the engine counts a
  // whole table from its pages, without stepping through the rows.
  return QStringLiteral(
             "SELECT CASE WHEN e.n < ? THEN e.n WHEN (%1) < ? THEN (%2) - (%1) ELSE (%3) "
             "END FROM (SELECT COUNT(*) AS n FROM (SELECT 1 FROM %4 WHERE %5 LIMIT ?) "
             "AS e1) AS e")
      .arg(filled, count(table, {}), count(table, {empty}), quote(table), empty);
}

QString SqlDialect::storedNumber(const QString& column) const {
  return QStringLiteral("CAST(%1 AS BIGINT)").arg(column);
}

QString SqlDialect::sumOf(const QString& expression) const {
  return QStringLiteral("SUM(%1)").arg(storedNumber(expression));
}

// SUM over no rows is NULL, not 0.
QString SqlDialect::sum(const QString& table, const QString& column,
                        const QStringList& conditions) const {
  return QStringLiteral("SELECT %1 FROM %2").arg(sumOf(quote(column)), quote(table)) +
         where(conditions);
}

QString SqlDialect::insert(const QString& table, const QStringList& columns) const {
  // An empty column list with empty VALUES would not be valid SQL.
  if (columns.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quote(table));
  QStringList names;
  for (const QString& c : columns) names << quote(c);
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(quote(table), names.join(QStringLiteral(", ")),
           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

QString SqlDialect::orderTerm(const QString& expression, bool descending) const {
  return descending ? expression + QStringLiteral(" DESC") : expression;
}

// For two columns the marks are two new values, the row id and two old values.
QString SqlDialect::update(const QString& table, const QStringList& columns) const {
  QStringList sets;
  QStringList unchanged{rowId() + QStringLiteral(" = ?")};
  for (const QString& c : columns) {
    sets << quote(c) + QStringLiteral(" = ?");
    // Two nulls count as equal here; with a plain = a field that was null would never match and
    // the update would touch no row.
    unchanged << asRead(quote(c)) + QStringLiteral(" IS NOT DISTINCT FROM ?");
  }
  return QStringLiteral("UPDATE %1 SET %2").arg(quote(table), sets.join(QStringLiteral(", "))) +
         where(unchanged);
}

QString SqlDialect::deleteRow(const QString& table) const {
  return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quote(table), rowId());
}

// Only the plan's index statements are used. IF NOT EXISTS goes by the name, so an index already
// there under that name stays as it is.
QStringList SqlDialect::createMissingIndexes(const QString& table, const QList<FieldDef>& fields,
                                             const QList<IndexDef>& indexes) const {
  const CreationPlan plan = planCreation(table, fields, indexes, reservedColumn());
  QStringList statements;
  for (const PlannedIndex& index : plan.indexes)
    statements << createIndex(table, plan, index, QStringLiteral("IF NOT EXISTS "));
  return statements;
}
