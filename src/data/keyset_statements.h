#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "data/cursor_order.h"
#include "data/filter.h"
#include "data/sql_dialect.h"
#include "data/stored_schema.h"

using Key = QVector<QVariant>;  // a row's values of the order columns

// One arm of a keyset step: the rows past a key in the cursor's order, nearest first, that share
// the key's values on the leading columns and lie beyond it on the next one: one index range.
struct KeysetArm {
  QString condition;
  QVector<int> keyValues;  // the key's values bound, by order column, in placeholder order
  int column = 0;          // the order column the arm bounds
};

// The statement texts of a keyset cursor over one table in one dialect: the order, the view's
// condition (the master link on the leading order columns, then the filter) and the arms of a
// step. Pure text: nothing here runs.
class KeysetStatements final {
 public:
  KeysetStatements(const SqlDialect& dialect, const StoredSchema& schema,
                   const QVector<OrderColumn>& order, bool orderUnique, int linkCount)
      : m_sql(dialect),
        m_schema(schema),
        m_order(order),
        m_unique(orderUnique),
        m_linkCount(linkCount) {}

  QString column(const OrderColumn& c) const;  // the column's expression in its collation
  // The column compared with a bound value in its own collation: "a op ?".
  QString compared(const OrderColumn& c, const QString& op) const;
  // "a, b DESC, rowid" from order column `from` on, reversed when walking backward.
  QString orderBy(int from, bool backward) const;
  // The row id and every column of the rows that meet the conditions, in that order; a limit
  // placeholder last (and an offset one after it).
  QString select(const QStringList& conditions, const QString& orderBy, bool withOffset) const;
  QString count(const QStringList& conditions) const;
  QString countUpTo(const QStringList& conditions) const;  // the limit's placeholder last
  QString sum(int column, const QStringList& conditions) const;
  int columnCount() const { return int(m_schema.columns.size()); }
  int linkCount() const { return m_linkCount; }
  QString rowIdEquals() const { return m_sql.rowId() + QStringLiteral(" = ?"); }
  // The link's values on the leading order columns (an inactive link or an empty value shows no
  // row), joined with the filter's condition.
  SqlCondition view(bool linkActive, const QVariantList& linkValues,
                    const SqlCondition& filter) const;
  // The views of several master rows at once: the rows whose link values are one of the keys
  // (each the link's values; an empty value matches nothing, so the text depends only on how
  // many keys there are), joined with the filter's condition.
  SqlCondition views(const QList<QVariantList>& keys, const SqlCondition& filter) const;
  // The arms past the key (at it too when inclusive), in the direction walked; empty values sort
  // first. The key's link columns are not bounded: the view holds them.
  QVector<KeysetArm> arms(const Key& key, bool backward, bool inclusive) const;

 private:
  const SqlDialect& m_sql;
  const StoredSchema& m_schema;
  const QVector<OrderColumn>& m_order;
  bool m_unique;
  int m_linkCount;
};
