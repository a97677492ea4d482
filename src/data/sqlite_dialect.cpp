#include "data/sqlite_dialect.h"

#include "data/creation_plan.h"
#include "data/prefix_ranges.h"
#include "data/spanish_folding.h"
#include "data/sqlite_text.h"

namespace {

// The auto-increment case returns early, so NOT NULL is never appended to it: INTEGER PRIMARY KEY
// makes the column an alias of the rowid, which cannot be null. A required text field of size 30
// gives "TEXT(30) NOT NULL"; SQLite itself does not enforce the 30.
QString declaredType(const FieldDef& field) {
  QString type;
  switch (field.type) {
    case FieldType::AutoInc:
      return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Integer:
      type = QStringLiteral("INTEGER");
      break;
    case FieldType::Text:
      type = field.size > 0 ? QStringLiteral("TEXT(%1)").arg(field.size) : QStringLiteral("TEXT");
      break;
    case FieldType::Boolean:
      type = QStringLiteral("BOOLEAN");
      break;
    case FieldType::Date:
      type = QStringLiteral("DATE");
      break;
    case FieldType::Time:
      type = QStringLiteral("TIME");
      break;
    case FieldType::Currency:
      type = QStringLiteral("CURRENCY");
      break;
  }
  return field.required ? type + QStringLiteral(" NOT NULL") : type;
}

}  // namespace

// An inner double quote is doubled, so a"b becomes "a""b" and cannot end the identifier early.
QString SqliteDialect::quote(const QString& identifier) const {
  QString quoted = identifier;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString SqliteDialect::rowId() const { return QStringLiteral("rowid"); }

QString SqliteDialect::caseInsensitiveCollation() const { return QLatin1String(kFoldingCollation); }

// The column goes in as given, so the caller quotes it; the one placeholder is for the prefix to
// be bound.
QString SqliteDialect::prefixTest(const QString& column, bool caseInsensitive) const {
  return QStringLiteral("%1(%2, ?, %3) = 1")
      .arg(QString::fromLatin1(kPrefixFunction), column,
           caseInsensitive ? QStringLiteral("1") : QStringLiteral("0"));
}

QString SqliteDialect::prefixCandidates(const QString& table, const QString& column) const {
  const QString binary = column + QStringLiteral(" COLLATE BINARY");
  const QString arm = QStringLiteral("SELECT rowid AS r, %1 AS v FROM %2 WHERE %3")
                          .arg(column, quote(table), binary);
  QStringList arms;
  // Bytes bound as a blob, read as text in the file's encoding.
  for (int i = 0; i < kPrefixRangeSlots; ++i)
    arms << arm + QStringLiteral(" >= CAST(? AS TEXT) AND %1 < CAST(? AS TEXT)").arg(binary);
  // Texts from the first byte of 0x80 on, with blobs, which sort after every text; numbers
  // (stored in a column without text affinity) sort before every text.
  arms << arm + QStringLiteral(" >= CAST(X'80' AS TEXT)") << arm + QStringLiteral(" < ''");
  return QStringLiteral("SELECT r FROM (%1) WHERE %2(v, ?, 1) = 1")
      .arg(arms.join(QStringLiteral(" UNION ALL ")), QString::fromLatin1(kPrefixFunction));
}

QString SqliteDialect::prefixMatchCount(const QString& table, const QString& column) const {
  return QStringLiteral(
             "SELECT CASE WHEN (SELECT encoding FROM pragma_encoding) = 'UTF-8' THEN (SELECT "
             "COUNT(*) FROM (%1 LIMIT ?)) ELSE -1 END")
      .arg(prefixCandidates(table, column));
}

QString SqliteDialect::prefixMatchRows(const QString& table, const QString& column) const {
  return QStringLiteral("%1 IN (%2)").arg(rowId(), prefixCandidates(table, column));
}

QString SqliteDialect::storedNumber(const QString& column) const {
  return QStringLiteral("CAST(%1 AS INTEGER)").arg(column);
}

// A time is stored as text "HH:MM:SS.zzz".
QString SqliteDialect::hourOf(const QString& column) const {
  // "08:15:00.000" gives 8, and a NULL time gives 0 through COALESCE.
  return QStringLiteral("COALESCE(CAST(substr(%1, 1, 2) AS INTEGER), 0)").arg(column);
}

// The table, then each planned index; a case-insensitive key takes the Spanish folding
// collation, and a prefix search index stays binary (the search reads it as ranges), so that
// other programs can read the file. NULL is SQLite's least value: a key needs no NULLS clause.
QStringList SqliteDialect::createTable(const QString& table, const QList<FieldDef>& fields,
                                       const QList<IndexDef>& indexes) const {
  const CreationPlan plan = planCreation(table, fields, indexes);
  QStringList columns;
  for (const FieldDef& field : plan.fields)
    columns << quote(field.name) + u' ' + declaredType(field);
  QStringList statements{
      QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table), columns.join(u", "))};
  for (const PlannedIndex& index : plan.indexes) statements << createIndex(table, plan, index, {});
  return statements;
}

QString SqliteDialect::asRead(const QString& column) const {
  return QStringLiteral("%1(%2)").arg(QLatin1String(kTextAsReadFunction), column);
}

QString SqliteDialect::createIndex(const QString& table, const CreationPlan& plan,
                                   const PlannedIndex& index, const QString& condition) const {
  QStringList keys;
  for (const PlannedKey& k : index.keys) {
    QString key = quote(plan.fields[k.field].name);
    if (k.caseInsensitive) key += QStringLiteral(" COLLATE ") + caseInsensitiveCollation();
    if (k.descending) key += QStringLiteral(" DESC");
    keys << key;
  }
  return QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), condition, quote(index.name),
           quote(table), keys.join(u", "));
}
