#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "data/cursor_order.h"
#include "data/stored_schema.h"
#include "data/table.h"

// A detail table's link to its master: the master's fields whose values the detail's leading
// order columns must equal. The master is read only through its public interface.
class MasterLink final {
 public:
  // "ida" or "ida;idCard"; a null master, no link.
  void set(Table* master, const QString& masterFields);
  Table* master() const { return m_master.data(); }
  int count() const { return m_count; }  // linked order columns, once resolved

  // Checks the detail's order against the link and reads the master's key.
  void resolve(const StoredSchema& detail, const QString& detailName,
               const QVector<OrderColumn>& order);
  // The master's current key as stored values of the detail's columns; false when the master is
  // closed. A master value that does not fit the detail's column is empty.
  std::pair<bool, QVariantList> masterKey(const StoredSchema& detail, const QString& detailName,
                                          const QVector<OrderColumn>& order) const;
  // A key of the master's: masterValue gives its value of the i-th link field as Field::value()
  // gives it (of the current record, or of a row its cursor read ahead); a value that does not
  // fit the detail's column is empty.
  QVariantList keyOf(const std::function<QVariant(int field)>& masterValue,
                     const StoredSchema& detail, const QString& detailName,
                     const QVector<OrderColumn>& order) const;
  const QStringList& fields() const { return m_fields; }  // the master's, as set
  // A detail row takes its master's key: without a stored current master row with a key (none,
  // or one in insert not written yet) it would belong to no master and no view would show it.
  void requireMasterRow(const StoredSchema& detail, const QString& detailName,
                        const QVector<OrderColumn>& order) const;
  // The key the detail's view shows.
  void setKey(bool active, QVariantList values);

  bool active() const { return m_active; }
  const QVariantList& values() const { return m_values; }

  // Calls changed whenever the master's cursor, record or state changes, for as long as
  // receiver lives or until disconnect().
  void connect(QObject* receiver, const std::function<void()>& changed);
  void disconnect();

 private:
  QPointer<Table> m_master;
  QStringList m_fields;
  int m_count = 0;
  bool m_active = false;
  QVariantList m_values;
  QList<QMetaObject::Connection> m_connections;
};
