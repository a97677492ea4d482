/*
 * Writes the PostgreSQL text for creating tables and indexes, inserting rows, ordering, prefix
 * tests and finding a table; it only returns strings, which the caller runs. createTable() works
 * from a creation plan and emits the table, then its indexes, then the change trigger. That
 * trigger and the folded index keys call server functions, so the statements of sharedObjects()
 * must have run before. Index keys and order terms both come from collated() and orderTerm(),
 * which lets an index serve a cursor's order.
 */
#include "data/postgres_dialect.h"

#include "data/creation_plan.h"
#include "data/postgres_folding.h"

namespace {

// Must stay lower case: it is written unquoted in some statements and quoted in others, and the
// server folds only unquoted names to lower case.
constexpr char kRowId[] = "rowid";

QString columnType(const FieldDef& field, const QString& quoted) {
  QString type;
  switch (field.type) {
    case FieldType::AutoInc:
      // The server computes this copy of the row id, so an insert cannot give it a value.
      // Returning here skips NOT NULL, which an identity's copy does not need.
      return QStringLiteral("integer GENERATED ALWAYS AS (%1) STORED").arg(QLatin1String(kRowId));
    case FieldType::Integer:
      type = QStringLiteral("integer");
      break;
    case FieldType::Text:
      // A size of 30 gives varchar(30), a size of 0 gives text; the parentheses make the binary
      // collation apply to both.
      type = (field.size > 0 ? QStringLiteral("varchar(%1)").arg(field.size)
                             : QStringLiteral("text")) +
             QStringLiteral(" COLLATE \"C\"");
      break;
    case FieldType::Boolean:
      // A null passes a CHECK, so a field that is not required can still be left empty.
      type = QStringLiteral("smallint CHECK (%1 IN (0, 1))").arg(quoted);
      break;
    case FieldType::Date:
      type = QStringLiteral("date");
      break;
    case FieldType::Time:
      type = QStringLiteral("time(3)");
      break;
    case FieldType::Currency:
      type = QStringLiteral("bigint");
      break;
  }
  return field.required ? type + QStringLiteral(" NOT NULL") : type;
}

}  // namespace

QString PostgresDialect::quote(const QString& identifier) const {
  QString quoted = identifier;
  // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier early.
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString PostgresDialect::rowId() const { return QLatin1String(kRowId); }

QString PostgresDialect::caseInsensitiveCollation() const { return QStringLiteral("ZUL_CI"); }

QString PostgresDialect::prefixTest(const QString& column, bool caseInsensitive) const {
  if (!caseInsensitive) return QStringLiteral("starts_with(%1, ?)").arg(column);
  return QStringLiteral("%1(%2, ?)").arg(QLatin1String(kPostgresPrefixFunction), column);
}

QString PostgresDialect::collated(const QString& expression, const QString& collation) const {
  // Only whether a collation is given counts: its name never reaches the SQL, and the sort key
  // function does the folding instead.
  if (collation.isEmpty()) return expression;
  return QStringLiteral("%1(%2)").arg(QLatin1String(kPostgresSortKeyFunction), expression);
}

// PostgreSQL's defaults are the reverse: nulls last ascending, first descending. Here empty values
// sort lowest both ways, so a descending order is the exact reverse of the ascending one and the
// same index can be read backwards.
QString PostgresDialect::orderTerm(const QString& expression, bool descending) const {
  return expression +
         (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

// A time is stored as time(3).
QString PostgresDialect::hourOf(const QString& column) const {
  // An empty time counts as hour 0, together with those just after midnight; 14:35 gives 14.
  return QStringLiteral("COALESCE(CAST(EXTRACT(HOUR FROM %1) AS integer), 0)").arg(column);
}

QString PostgresDialect::sumOf(const QString& expression) const {
  // The server sums bigint as numeric: cast back, so that the total stays an exact integer.
  return QStringLiteral("CAST(SUM(%1) AS bigint)").arg(expression);
}

// RETURNING makes the insert yield a row, from whose first column
// PostgresConnection::insertedRowId() takes the new id.
QString PostgresDialect::insert(const QString& table, const QStringList& columns) const {
  return SqlDialect::insert(table, columns) + QStringLiteral(" RETURNING ") + rowId();
}

// Index names share one namespace per schema, so two tables could not both have a plain "Primary".
// PostgresConnection::fail() takes the part after the first dot for its message.
QString PostgresDialect::indexName(const QString& table, const QString& index) {
  return table + u'.' + index;
}

QStringList PostgresDialect::createTable(const QString& table, const QList<FieldDef>& fields,
                                         const QList<IndexDef>& indexes) const {
  const CreationPlan plan = planCreation(table, fields, indexes, reservedColumn());
  // With an auto-increment field the row id is an integer, the type of the column that copies it;
  // otherwise it is a bigint.
  const bool autoInc = plan.autoIncField >= 0;
  QStringList columns{
      QStringLiteral("%1 %2 GENERATED ALWAYS AS IDENTITY")
          .arg(rowId(), autoInc ? QStringLiteral("integer") : QStringLiteral("bigint"))};
  for (const FieldDef& field : plan.fields)
    columns << quote(field.name) + u' ' + columnType(field, quote(field.name));
  QStringList statements{
      QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table), columns.join(QStringLiteral(", ")))};
  // The row id's index, and the auto-increment field's primary one (the copy of the row id orders
  // the cursor), in the cursor's own order: a primary key's index would not serve an order with
  // empty values first, even on a column that has none.
  auto uniqueIndex = [&](const QString& name, const QString& column) {
    statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                      .arg(quote(indexName(table, name)), quote(table),
                           orderTerm(quote(column), false));
  };
  uniqueIndex(rowId(), rowId());
  if (autoInc) uniqueIndex(QStringLiteral("Primary"), plan.fields[plan.autoIncField].name);
  for (const PlannedIndex& index : plan.indexes) statements << createIndex(table, plan, index, {});
  // Fires once per statement, however many rows it touches, and needs zul_notify_change() to exist
  // already.
  statements << QStringLiteral(
                    "CREATE TRIGGER zul_version AFTER INSERT OR UPDATE OR DELETE OR "
                    "TRUNCATE ON %1 FOR EACH STATEMENT EXECUTE FUNCTION "
                    "zul_notify_change()")
                    .arg(quote(table));
  return statements;
}

// A condition goes straight before the index name, so one that is not empty must bring its own
// trailing space.
QString PostgresDialect::createIndex(const QString& table, const CreationPlan& plan,
                                     const PlannedIndex& index, const QString& condition) const {
  QStringList keys;
  for (const PlannedKey& k : index.keys) {
    const QString key = quote(plan.fields[k.field].name);
    // The folded text in binary order: zul_starts() reads a prefix as a range of it.
    if (index.prefixSearch)
      keys << QStringLiteral("(%1(%2) COLLATE \"C\")")
                  .arg(QLatin1String(kPostgresFoldFunction), key);
    else
      keys << orderTerm(k.caseInsensitive ? collated(key, caseInsensitiveCollation()) : key,
                        k.descending);
  }
  // A single arg() call fills all the places at once, so a name that itself contains "%1" is left
  // as it is.
  return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), condition,
           quote(indexName(table, index.name)), quote(table), keys.join(QStringLiteral(", ")));
}

QStringList PostgresDialect::createMissingIndexes(const QString& table,
                                                  const QList<FieldDef>& fields,
                                                  const QList<IndexDef>& indexes) const {
  const QStringList statements = SqlDialect::createMissingIndexes(table, fields, indexes);
  // The functions go first because index keys may call them; when no index is missing, nothing is
  // run at all.
  return statements.isEmpty() ? statements : sharedObjects() + statements;
}

// The payload is empty because listeners count by channel, and the server merges equal
// announcements within a transaction: five statements on one table announce a single change at
// commit.
QStringList PostgresDialect::sharedObjects() const {
  QStringList statements = postgresFoldingFunctions();
  // The server tells every connection that listens, once the writer commits: no row to lock and
  // no round trip for the readers.
  statements << QStringLiteral(
      "CREATE OR REPLACE FUNCTION zul_notify_change() RETURNS trigger LANGUAGE plpgsql AS $zul$ "
      "BEGIN PERFORM pg_notify('zul.' || TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME, ''); RETURN "
      "NULL; END $zul$");
  return statements;
}

// Takes the name twice, for the match in any letter case and for the sort. True sorts above false,
// so with both "Clientes" and "clientes" present, the exact spelling wins.
QString PostgresDialect::findTable() const {
  return QStringLiteral(
      "SELECT c.oid::bigint, c.relname FROM pg_class c WHERE c.relnamespace = "
      "current_schema()::regnamespace AND c.relkind IN ('r', 'p') AND lower(c.relname) = "
      "lower(?) ORDER BY c.relname = ? DESC LIMIT 1");
}
