#include "data/grouped_query.h"

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "data/engine.h"
#include "data/fields_codec.h"
#include "data/filter.h"
#include "data/table.h"

namespace {

// Runs of days a reader takes in turn, for a long read split at even days: enough that a run of
// busy days is a small part of the whole.
constexpr int kRunsAReader = 4;

bool isSummable(FieldType type) {
  return type == FieldType::Integer || type == FieldType::Currency || type == FieldType::AutoInc;
}

// The file's columns, as the filter and the statement need them.
class Columns final {
 public:
  // The schema and dialect are held by reference and must outlive this object; in groups() they
  // do, being obtained before it.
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
    return filterCondition(parseFilter(text, m_table), text, m_table, finder());
  }
  std::function<std::optional<FilterColumn>(const QString&)> finder() const {
    return [this](const QString& name) { return find(name); };
  }
  // An index of the file has the field as its first key, so that a run of its values is a range
  // of the index.
  bool leadsAnIndex(const QString& name) const {
    const int index = findColumn(m_schema, name);
    for (const StoredIndex& i : m_schema.indexes)
      if (!i.columns.isEmpty() && i.columns.first().column == index) return true;
    return false;
  }

 private:
  FilterColumn column(int index) const {
    const StoredColumn& c = m_schema.columns[index];
    // Auto-increment columns are treated as integers, because the codec regards auto-increment
    // values as read-only and a filter must still be able to compare with them.
    const FieldType type = c.type == FieldType::AutoInc ? FieldType::Integer : c.type;
    return {m_sql.quote(c.name), c.name, type, c.size};
  }

  const StoredSchema& m_schema;
  QString m_table;
  const SqlDialect& m_sql;
};

// The grouped read's statement: the select list, a condition (the filter's, or a run's), the
// grouping.
struct GroupedStatement {
  QString head;  // "SELECT ... FROM table"
  QVariantList headValues;
  QString tail;  // the grouping and its order

  std::pair<QString, QVariantList> where(const SqlCondition& condition) const {
    const QString clause =
        condition.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition.sql;
    return {head + clause + tail, headValues + condition.values};
  }
};

// Each row of a grouped read as a group, the key read as the field reads its values.
struct GroupReading {
  std::optional<FieldSpec> key;
  bool byHour = false;
  int sums = 0;

  QList<GroupedQuery::Group> read(EngineConnection& connection,
                                  const std::pair<QString, QVariantList>& statement) const {
    EngineStatement& query = connection.statement(statement.first);
    connection.run(query, statement.second);
    QList<GroupedQuery::Group> groups;
    const int first = key ? 1 : 0;
    while (connection.fetch(query)) {
      GroupedQuery::Group group;
      if (key) {
        const QVariant stored = connection.value(query, 0);
        group.key = byHour ? QVariant(stored.toInt()) : fieldcodec::toValue(*key, stored);
      }
      group.count = connection.value(query, first).toLongLong();
      for (int i = 0; i < sums; ++i)
        group.sums << connection.value(query, first + 1 + i).toLongLong();
      groups << group;
    }
    return groups;
  }
};

// A filter that holds a date field between two days, both included ("[f] >= 'a' AND [f] <= 'b'"),
// with its other terms.
struct DayRange {
  QDate first;
  QDate last;
  QList<FilterTerm> others;
};

std::optional<DayRange> dayRangeOf(const QList<FilterTerm>& terms, const FieldSpec& key) {
  DayRange range;
  for (const FilterTerm& term : terms) {
    if (term.field.compare(key.name, Qt::CaseInsensitive) != 0) {
      range.others << term;
      continue;
    }
    const bool lower = term.op == CompareOp::GreaterEqual && !range.first.isValid();
    const bool upper = term.op == CompareOp::LessEqual && !range.last.isValid();
    if ((!lower && !upper) || term.literal.kind != FilterLiteral::Kind::Text) return std::nullopt;
    const QVariant stored =
        fieldcodec::fromText(key, term.literal.text, fieldcodec::TextSyntax::Filter);
    if (stored.isNull()) return std::nullopt;  // an empty field
    (lower ? range.first : range.last) = fieldcodec::toValue(key, stored).toDate();
  }
  if (!range.first.isValid() || !range.last.isValid() || range.first > range.last)
    return std::nullopt;
  return range;
}

// The range's days in at most this many runs of even length, each with the filter's other terms:
// together they take the rows the filter takes, each once, in key order. Each run's own range is
// all the statement has on the key, so that it is the range of the index read.
QList<SqlCondition> dayRuns(const FilterColumn& key, const FieldSpec& spec, const DayRange& range,
                            const SqlCondition& others, int most) {
  const qint64 days = range.first.daysTo(range.last) + 1;
  const qint64 count = qMin<qint64>(most, days);
  QList<SqlCondition> runs;
  for (qint64 i = 0; i < count; ++i) {
    const bool last = i == count - 1;
    SqlCondition run{QStringLiteral("%1 >= ? AND %1 %2 ?").arg(key.sql, last ? u"<=" : u"<"),
                     {fieldcodec::fromVariant(spec, range.first.addDays(days * i / count)),
                      fieldcodec::fromVariant(
                          spec, last ? range.last : range.first.addDays(days * (i + 1) / count))}};
    if (!others.sql.isEmpty()) {
      run.sql += QStringLiteral(" AND ") + others.sql;
      run.values << others.values;
    }
    runs << run;
  }
  return runs;
}

// The runs read at once by this many readers, the query's own connection and others on threads of
// their own, each taking the next run not yet taken, so that a run of busy days holds up only its
// reader. Read again in one statement when another connection committed meanwhile, since the runs
// may then have seen different states.
QList<GroupedQuery::Group> readRunsAtOnce(Engine& engine, EngineConnection& own,
                                          const QString& fileName, const QString& table,
                                          const QString& context, const GroupedStatement& statement,
                                          const SqlCondition& filter,
                                          const QList<SqlCondition>& runs,
                                          const GroupReading& reading, int readers) {
  const qint64 version = own.dataVersion();
  std::vector<QList<GroupedQuery::Group>> read(runs.size());
  std::atomic<qsizetype> next = 0;
  auto readRuns = [&](EngineConnection& connection) {
    for (qsizetype run = next++; run < runs.size(); run = next++)
      read[run] = reading.read(connection, statement.where(runs[run]));
  };
  std::vector<std::future<void>> others;
  for (int i = 1; i < readers; ++i)
    others.push_back(std::async(std::launch::async,
                                [&] { readRuns(*engine.connect(fileName, table, context)); }));
  readRuns(own);
  for (auto& other : others) other.get();
  if (own.dataVersion() != version) return reading.read(own, statement.where(filter));
  QList<GroupedQuery::Group> groups;
  for (const auto& run : read) groups << run;
  return groups;
}

}  // namespace

GroupedQuery::GroupedQuery(const QString& fileName, const QString& context)
    : m_fileName(fileName), m_context(context) {}

void GroupedQuery::setFilter(const QString& filterText) { m_filter = filterText; }

// Shares its state with groupByHour, so the last of the two calls decides the grouping.
void GroupedQuery::groupBy(const QString& fieldName) {
  m_groupField = fieldName;
  m_byHour = false;
}

void GroupedQuery::groupByHour(const QString& timeField) {
  m_groupField = timeField;
  m_byHour = true;
}

void GroupedQuery::splitByDays() { m_byDays = true; }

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
  GroupedStatement statement;
  GroupReading reading;
  std::optional<FilterColumn> key;
  if (!m_groupField.isEmpty()) {
    key = columns.require(m_groupField);
    if (m_byHour && key->type != FieldType::Time)
      throw EngineError(
          QStringLiteral("El campo %1 de la tabla %2 no es una hora.").arg(key->name, table), table,
          key->name);
    select << (m_byHour ? sql.hourOf(key->sql) : key->sql);
    reading.key = FieldSpec{table, key->name, key->type, key->size};
    reading.byHour = m_byHour;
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
    statement.headValues << only.values;
  }
  reading.sums = int(m_sums.size());

  // 2. The rows, then the groups in key order.
  statement.head = QStringLiteral("SELECT %1 FROM %2")
                       .arg(select.join(QStringLiteral(", ")), sql.quote(schema.table));
  const QList<FilterTerm> terms = parseFilter(m_filter, table);
  const SqlCondition filter = filterCondition(terms, m_filter, table, columns.finder());
  if (key)
    statement.tail =
        QStringLiteral(" GROUP BY 1 ORDER BY ") + sql.orderTerm(QStringLiteral("1"), false);

  // 3. In one statement, or in runs of days read at once.
  const int readers = engine->readersAtOnce();
  const bool byDays = m_byDays && readers > 1 && key && !m_byHour && key->type == FieldType::Date &&
                      columns.leadsAnIndex(key->name);
  const std::optional<DayRange> range = byDays ? dayRangeOf(terms, *reading.key) : std::nullopt;
  const QList<SqlCondition> runs =
      range ? dayRuns(*key, *reading.key, *range,
                      filterCondition(range->others, m_filter, table, columns.finder()),
                      readers * kRunsAReader)
            : QList<SqlCondition>();
  if (runs.size() < 2) return reading.read(*connection, statement.where(filter));
  return readRunsAtOnce(*engine, *connection, m_fileName, table, m_context, statement, filter, runs,
                        reading, qMin(readers, int(runs.size())));
}
