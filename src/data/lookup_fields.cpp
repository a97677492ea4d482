/*
 * Shows fields of another table's matching row beside a table's own. LookupFields works on the
 * side of the table that shows them: resolve must first find the source columns and open the
 * lookup tables, then value turns a stored value into a field value and asks Table::lookupText for
 * the text. LookupMatches searches on the side of the table looked into, with one kept statement
 * per pair of key and result fields.
 */
#include "data/lookup_fields.h"

#include "data/engine.h"
#include "data/fields_codec.h"

int LookupFields::indexOf(const QString& name) const {
  for (int i = 0; i < m_lookups.size(); ++i)
    if (m_lookups[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void LookupFields::resolve(const StoredSchema& schema, const QString& tableName) {
  for (Lookup& lookup : m_lookups) {
    lookup.source = requireColumn(schema, tableName, lookup.sourceField);
    if (!lookup.table)
      throw EngineError(
          QStringLiteral("El campo %1 de la tabla %2 busca en una tabla que ya no existe.")
              .arg(lookup.name, tableName),
          tableName, lookup.name);
    if (!lookup.table->isActive()) lookup.table->open();
  }
}

QVariant LookupFields::value(int i, const QVector<QVariant>& values, const StoredSchema& schema,
                             const QString& tableName) const {
  const Lookup& lookup = m_lookups[i];
  if (!lookup.table || !lookup.table->isActive()) return {};
  const QVariant source = values.value(lookup.source);
  // This also covers a lookup not yet resolved: source is then -1, value() gives a null variant,
  // and the schema's columns are never indexed with -1.
  if (source.isNull()) return {};
  const StoredColumn& c = schema.columns[lookup.source];
  QVariant keyValue;
  try {
    keyValue = fieldcodec::toValue({tableName, c.name, c.type, c.size}, source);
  } catch (const EngineError&) {
    return {};  // a stored value its field cannot give finds no row
  }
  const QString text = lookup.table->lookupText(lookup.keyField, keyValue, lookup.resultField);
  // Cut to the lookup's declared size: with size 5, "Madrid" shows as "Madri". An empty text
  // becomes the null variant, so a matching row with an empty result looks the same as no match.
  return text.isEmpty() ? QVariant() : QVariant(text.left(lookup.size));
}

QVector<QVariant> LookupFields::values(const QVector<QVariant>& row, const StoredSchema& schema,
                                       const QString& tableName) const {
  QVector<QVariant> result;
  for (int i = 0; i < m_lookups.size(); ++i) result << value(i, row, schema, tableName);
  return result;
}

QString LookupMatches::text(EngineConnection& db, const SqlDialect& sql, const StoredSchema& schema,
                            const QString& tableName, const QString& keyField,
                            const QVariant& keyValue, const QString& resultField) {
  // The separator keeps pairs apart that would otherwise join alike, such as "ab" with "c" and "a"
  // with "bc". Names are taken as written, so another spelling of the same field gets its own
  // statement.
  const QString name = keyField + u'\x1f' + resultField;
  auto found = m_statements.constFind(name);
  if (found == m_statements.constEnd()) {
    Statement statement;
    statement.key = requireColumn(schema, tableName, keyField);
    statement.result = requireColumn(schema, tableName, resultField);
    // The query belongs to the connection and only its address is kept, so clear() has to be
    // called when the connection closes. Ordering by row id makes the choice among several matches
    // a fixed one.
    statement.query = &db.statement(sql.select(
        schema.table, {sql.quote(schema.columns[statement.result].name)},
        {sql.quote(schema.columns[statement.key].name) + QStringLiteral(" = ?")}, sql.rowId()));
    found = m_statements.insert(name, statement);
  }
  if (keyValue.isNull()) return {};
  const StoredColumn& key = schema.columns[found->key];
  const StoredColumn& result = schema.columns[found->result];
  // Brings the caller's value to the form the key column is compared in; one that comes out null
  // can match no row, so the query is not run.
  const QVariant value =
      fieldcodec::fromVariant(fieldcodec::comparable({tableName, key.name, key.type}), keyValue);
  if (value.isNull()) return {};
  EngineStatement& query = *found->query;
  // The key value, then 1 for the limit placeholder.
  db.run(query, {value, 1});
  QString text;
  if (db.fetch(query)) {
    text =
        fieldcodec::toText({tableName, result.name, result.type, result.size}, db.value(query, 0));
    // Only one row is fetched, so the statement is ended here, after its value has been read, and
    // is ready for the next run.
    db.finish(query);
  }
  return text;
}
