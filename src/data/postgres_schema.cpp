// Reading and creating a desk table on a PostgreSQL server.
#include <QRegularExpression>

#include "data/creation_plan.h"
#include "data/postgres_connection.h"
#include "data/postgres_folding.h"

namespace {

// Creations of every desk take this lock in turn, so that the shared objects are made once and
// two desks never create one table together.
constexpr qint64 kCreationLock = 0x5a554c;  // "ZUL"

FieldType typeOf(const QString& typeName, int modifier, int* size) {
  *size = 0;
  if (typeName == u"int2" || typeName == u"bool") return FieldType::Boolean;
  if (typeName == u"date") return FieldType::Date;
  if (typeName == u"time") return FieldType::Time;
  if (typeName == u"int8" || typeName == u"money") return FieldType::Currency;
  if (typeName.contains(u"int")) return FieldType::Integer;
  if ((typeName == u"varchar" || typeName == u"bpchar") && modifier > 4) *size = modifier - 4;
  return FieldType::Text;
}

}  // namespace

bool PostgresConnection::tableExists() {
  QtSqlStatement& query = once(m_dialect.findTable(), {m_table, m_table});
  const bool found = fetch(query);
  finish(query);
  return found;
}

void PostgresConnection::create(const QStringList& statements) {
  begin();
  try {
    execute(QStringLiteral("SET LOCAL client_min_messages TO warning"));
    execute(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kCreationLock});
    if (tableExists()) refuseTableCreation(m_table, QStringLiteral("ya existe en el servidor"));
    for (const QString& sql : m_dialect.sharedObjects() + statements) execute(sql);
    commit();
  } catch (...) {
    rollback();
    throw;
  }
}

StoredSchema PostgresConnection::readSchema() {
  StoredSchema schema;
  QtSqlStatement& found = once(m_dialect.findTable(), {m_table, m_table});
  if (!fetch(found))
    throw EngineError(QStringLiteral("El servidor de base de datos %1 no tiene la tabla %2.")
                          .arg(m_host, m_table),
                      m_table);
  m_oid = found.query.value(0).toLongLong();
  schema.table = found.query.value(1).toString();
  finish(found);
  // Taken before the columns and indexes, so that a change made while they are read shows later.
  schema.version = schemaVersion();

  // Triggers other than the announcing one, and whether the table announces its commits (a table
  // made by another program may not).
  QtSqlStatement& extras =
      once(QStringLiteral(
               "SELECT EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = ? AND NOT tgisinternal AND "
               "tgname "
               "<> 'zul_version'), EXISTS (SELECT 1 FROM pg_trigger WHERE tgrelid = ? AND tgname = "
               "'zul_version'), current_schema()"),
           {m_oid, m_oid});
  if (fetch(extras)) {
    schema.hasTriggers = extras.query.value(0).toBool();
    m_announced = extras.query.value(1).toBool();
    m_announcement =
        QStringLiteral("zul.") + extras.query.value(2).toString() + u'.' + schema.table;
  }
  finish(extras);
  // Listening before the first read: a commit after it is announced.
  if (m_announced) execute(QStringLiteral("LISTEN %1").arg(m_dialect.quote(m_announcement)));

  QtSqlStatement& columns = once(
      QStringLiteral(
          "SELECT a.attname, t.typname, a.atttypmod, a.atthasdef OR a.attidentity <> '', a.attnum, "
          "a.attidentity <> '', a.attgenerated = 's' AND pg_get_expr(d.adbin, d.adrelid) = 'rowid' "
          "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid LEFT JOIN pg_attrdef d ON "
          "d.adrelid = a.attrelid AND d.adnum = a.attnum WHERE a.attrelid = ? AND a.attnum > 0 AND "
          "NOT a.attisdropped ORDER BY a.attnum"),
      {m_oid});
  QHash<int, int> byNumber;  // attribute number: column, -1 for the row id
  bool hasRowId = false;
  while (fetch(columns)) {
    const QString name = columns.query.value(0).toString();
    const int number = columns.query.value(4).toInt();
    if (name == m_dialect.rowId() && columns.query.value(5).toBool()) {
      byNumber.insert(number, -1);
      hasRowId = true;
      continue;
    }
    StoredColumn column;
    column.name = name;
    column.type =
        typeOf(columns.query.value(1).toString(), columns.query.value(2).toInt(), &column.size);
    column.hasDefault = columns.query.value(3).toBool();
    column.keepsBoundText = column.type == FieldType::Text || column.type == FieldType::Date ||
                            column.type == FieldType::Time;
    if (columns.query.value(6).toBool()) {
      schema.rowIdColumn = int(schema.columns.size());
      column.type = FieldType::AutoInc;
      column.size = 0;
    }
    byNumber.insert(number, int(schema.columns.size()));
    schema.columns << column;
  }
  if (!hasRowId)
    throw EngineError(QStringLiteral("La tabla %1 del servidor %2 no tiene la columna rowid que "
                                     "numera sus filas y no se puede recorrer.")
                          .arg(m_table, m_host),
                      m_table);

  // Every index with its key columns; partial ones and those on other expressions than the sort
  // key cannot give a cursor its order.
  QtSqlStatement& keys = once(
      QStringLiteral(
          "SELECT ic.relname, i.indisunique, i.indkey[k - 1], (i.indoption[k - 1] & 1) = 1, "
          "pg_get_indexdef(i.indexrelid, k, true), i.indpred IS NULL FROM pg_index i JOIN pg_class "
          "ic ON ic.oid = i.indexrelid, generate_series(1, i.indnkeyatts) k WHERE i.indrelid = ? "
          "ORDER BY ic.oid, k"),
      {m_oid});
  // zul_ci(nombre::text): a varchar column is cast to the function's text.
  const QRegularExpression sortKey(QStringLiteral("^(?:\\w+\\.)?%1\\((.+?)(?:::[a-z ]+)?\\)$")
                                       .arg(QLatin1String(kPostgresSortKeyFunction)));
  QVector<StoredIndex> indexes;
  QVector<bool> usable;
  QString current;
  while (fetch(keys)) {
    const QString name = keys.query.value(0).toString();
    if (name != current) {
      current = name;
      const QString prefix = schema.table + u'.';
      indexes.append({name.startsWith(prefix) ? name.mid(prefix.size()) : name,
                      keys.query.value(1).toBool(),
                      {}});
      usable << keys.query.value(5).toBool();
    }
    int number = keys.query.value(2).toInt();
    QString collation;
    if (number == 0) {
      // zul_ci(nombre) or zul_ci("ApeNom"): the column in the case-insensitive order.
      QString column = sortKey.match(keys.query.value(4).toString()).captured(1);
      if (column.startsWith(u'"'))
        column = column.mid(1).chopped(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
      number = -1;
      for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
        if (it.value() >= 0 && schema.columns[it.value()].name == column) number = it.key();
      collation = m_dialect.caseInsensitiveCollation();
    }
    if (!byNumber.contains(number)) {
      usable.last() = false;
      continue;
    }
    indexes.last().columns.append(
        {byNumber.value(number), keys.query.value(3).toBool(), collation});
  }
  for (int i = 0; i < indexes.size(); ++i) {
    const StoredIndex& index = indexes[i];
    // The row id's own index and the auto-increment field's are the row order itself, as
    // SQLite's INTEGER PRIMARY KEY.
    const bool rowOrder = index.unique && index.columns.size() == 1 &&
                          (index.columns[0].column < 0 ||
                           (index.columns[0].column == schema.rowIdColumn &&
                            index.columns[0].collation.isEmpty() && !index.columns[0].descending));
    if (usable[i] && !rowOrder) schema.indexes << index;
  }
  return schema;
}
