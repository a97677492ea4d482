// Reading through the table: field reads, counts, sums, locate, positions and grid rows.
#include "data/table.h"

#include <algorithm>

#include "data/table_impl.h"

namespace {

// A value for a grid cell: one an outside tool stored that does not fit its field shows empty,
// since a cell cannot raise the error at every paint (a read through the field does).
QVariant shownValue(const std::function<QVariant()>& read) {
  try {
    return read();
  } catch (const EngineError&) {
    return {};
  }
}

}  // namespace

QString Field::name() const { return m_table->m_impl->spec(m_index).name; }
FieldType Field::type() const { return m_table->m_impl->spec(m_index).type; }
int Field::size() const { return m_table->m_impl->spec(m_index).size; }
bool Field::isReadOnly() const {
  return type() == FieldType::AutoInc || m_table->m_impl->isLookup(m_index);
}
bool Field::isNull() const { return m_table->m_impl->storedValue(m_index).isNull(); }

int Field::asInteger() const {
  return static_cast<int>(m_table->m_impl->read(m_index, fieldcodec::toInteger));
}
QString Field::asString() const { return m_table->m_impl->read(m_index, fieldcodec::toText); }
Money Field::asMoney() const { return m_table->m_impl->read(m_index, fieldcodec::toMoney); }
DateTime Field::asDateTime() const {
  return m_table->m_impl->read(m_index, fieldcodec::toDateTime);
}
bool Field::asBoolean() const { return m_table->m_impl->read(m_index, fieldcodec::toBoolean); }
QVariant Field::value() const {
  const auto& d = *m_table->m_impl;
  return fieldcodec::toValue(d.spec(m_index), d.storedValue(m_index));
}

bool Table::isEmpty() const {
  return !isActive() || (m_impl->state != TableState::Insert && !m_impl->hasRow);
}

int Table::recordCount() const {
  Impl& d = *m_impl;
  if (!isActive()) return 0;
  d.checkVersion();
  if (d.cache.count() < 0) d.cache.setCount(d.reader.count());
  return d.cache.count();
}

int Table::recordCountUpTo(int limit) const {
  Impl& d = *m_impl;
  if (!isActive() || limit <= 0) return 0;
  d.checkVersion();
  if (d.cache.count() >= 0) return qMin(d.cache.count(), limit);
  int counted = 0;
  const int recNo = d.cache.recNo();
  if (d.hasRow && recNo >= 0) {
    // The rows up to the current one are known to be there: only those after it are counted.
    if (recNo + 1 >= limit) return limit;
    counted = recNo + 1 + d.reader.countPast(d.keyOf(d.current), false, false, limit - recNo - 1);
  } else {
    counted = d.reader.countUpTo(limit);
  }
  if (counted < limit) d.cache.setCount(counted);
  return counted;
}

Money Table::sum(const QString& fieldName) const {
  Impl& d = *m_impl;
  d.requireConnected();
  const int index = d.numberField(
      fieldName, QStringLiteral("No se puede sumar el campo %1 de la tabla %2: no es un importe ni "
                                "un número."));
  // Stored values are read as Field reads them: a number, the fraction dropped.
  return d.reader.sum(index);
}

bool Table::locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
  Impl& d = *m_impl;
  d.requireConnected();
  const int index = d.fieldIndex(fieldName);
  if (d.isLookup(index))
    d.fail(QStringLiteral("No se puede buscar por el campo %1 de la tabla %2: se toma de otra "
                          "tabla.")
               .arg(fieldName, d.tableName),
           fieldName);
  d.leaveRecord();
  const StoredColumn& c = d.schema.columns[index];
  const QVariant stored = fieldcodec::fromVariant(fieldcodec::comparable(d.spec(index)), value);
  enum Match { Prefix, PrefixIgnoringCase, Empty, EqualIgnoringCase, Equal };
  const bool text = c.type == FieldType::Text;
  const Match match = text && options.partialKey
                          ? (options.caseInsensitive ? PrefixIgnoringCase : Prefix)
                      : stored.isNull()                 ? Empty
                      : text && options.caseInsensitive ? EqualIgnoringCase
                                                        : Equal;
  // A view read whole since the last commit to the file is searched as it was read, where the
  // comparison is the engine's for certain: whole numbers against a whole number or emptiness.
  if ((match == Equal || match == Empty) && fieldcodec::isIntegerStorage(c.type) &&
      (match == Empty || stored.metaType() == QMetaType::fromType<qlonglong>())) {
    if (const QVector<Row>* rows = d.wholeViewRead()) {
      const Row* found = nullptr;
      bool known = true;
      for (const Row& row : *rows) {
        const QVariant& v = row.values[index];
        if (!v.isNull() && v.metaType() != QMetaType::fromType<qlonglong>()) {
          known = false;
          break;
        }
        if (match == Empty ? v.isNull() : !v.isNull() && v.toLongLong() == stored.toLongLong()) {
          found = &row;
          break;
        }
      }
      if (known) return d.moveToMatch(found ? std::optional<Row>(*found) : std::nullopt);
    }
  }
  // The statement of each field and kind of match is built once per view.
  const auto condition = [&] {
    const QString column = d.sql->quote(c.name);
    switch (match) {
      case Prefix:
      case PrefixIgnoringCase:
        return d.sql->prefixTest(column, match == PrefixIgnoringCase);
      case Empty:
        return column + QStringLiteral(" IS NULL");
      case EqualIgnoringCase:
        return d.sql->collated(column, d.sql->caseInsensitiveCollation()) + QStringLiteral(" = ") +
               d.sql->collated(QStringLiteral("?"), d.sql->caseInsensitiveCollation());
      case Equal:
        break;
    }
    return column + QStringLiteral(" = ?");
  };
  if (match == PrefixIgnoringCase)
    if (const auto found = d.prefixMatchByIndex(index, stored.toString()))
      return d.moveToMatch(*found);
  QVariantList values;
  if (match == Prefix || match == PrefixIgnoringCase)
    values << (stored.isNull() ? QVariant(QStringLiteral("")) : stored);
  else if (match != Empty)
    values << stored;
  return d.moveToMatch(d.reader.firstMatch(index * 8 + match, condition, values));
}

bool Table::findNearest(const QString& fieldName, qint64 value) {
  Impl& d = *m_impl;
  d.requireConnected();
  const int index = d.numberField(fieldName, QStringLiteral("No se puede buscar el valor más "
                                                            "próximo en el campo %1 de la tabla "
                                                            "%2: no es un número."));
  const StoredColumn& c = d.schema.columns[index];
  d.leaveRecord();
  // Empty reads as 0, so it counts for a value up to 0: a second statement, kept apart from the
  // locate's (keys below 8 per field).
  const bool emptyCounts = value <= 0;
  const auto condition = [&] {
    const QString column = d.sql->quote(c.name);
    return emptyCounts ? QStringLiteral("(%1 >= ? OR %1 IS NULL)").arg(column)
                       : column + QStringLiteral(" >= ?");
  };
  return d.moveToMatch(d.reader.firstMatch(index * 8 + (emptyCounts ? 5 : 6), condition, {value}));
}

QString Table::lookupText(const QString& keyField, const QVariant& keyValue,
                          const QString& resultField) const {
  Impl& d = *m_impl;
  d.requireConnected();
  return d.lookupMatches.text(*d.db, *d.sql, d.schema, d.tableName, keyField, keyValue,
                              resultField);
}

Field Table::fieldByName(const QString& name) { return Field(this, m_impl->fieldIndex(name)); }

int Table::fieldCount() const {
  return isActive() ? m_impl->columnCount() + m_impl->lookups.count() : 0;
}

Field Table::field(int index) {
  m_impl->spec(index);
  return Field(this, index);
}

QStringList Table::fieldNames() const {
  QStringList names;
  if (!isActive()) return names;
  for (const StoredColumn& c : m_impl->schema.columns) names << c.name;
  for (int i = 0; i < m_impl->lookups.count(); ++i) names << m_impl->lookups.at(i).name;
  return names;
}

int Table::recNo() const {
  Impl& d = *m_impl;
  if (!isActive() || !d.hasRow) return -1;
  d.checkVersion();
  if (d.cache.recNo() < 0) {
    const int before = d.rowsBeforeCurrent();
    d.cache.positionCounted(before);
    d.remember(before, d.current);
  }
  return d.cache.recNo();
}

// Near either end of the view few rows are counted: those before the current one, or the view's
// count (kept until the next write) less the rows from the current one on. Elsewhere every row
// before it is counted, range by range.
int Table::Impl::rowsBeforeCurrent() {
  constexpr int kNearEnd = 64;
  const Key key = keyOf(current);
  const int near = reader.countPast(key, true, false, kNearEnd);
  if (near < kNearEnd) return near;
  const int fromCurrent = reader.countPast(key, false, true, kNearEnd);
  if (fromCurrent >= kNearEnd) return reader.countBefore(key);
  if (cache.count() < 0) cache.setCount(reader.count());
  // At least those counted before it, should a commit come between the counts.
  return std::max(near, cache.count() - fromCurrent);
}

void Table::moveToRecNo(int recNo) {
  Impl& d = *m_impl;
  d.requireConnected();
  d.leaveRecord();
  d.checkVersion();
  int target = qMax(0, recNo);
  if (d.cache.count() >= 0) target = qMin(target, d.cache.count() - 1);
  if (target < 0 || target == this->recNo()) return;
  QVector<Row> rows = d.rowsAtPosition(target, 1, d.cache.count());
  if (rows.isEmpty()) {
    // Past the last row means the last row; only then is the view counted.
    const int total = recordCount();
    target = total - 1;
    if (target < 0 || target == this->recNo()) return;
    rows = d.rowsAtPosition(target, 1, total);
    if (rows.isEmpty()) return;
  }
  d.setCurrent(rows.first());
  d.atBof = target == 0;
  d.atEof = false;
  d.cache.setRecNo(target);
  d.recordMoved();
}

QVector<QVector<QVariant>> Table::rowsAt(int fromRecNo, int count) const {
  Impl& d = *m_impl;
  QVector<QVector<QVariant>> result;
  if (!isActive() || count <= 0 || fromRecNo < 0) return result;
  d.checkVersion();
  // A known count bounds the rows; otherwise the view is not counted for them.
  const int total = d.cache.count();
  if (total >= 0) {
    if (fromRecNo >= total) return result;
    count = qMin(count, total - fromRecNo);
  }
  for (const Row& row : d.rowsAtPosition(fromRecNo, count, total)) {
    QVector<QVariant> values;
    values.reserve(d.columnCount() + d.lookups.count());
    for (int i = 0; i < d.columnCount(); ++i) {
      const StoredColumn& c = d.schema.columns[i];
      values << shownValue([&] {
        return fieldcodec::toValue({d.tableName, c.name, c.type, c.size, row.rowId}, row.values[i]);
      });
    }
    for (int i = 0; i < d.lookups.count(); ++i)
      values << shownValue([&] { return d.lookupValue(i, row.values); });
    result << values;
  }
  return result;
}

quint64 Table::rowsVersion() const {
  Impl& d = *m_impl;
  if (isActive()) d.checkVersion();
  return d.cache.version();
}

bool Table::isModified() const { return m_impl->editing() && m_impl->record.isModified(); }
