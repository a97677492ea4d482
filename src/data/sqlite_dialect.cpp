#include "data/sqlite_dialect.h"

#include "data/engine_error.h"
#include "data/spanish_folding.h"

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

QStringList splitFields(const QString& fields) {
  QStringList names;
  for (const QString& name : fields.split(u';', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) names << name.trimmed();
  return names;
}

}  // namespace

void refuseTableCreation(const QString& table, const QString& reason, const QString& field) {
  throw EngineError(QStringLiteral("No se puede crear la tabla %1: %2.").arg(table, reason), table,
                    field);
}

QString SqliteDialect::quote(const QString& identifier) const {
  QString quoted = identifier;
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

QString SqliteDialect::rowId() const { return QStringLiteral("rowid"); }

QString SqliteDialect::caseInsensitiveCollation() const {
  return QLatin1String(kFoldingCollation);
}

QString SqliteDialect::prefixTest(const QString& column, bool caseInsensitive) const {
  return QStringLiteral("%1(%2, ?, %3) = 1")
      .arg(QString::fromLatin1(kPrefixFunction), column,
           caseInsensitive ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList SqliteDialect::createTable(const QString& table, const QList<FieldDef>& fields,
                                       const QList<IndexDef>& indexes) const {
  auto refuse = [&](const QString& reason, const QString& field = {}) {
    refuseTableCreation(table, reason, field);
  };
  if (fields.isEmpty()) refuse(QStringLiteral("no tiene campos"));
  QStringList columns;
  QStringList known;
  QString autoIncField;
  for (const FieldDef& field : fields) {
    if (field.name.trimmed().isEmpty()) refuse(QStringLiteral("hay un campo sin nombre"));
    if (known.contains(field.name, Qt::CaseInsensitive))
      refuse(QStringLiteral("el campo %1 está repetido").arg(field.name), field.name);
    if (field.type == FieldType::AutoInc) {
      if (!autoIncField.isEmpty())
        refuse(QStringLiteral("solo puede haber un campo autoincremental"), field.name);
      autoIncField = field.name;
    }
    known << field.name;
    columns << quote(field.name) + u' ' + declaredType(field);
  }
  QStringList statements{
      QStringLiteral("CREATE TABLE %1 (%2)").arg(quote(table), columns.join(u", "))};
  QStringList indexNames;
  for (const IndexDef& index : indexes) {
    if (indexNames.contains(index.name, Qt::CaseInsensitive) || index.name.trimmed().isEmpty())
      refuse(QStringLiteral("el nombre de índice «%1» falta o está repetido").arg(index.name));
    indexNames << index.name;
    const QStringList names = splitFields(index.fields);
    if (names.isEmpty()) refuse(QStringLiteral("el índice %1 no tiene campos").arg(index.name));
    // Every index named "Primary" is the primary one, unique.
    const bool primary = index.options.testFlag(IndexOption::Primary) ||
                         index.name.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    // The auto-increment field is the row id itself: its primary index needs no second copy.
    if (primary && names.size() == 1 && !autoIncField.isEmpty() &&
        names[0].compare(autoIncField, Qt::CaseInsensitive) == 0)
      continue;
    QStringList keys;
    for (const QString& name : names) {
      qsizetype at = known.size() - 1;
      while (at >= 0 && known[at].compare(name, Qt::CaseInsensitive) != 0) --at;
      if (at < 0)
        refuse(QStringLiteral("el índice %1 usa el campo %2, que no está definido")
                   .arg(index.name, name),
               name);
      QString key = quote(fields[at].name);
      if (index.options.testFlag(IndexOption::CaseInsensitive) &&
          fields[at].type == FieldType::Text)
        key += QStringLiteral(" COLLATE ") + caseInsensitiveCollation();
      if (index.options.testFlag(IndexOption::Descending)) key += QStringLiteral(" DESC");
      keys << key;
    }
    const bool unique = primary || index.options.testFlag(IndexOption::Unique);
    statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quote(index.name),
                           quote(table), keys.join(u", "));
  }

  return statements;
}
