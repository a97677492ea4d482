#include "data/grouped_query.h"

#include <optional>

#include "data/engine.h"
#include "data/fields_codec.h"
#include "data/filter.h"
#include "data/table.h"

namespace {

bool isSummable(FieldType type) {
  return type == FieldType::Integer || type == FieldType::Currency || type == FieldType::AutoInc;
}

// The file's columns, as the filter and the statement need them.
class Columns final {
 public:
  Columns(const StoredSchema& schema, const QString& table, const SqlDialect& sql)
      : m_schema(schema), m_table(table), m_sql(sql) {}

  std::optional<FilterColumn> find(const QString& name) const {
    const int index = findColumn(m_schema, name);
    if (index < 0) return std::nullopt;
    return column(index);
  }
  FilterColumn require(const QString& name) const {
    return column(requireColumn(m_schema, m_table, name));
  }
  SqlCondition condition(const QString& text) const {
    return filterCondition(parseFilter(text, m_table), text, m_table,
                           [this](const QString& name) { return find(name); });
  }

 private:
  FilterColumn column(int index) const {
    const StoredColumn& c = m_schema.columns[index];
    const FieldType type = c.type == FieldType::AutoInc ? FieldType::Integer : c.type;
    return {m_sql.quote(c.name), c.name, type, c.size};
  }

  const StoredSchema& m_schema;
  QString m_table;
  const SqlDialect& m_sql;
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

QString GroupedQuery::tableName() const { return Table(m_fileName).tableName(); }

bool GroupedQuery::fileExists() const {
  return engineFor(m_context)->tableExists(m_fileName, tableName());
}

QList<GroupedQuery::Group> GroupedQuery::groups() const {
  const QString table = tableName();
  const std::shared_ptr<Engine> engine = engineFor(m_context);
  const SqlDialect& sql = engine->dialect();
  const std::unique_ptr<EngineConnection> connection =
      engine->connect(m_fileName, table, m_context);
  const StoredSchema schema = connection->readSchema();
  const Columns columns(schema, table, sql);

  // 1. The select list: key, count, sums; the sums' conditions bind first.
  QStringList select;
  QVariantList values;
  std::optional<FilterColumn> key;
  if (!m_groupField.isEmpty()) {
    key = columns.require(m_groupField);
    if (m_byHour && key->type != FieldType::Time)
      throw EngineError(
          QStringLiteral("El campo %1 de la tabla %2 no es una hora.").arg(key->name, table), table,
          key->name);
    select << (m_byHour ? sql.hourOf(key->sql) : key->sql);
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
    select << sql.sumOf(only.sql.isEmpty()
                            ? field.sql
                            : QStringLiteral("CASE WHEN %1 THEN %2 END").arg(only.sql, field.sql));
    values << only.values;
  }

  // 2. The rows, then the groups in key order.
  QString statement = QStringLiteral("SELECT %1 FROM %2")
                          .arg(select.join(QStringLiteral(", ")), sql.quote(schema.table));
  const SqlCondition where = columns.condition(m_filter);
  if (!where.sql.isEmpty()) statement += QStringLiteral(" WHERE ") + where.sql;
  values << where.values;
  if (key)
    statement +=
        QStringLiteral(" GROUP BY 1 ORDER BY ") + sql.orderTerm(QStringLiteral("1"), false);

  // 3. Each row read as the fields read their values.
  EngineStatement& query = connection->statement(statement);
  connection->run(query, values);
  QList<Group> groups;
  const int first = key ? 1 : 0;
  while (connection->fetch(query)) {
    Group group;
    if (key) {
      const QVariant stored = connection->value(query, 0);
      group.key = m_byHour ? QVariant(stored.toInt())
                           : fieldcodec::toValue({table, key->name, key->type, key->size}, stored);
    }
    group.count = connection->value(query, first).toLongLong();
    for (int i = 0; i < m_sums.size(); ++i)
      group.sums << connection->value(query, first + 1 + i).toLongLong();
    groups << group;
  }
  return groups;
}
