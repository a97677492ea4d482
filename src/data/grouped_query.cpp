#include "data/grouped_query.h"

#include <QSqlQuery>
#include <optional>

#include "data/fields_codec.h"
#include "data/filter.h"
#include "data/sqlite_engine.h"
#include "data/table.h"

namespace {

// The statement's engine-specific text, kept together.
// A stored number as Field reads it: a number, the fraction dropped.
QString storedNumber(const QString& column) {
  return QStringLiteral("CAST(%1 AS INTEGER)").arg(column);
}
// The hour of a stored time "HH:MM:SS.zzz"; an empty time reads as midnight.
QString hourOf(const QString& column) {
  return QStringLiteral("COALESCE(CAST(substr(%1, 1, 2) AS INTEGER), 0)").arg(column);
}

bool isSummable(FieldType type) {
  return type == FieldType::Integer || type == FieldType::Currency || type == FieldType::AutoInc;
}

// The file's columns, as the filter and the statement need them.
class Columns final {
 public:
  Columns(const FileSchema& schema, const QString& table) : m_schema(schema), m_table(table) {}

  std::optional<FilterColumn> find(const QString& name) const {
    for (const FileColumn& c : m_schema.columns) {
      if (c.name.compare(name.trimmed(), Qt::CaseInsensitive) != 0) continue;
      const FieldType type = c.type == FieldType::AutoInc ? FieldType::Integer : c.type;
      return FilterColumn{SqliteEngine::quote(c.name), c.name, type, c.size};
    }
    return std::nullopt;
  }
  FilterColumn require(const QString& name) const {
    const auto column = find(name);
    if (!column)
      throw EngineError(
          QStringLiteral("La tabla %1 no tiene el campo %2.").arg(m_table, name.trimmed()),
          m_table, name.trimmed());
    return *column;
  }
  SqlCondition condition(const QString& text) const {
    return filterCondition(parseFilter(text, m_table), text, m_table,
                           [this](const QString& name) { return find(name); });
  }

 private:
  const FileSchema& m_schema;
  QString m_table;
};

}  // namespace

GroupedQuery::GroupedQuery(const QString& fileName, const QString& context)
    : m_fileName(fileName), m_context(context) {}

void GroupedQuery::setFilter(const QString& filterText) { m_filter = filterText; }

void GroupedQuery::groupBy(const QString& fieldName) {
  m_groupField = fieldName;
  m_byHour = false;
}

void GroupedQuery::groupByHour(const QString& timeField) {
  m_groupField = timeField;
  m_byHour = true;
}

void GroupedQuery::addSum(const QString& fieldName, const QString& conditionText) {
  m_sums << Sum{fieldName, conditionText};
}

QList<GroupedQuery::Group> GroupedQuery::groups() const {
  const Table file(m_fileName);
  const QString table = file.tableName();
  if (!file.fileExists())
    throw EngineError(
        QStringLiteral("No existe el archivo %1 de la tabla %2.").arg(m_fileName, table), table);
  SqliteConnection connection(m_fileName, table, m_context);
  const FileSchema schema = connection.readSchema();
  const Columns columns(schema, table);

  // 1. The select list: key, count, sums; the sums' conditions bind first.
  QStringList select;
  QVariantList values;
  std::optional<FilterColumn> key;
  if (!m_groupField.isEmpty()) {
    key = columns.require(m_groupField);
    if (m_byHour && key->type != FieldType::Time)
      throw EngineError(QStringLiteral("El campo %1 de la tabla %2 no es una hora.")
                            .arg(key->name, table),
                        table, key->name);
    select << (m_byHour ? hourOf(key->sql) : key->sql);
  }
  select << QStringLiteral("COUNT(*)");
  for (const Sum& sum : m_sums) {
    const FilterColumn field = columns.require(sum.field);
    if (!isSummable(field.type))
      throw EngineError(QStringLiteral("No se puede sumar el campo %1 de la tabla %2: no es un "
                                       "importe ni un número.")
                            .arg(field.name, table),
                        table, field.name);
    const SqlCondition only = columns.condition(sum.condition);
    select << (only.sql.isEmpty() ? QStringLiteral("SUM(%1)").arg(storedNumber(field.sql))
                                  : QStringLiteral("SUM(CASE WHEN %1 THEN %2 END)")
                                        .arg(only.sql, storedNumber(field.sql)));
    values << only.values;
  }

  // 2. The rows, then the groups in key order.
  QString sql = QStringLiteral("SELECT %1 FROM %2")
                    .arg(select.join(QStringLiteral(", ")), SqliteEngine::quote(schema.table));
  const SqlCondition where = columns.condition(m_filter);
  if (!where.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + where.sql;
  values << where.values;
  if (key) sql += QStringLiteral(" GROUP BY 1 ORDER BY 1");

  // 3. Each row read as the fields read their values.
  QSqlQuery& query = connection.statement(sql);
  connection.run(query, values);
  QList<Group> groups;
  const int first = key ? 1 : 0;
  while (connection.fetch(query)) {
    Group group;
    if (key) {
      const QVariant stored = query.value(0);
      group.key = m_byHour ? QVariant(stored.toInt())
                           : fieldcodec::toValue({table, key->name, key->type, key->size}, stored);
    }
    group.count = query.value(first).toLongLong();
    for (int i = 0; i < m_sums.size(); ++i)
      group.sums << query.value(first + 1 + i).toLongLong();
    groups << group;
  }
  return groups;
}
