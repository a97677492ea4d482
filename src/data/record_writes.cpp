/*
 * Stores a cursor's record as one insert, update or delete. The kind and the columns to write pick
 * a cached text, the connection gives the statement for it, beforeRun is called, and the statement
 * is run and finished.
 */
#include "data/record_writes.h"

#include "data/engine.h"
#include "data/sql_dialect.h"

const QString& RecordWrites::text(char kind, const QList<int>& written) {
  // The key is the kind's byte and then each column number's raw bytes, in order: 'u' with columns
  // 2 and 5 makes 9 bytes where an int has four.
  QByteArray key(1, kind);
  key.reserve(1 + written.size() * qsizetype(sizeof(int)));
  for (int column : written) key.append(reinterpret_cast<const char*>(&column), sizeof column);
  auto found = texts.find(key);
  if (found != texts.end()) return *found;
  QStringList columns;
  for (int column : written) columns << schema.columns[column].name;
  const QString sqlText = kind == 'i'   ? sql.insert(schema.table, columns)
                          : kind == 'u' ? sql.update(schema.table, columns)
                                        : sql.deleteRow(schema.table);
  return *texts.insert(key, sqlText);
}

qint64 RecordWrites::insert(const RecordBuffer& record) {
  QList<int> columns;
  QVariantList values;
  columns.reserve(schema.columns.size());
  values.reserve(schema.columns.size());
  for (int i = 0; i < schema.columns.size(); ++i) {
    // Null fields stay out of the column list, so that a column's default can apply.
    if (record.values()[i].isNull()) continue;
    columns << i;
    values << record.values()[i];
  }
  EngineStatement& query = db.statement(text('i', columns));
  beforeRun();
  db.run(query, values);
  const qint64 rowId = db.insertedRowId(query);
  db.finish(query);
  return rowId;
}

int RecordWrites::update(const RecordBuffer& record, qint64 rowId) {
  QList<int> columns;
  QVariantList values;
  QVariantList readValues;
  for (int i = 0; i < schema.columns.size(); ++i) {
    if (!record.isChanged(i)) continue;
    columns << i;
    values << record.values()[i];
    readValues << record.shownValues()[i];
  }
  EngineStatement& query = db.statement(text('u', columns));
  beforeRun();
  // Bound in the order of the text's marks: the new values, the row id, then the shown values the
  // row must still hold.
  db.run(query, values << rowId << readValues);
  const int affected = db.rowsAffected(query);
  db.finish(query);
  return affected;
}

void RecordWrites::remove(qint64 rowId) {
  EngineStatement& query = db.statement(text('d', {}));
  beforeRun();
  db.run(query, {rowId});
  db.finish(query);
}
