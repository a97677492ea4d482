#include "copy.h"

#include <algorithm>

#include "data/table.h"

namespace {

bool isNumeric(FieldType type) {
  return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::Currency;
}

// Mixes a value's hash so that a sum of them does not cancel out (splitmix64's finaliser).
quint64 mixed(quint64 x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

quint64 valueDigest(const QVariant& value) {
  if (value.isNull()) return 0;
  return mixed(qHash(QString::number(value.typeId()) + u':' + value.toString(), 0) + 1);
}

TableTally tallyOf(Table& table) {
  TableTally tally;
  tally.rows = table.recordCount();
  for (int i = 0; i < table.fieldCount(); ++i) {
    Field field = table.field(i);
    tally.columns.append({field.name(), isNumeric(field.type()) ? table.sum(field.name()) : 0, 0});
  }
  for (table.first(); !table.eof(); table.next())
    for (int i = 0; i < table.fieldCount(); ++i)
      tally.columns[i].digest += valueDigest(table.field(i).value());
  return tally;
}

QString firstDifference(const TableTally& source, const TableTally& target) {
  if (source.rows != target.rows)
    return QStringLiteral("el origen tiene %1 filas y el destino %2")
        .arg(source.rows)
        .arg(target.rows);
  for (const ColumnTally& column : source.columns) {
    auto other = std::find_if(target.columns.begin(), target.columns.end(),
                              [&](const ColumnTally& c) { return c.field == column.field; });
    if (other == target.columns.end())
      return QStringLiteral("el destino no tiene el campo %1").arg(column.field);
    if (other->sum != column.sum || other->digest != column.digest)
      return QStringLiteral("el campo %1 no tiene los mismos valores").arg(column.field);
  }
  return QString();
}

void makeTarget(Table& target, const TableSchema& schema) {
  target.clearFieldDefs();
  for (const FieldDef& field : schema.fields) target.addFieldDef(field);
  target.clearIndexDefs();
  for (const IndexDef& index : schema.indexes) target.addIndexDef(index);
  target.createTable();
}

int autoIncrementField(Table& table) {
  for (int i = 0; i < table.fieldCount(); ++i)
    if (table.field(i).type() == FieldType::AutoInc) return i;
  return -1;
}

void setFields(Table& source, QVector<Field>& targetFields, int numbered) {
  for (int i = 0; i < source.fieldCount(); ++i)
    if (i != numbered) targetFields[i].setValue(source.field(i).value());
}

// Posts the source's current record as a new target row. An auto-increment field cannot be
// written, so the target numbers the row itself: numbers below the source's (gaps left by
// deleted rows) are taken by the same record and deleted again until the target reaches it.
void copyRecord(Table& source, Table& target, QVector<Field>& targetFields, int numbered) {
  const int number = numbered < 0 ? 0 : source.field(numbered).asInteger();
  for (;;) {
    target.insert();
    setFields(source, targetFields, numbered);
    target.post();
    if (numbered < 0) return;
    const int given = targetFields[numbered].asInteger();
    if (given == number) return;
    if (given > number)
      throw CopyError(QStringLiteral("La tabla %1 del destino ya numeró sus filas hasta %2: la "
                                     "fila %3 no conservaría su número.")
                          .arg(target.tableName())
                          .arg(given - 1)
                          .arg(number)
                          .toStdString());
    target.deleteRecord();
  }
}

// Over a numbered target that has rows, each source row replaces the row of its number, those
// without a row are added, and rows the source lacks are deleted: the numbers the target has
// given out can never be given again.
void replaceNumberedRows(Table& source, Table& target, QVector<Field>& targetFields, int numbered) {
  const QString key = source.field(numbered).name();
  for (source.first(); !source.eof(); source.next()) {
    if (target.locate(key, source.field(numbered).asInteger())) {
      target.edit();
      setFields(source, targetFields, numbered);
      target.post();
    } else {
      copyRecord(source, target, targetFields, numbered);
    }
  }
  for (target.first(); !target.eof();) {
    if (source.locate(key, targetFields[numbered].asInteger()))
      target.next();
    else
      target.deleteRecord();
  }
}

void copyRows(Table& source, Table& target) {
  QVector<Field> targetFields;
  for (int i = 0; i < source.fieldCount(); ++i)
    targetFields.append(target.fieldByName(source.field(i).name()));
  const int numbered = autoIncrementField(source);
  if (numbered >= 0 && !target.isEmpty())
    return replaceNumberedRows(source, target, targetFields, numbered);
  for (target.first(); !target.isEmpty();) target.deleteRecord();
  for (source.first(); !source.eof(); source.next())
    copyRecord(source, target, targetFields, numbered);
}

}  // namespace

CopyOutcome copyTable(const TableSchema& schema, const TablePlace& from, const TablePlace& to,
                      bool overwrite, TableTally* tally) {
  Table source(from.fileName);
  source.setEngineContext(from.context);
  if (!source.fileExists()) return CopyOutcome::NoSource;
  source.open();
  const TableTally sourceTally = tallyOf(source);

  Table target(to.fileName);
  target.setEngineContext(to.context);
  if (!target.fileExists()) makeTarget(target, schema);
  target.open();
  if (!target.isEmpty() && !overwrite)
    throw CopyError(QStringLiteral("La tabla %1 del destino ya tiene filas: no se sobrescribe "
                                   "sin --sobrescribir.")
                        .arg(schema.name)
                        .toStdString());
  // Checked before the commit: a copy that does not add up is dropped with the target's group.
  target.startTransaction();
  copyRows(source, target);
  const TableTally targetTally = tallyOf(target);
  const QString difference = firstDifference(sourceTally, targetTally);
  if (!difference.isEmpty())
    throw CopyError(
        QStringLiteral("La copia de %1 no cuadra: %2.").arg(schema.name, difference).toStdString());
  target.commit();
  if (tally) *tally = targetTally;
  return CopyOutcome::Copied;
}
