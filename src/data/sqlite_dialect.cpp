#include "data/sqlite_dialect.h"

#include "data/creation_plan.h"
#include "data/spanish_folding.h"
#include "data/sqlite_text.h"

namespace {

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

QString SqliteDialect::quote(const QString& identifier) const {
  QString quoted = identifier;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString SqliteDialect::rowId() const { return QStringLiteral("rowid"); }

QString SqliteDialect::caseInsensitiveCollation() const { return QLatin1String(kFoldingCollation); }

QString SqliteDialect::prefixTest(const QString& column, bool caseInsensitive) const {
  return QStringLiteral("%1(%2, ?, %3) = 1")
      .arg(QString::fromLatin1(kPrefixFunction), column,
           caseInsensitive ? QStringLiteral("1") : QStringLiteral("0"));
}

QString SqliteDialect::storedNumber(const QString& column) const {
  return QStringLiteral("CAST(%1 AS INTEGER)").arg(column);
}

// A time is stored as text "HH:MM:SS.zzz".
QString SqliteDialect::hourOf(const QString& column) const {
  return QStringLiteral("COALESCE(CAST(substr(%1, 1, 2) AS INTEGER), 0)").arg(column);
}

// The table, then each planned index; a case-insensitive key takes the Spanish folding
// collation. NULL is SQLite's least value, so an index key needs no NULLS clause.
QStringList SqliteDialect::createTable(const QString& table, const QList<FieldDef>& fields,
                                       const QList<IndexDef>& indexes) const {
  const CreationPlan plan = planCreation(table, fields, indexes);
  QStringList columns;
  for (const FieldDef& field : plan.fields)
    columns << quote(field.name) + u' ' + declaredType(field);
  QStringList statements{
      QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table), columns.join(u", "))};
  for (const PlannedIndex& index : plan.indexes)
    if (makesIndex(index)) statements << createIndex(table, plan, index, {});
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
