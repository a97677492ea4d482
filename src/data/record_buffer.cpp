#include "data/record_buffer.h"

#include "data/engine_error.h"
#include "data/fields_codec.h"

namespace {

// Text that a column of numeric affinity might store as a number (a date or a time never does).
// A sign only leads the text or its exponent: the dashes of a date, the colons of a time, or any
// letter but the exponent's rule the text out without parsing it.
bool looksNumeric(const QVariant& value) {
  const QString text = value.toString();
  QChar before = u' ';
  for (const QChar c : text) {
    const bool sign = c == u'-' || c == u'+';
    if (sign && !before.isSpace() && before != u'e' && before != u'E') return false;
    if (!sign && !c.isDigit() && c != u'.' && c != u'e' && c != u'E' && !c.isSpace()) return false;
    before = c;
  }
  bool number = false;
  text.toDouble(&number);
  return number;
}

}  // namespace

void RecordBuffer::start(QVector<QVariant> values, QVector<QVariant> shown) {
  m_changed.fill(false, values.size());
  m_shown = shown.isEmpty() ? values : std::move(shown);
  m_values = std::move(values);
  m_modified = false;
}

void RecordBuffer::set(int column, QVariant stored) {
  m_values[column] = std::move(stored);
  m_changed[column] = true;
  m_modified = true;
}

void RecordBuffer::clear() {
  m_values.clear();
  m_shown.clear();
  m_changed.clear();
  m_modified = false;
}

void RecordBuffer::requirePrimaryKey(const StoredSchema& schema, const QString& tableName) const {
  const StoredIndex* primary = primaryIndex(schema);
  if (!primary) return;
  for (const StoredIndexColumn& key : primary->columns) {
    // The row id column may stay empty, as the table numbers it.
    if (key.column < 0 || key.column == schema.rowIdColumn || !m_values[key.column].isNull())
      continue;
    const QString field = schema.columns[key.column].name;
    throw EngineError(QStringLiteral("El campo %1 de la tabla %2 no puede quedar vacío: es la "
                                     "clave del índice principal.")
                          .arg(field, tableName),
                      tableName, field);
  }
}

std::optional<Row> RecordBuffer::rowAsBound(const StoredSchema& schema, qint64 rowId) const {
  // A trigger may alter the row once stored.
  if (schema.hasTriggers) return std::nullopt;
  Row row;
  row.rowId = rowId;
  row.values.resize(schema.columns.size());
  for (int i = 0; i < schema.columns.size(); ++i) {
    const StoredColumn& c = schema.columns[i];
    const QVariant& value = m_values[i];
    if (i == schema.rowIdColumn) {
      row.values[i] = QVariant::fromValue<qlonglong>(rowId);
    } else if (value.isNull()) {
      // The insert leaves empty values out, so a default would fill this column.
      if (c.hasDefault) return std::nullopt;
    } else if (fieldcodec::isIntegerStorage(c.type)
                   ? value.metaType() == QMetaType::fromType<qlonglong>()
                   : value.metaType() == QMetaType::fromType<QString>() &&
                         (c.keepsBoundText || !looksNumeric(value))) {
      // Text "0123" may come back as the number 123, so it gets here only when the column keeps
      // bound text; "12A" always does.
      row.values[i] = value;
    } else {
      return std::nullopt;
    }
  }
  return row;
}
