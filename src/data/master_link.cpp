/*
 * Turns the current row of a master table into the key that the leading order columns of a detail
 * table must equal. set() stores the master and its field names, resolve() checks the detail's
 * order against them and fixes m_count, and the key methods then convert that many values, so
 * resolve() has to follow set(). The key on show is kept in m_active and m_values, written by
 * resolve() and setKey().
 */
#include "data/master_link.h"

#include <algorithm>

#include "data/fields_codec.h"

namespace {

// Another table's field value as a stored value of this table's column; one that does not fit
// (an outside tool stored it) is empty, and an empty key matches nothing.
QVariant keyValue(const std::function<QVariant()>& read, const FieldSpec& to) {
  // The read is inside the try as well, so an EngineError from the master's field also gives an
  // empty value.
  try {
    const QVariant value = read();
    return value.isNull() ? QVariant() : fieldcodec::fromVariant(fieldcodec::comparable(to), value);
  } catch (const EngineError&) {
    return {};
  }
}

}  // namespace

void MasterLink::set(Table* master, const QString& masterFields) {
  QStringList fields;
  // Blank parts are dropped and names trimmed: "ida; ;idCard" gives ida and idCard.
  for (const QString& name : masterFields.split(u';', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) fields << name.trimmed();
  m_master = master;
  m_fields = master ? fields : QStringList();
}

void MasterLink::resolve(const StoredSchema& detail, const QString& detailName,
                         const QVector<OrderColumn>& order) {
  // The QPointer is null once the master is destroyed, so the link then counts no columns although
  // m_fields keeps its names.
  m_count = m_master ? int(m_fields.size()) : 0;
  if (m_count == 0) return;
  // The last order column is the row id appended as tie-breaker unless the index ends in it.
  for (int i = 0; i < m_count; ++i)
    if (i >= order.size() || order[i].field < 0)
      throw EngineError(QStringLiteral("El orden de la tabla %1 no empieza por %2 campos para "
                                       "enlazar con su maestra.")
                            .arg(detailName, QString::number(m_count)),
                        detailName);
  std::tie(m_active, m_values) = masterKey(detail, detailName, order);
}

std::pair<bool, QVariantList> MasterLink::masterKey(const StoredSchema& detail,
                                                    const QString& detailName,
                                                    const QVector<OrderColumn>& order) const {
  // A closed master gives false and no values; an open one gives true and m_count values, any of
  // which may be null.
  if (!m_master || !m_master->isActive()) return {false, {}};
  QList<Field> fields;
  for (const QString& name : m_fields.mid(0, m_count)) fields << m_master->fieldByName(name);
  return {true, keyOf([&fields](int i) { return fields[i].value(); }, detail, detailName, order)};
}

QVariantList MasterLink::keyOf(const std::function<QVariant(int field)>& masterValue,
                               const StoredSchema& detail, const QString& detailName,
                               const QVector<OrderColumn>& order) const {
  QVariantList values;
  for (int i = 0; i < m_count; ++i) {
    // The index is not checked here: order must be one that resolve() accepted. With order fields
    // 3 and 0, link value 0 takes the type of detail column 3 and value 1 that of column 0.
    const StoredColumn& column = detail.columns[order[i].field];
    values << keyValue([&] { return masterValue(i); }, {detailName, column.name, column.type, 0});
  }
  return values;
}

void MasterLink::requireMasterRow(const StoredSchema& detail, const QString& detailName,
                                  const QVector<OrderColumn>& order) const {
  if (m_count == 0) return;
  Table* master = m_master.data();
  bool stored =
      master && master->isActive() && !master->isEmpty() && master->state() != TableState::Insert;
  if (stored) {
    // Read afresh, since m_values is the key on show and setKey() may have put another there. One
    // null value is enough to refuse the row.
    const QVariantList values = masterKey(detail, detailName, order).second;
    stored =
        std::none_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
  }
  if (!stored)
    throw EngineError(
        QStringLiteral("No se puede añadir un registro a la tabla %1: la tabla %2 no tiene un "
                       "registro grabado al que pertenezca.")
            .arg(detailName, master ? master->tableName() : QStringLiteral("maestra")),
        detailName);
}

void MasterLink::setKey(bool active, QVariantList values) {
  m_active = active;
  m_values = std::move(values);
}

void MasterLink::connect(QObject* receiver, const std::function<void()>& changed) {
  // Dropping the old connections first keeps a second call from running changed twice for one
  // signal.
  disconnect();
  Table* master = m_master.data();
  if (!master) return;
  m_connections << QObject::connect(master, &Table::recordChanged, receiver, changed)
                << QObject::connect(master, &Table::fieldChanged, receiver, changed)
                << QObject::connect(master, &Table::stateChanged, receiver, changed);
}

void MasterLink::disconnect() {
  for (const auto& connection : m_connections) QObject::disconnect(connection);
  m_connections.clear();
}
