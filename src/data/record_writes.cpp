#include "data/record_writes.h"

#include "data/engine.h"

qint64 RecordWrites::insert(const RecordBuffer& record) {
  QStringList columns;
  QVariantList values;
  for (int i = 0; i < schema.columns.size(); ++i) {
    if (record.values()[i].isNull()) continue;
    columns << schema.columns[i].name;
    values << record.values()[i];
  }
  EngineStatement& query = db.statement(sql.insert(schema.table, columns));
  beforeRun();
  db.run(query, values);
  const qint64 rowId = db.insertedRowId(query);
  db.finish(query);
  return rowId;
}

int RecordWrites::update(const RecordBuffer& record, qint64 rowId) {
  QStringList columns;
  QVariantList values;
  QVariantList readValues;
  for (int i = 0; i < schema.columns.size(); ++i) {
    if (!record.isChanged(i)) continue;
    columns << schema.columns[i].name;
    values << record.values()[i];
    readValues << record.shownValues()[i];
  }
  EngineStatement& query = db.statement(sql.update(schema.table, columns));
  beforeRun();
  db.run(query, values << rowId << readValues);
  const int affected = db.rowsAffected(query);
  db.finish(query);
  return affected;
}

void RecordWrites::remove(qint64 rowId) {
  EngineStatement& query = db.statement(sql.deleteRow(schema.table));
  beforeRun();
  db.run(query, {rowId});
  db.finish(query);
}
