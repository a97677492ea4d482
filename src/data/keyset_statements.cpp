/*
 * Writes the SQL of a keyset cursor and, beside each condition, the values or key positions to
 * bind to it. Conditions use positional placeholders, so text and values must be built in step
 * throughout. The order columns begin with the link's, which view bounds by equality; arms then
 * splits "past this key" into ranges over the remaining ones. The dialect, schema and order are
 * held by reference and must outlive the object.
 */
#include "data/keyset_statements.h"

// A negative field stands for the row id, which has no entry in the schema's columns.
QString KeysetStatements::column(const OrderColumn& c) const {
  return m_sql.collated(c.field < 0 ? m_sql.rowId() : m_sql.quote(m_schema.columns[c.field].name),
                        c.collation);
}

QString KeysetStatements::compared(const OrderColumn& c, const QString& op) const {
  return column(c) + u' ' + op + u' ' + m_sql.collated(QStringLiteral("?"), c.collation);
}

QString KeysetStatements::orderBy(int from, bool backward) const {
  QStringList parts;
  // Walking backward flips each column's own direction: "a, b DESC" becomes "a DESC, b".
  for (int i = from; i < m_order.size(); ++i)
    parts << m_sql.orderTerm(column(m_order[i]), m_order[i].descending != backward);
  return parts.join(QStringLiteral(", "));
}

QString KeysetStatements::select(const QStringList& conditions, const QString& orderBy,
                                 bool withOffset) const {
  QStringList columns{m_sql.rowId()};
  for (const StoredColumn& c : m_schema.columns) columns << m_sql.quote(c.name);
  return m_sql.select(m_schema.table, columns, conditions, orderBy,
                      withOffset ? SqlDialect::Limit::CountAndOffset : SqlDialect::Limit::Count);
}

QString KeysetStatements::count(const QStringList& conditions) const {
  return m_sql.count(m_schema.table, conditions);
}

QString KeysetStatements::countUpTo(const QStringList& conditions) const {
  return m_sql.countUpTo(m_schema.table, conditions);
}

QString KeysetStatements::sum(int column, const QStringList& conditions) const {
  return m_sql.sum(m_schema.table, m_schema.columns[column].name, conditions);
}

SqlCondition KeysetStatements::view(bool linkActive, const QVariantList& linkValues,
                                    const SqlCondition& filter) const {
  SqlCondition view;
  QStringList parts;
  if (m_linkCount > 0) {
    bool empty = !linkActive;
    for (int i = 0; i < m_linkCount && !empty; ++i) {
      // An empty master key matches no detail row.
      if (linkValues[i].isNull()) {
        empty = true;
        break;
      }
      parts << compared(m_order[i], QStringLiteral("="));
      view.values << linkValues[i];
    }
    // Returned alone, without the filter: no placeholder is left, so the values gathered so far
    // must go too.
    if (empty) return {QStringLiteral("1 = 0"), {}};
  }
  if (!filter.sql.isEmpty()) {
    parts << filter.sql;
    view.values << filter.values;
  }
  view.sql = parts.join(QStringLiteral(" AND "));
  return view;
}

// Two keys on two link columns give "((a = ? AND b = ?) OR (a = ? AND b = ?))" with four values.
// Expects at least one key and one link column, as the brackets would otherwise be empty, and keys
// no shorter than the link.
SqlCondition KeysetStatements::views(const QList<QVariantList>& keys,
                                     const SqlCondition& filter) const {
  SqlCondition views;
  QStringList equal;
  for (int i = 0; i < m_linkCount; ++i) equal << compared(m_order[i], QStringLiteral("="));
  const QString oneKey = QLatin1Char('(') + equal.join(QStringLiteral(" AND ")) + QLatin1Char(')');
  QStringList anyKey;
  for (const QVariantList& key : keys) {
    anyKey << oneKey;
    views.values << key.mid(0, m_linkCount);
  }
  views.sql = QLatin1Char('(') + anyKey.join(QStringLiteral(" OR ")) + QLatin1Char(')');
  if (!filter.sql.isEmpty()) {
    views.sql += QStringLiteral(" AND ") + filter.sql;
    views.values << filter.values;
  }
  return views;
}

// Works from the last order column to the first, so the nearest rows come first. For the order
// name, date, row id without a link, the key (B, 5, 12) forward gives "name = B, date = 5, row id
// > 12", then "name = B, date > 5", then "name > B". The ranges are disjoint and, read in turn,
// keep the cursor's order.
QVector<KeysetArm> KeysetStatements::arms(const Key& key, bool backward, bool inclusive) const {
  const int n = int(m_order.size());
  bool keyHasNull = false;
  // A unique index may still hold several rows with an empty value in the key, so such a key keeps
  // the arm on the last column. That last column itself is not checked.
  for (int j = m_linkCount; j < n - 1; ++j) keyHasNull = keyHasNull || key[j].isNull();
  QVector<KeysetArm> result;
  for (int i = n - 1; i >= m_linkCount; --i) {
    // A unique index with a complete key has no other row with the same values.
    if (i == n - 1 && !inclusive && m_unique && i > m_linkCount && !keyHasNull) continue;
    QStringList equal;
    QVector<int> values;
    for (int j = m_linkCount; j < i; ++j) {
      // In SQL "= NULL" is never true, so an empty value needs IS NULL, which binds nothing.
      if (key[j].isNull()) {
        equal << column(m_order[j]) + QStringLiteral(" IS NULL");
      } else {
        equal << compared(m_order[j], QStringLiteral("="));
        values << j;
      }
    }
    const bool descending = m_order[i].descending != backward;
    // "a op ?" with a value bound, "a IS [NOT] NULL" without.
    auto add = [&](const QString& op, bool withValue) {
      const QString test = withValue ? compared(m_order[i], op) : column(m_order[i]) + u' ' + op;
      KeysetArm arm{(equal + QStringList{test}).join(QStringLiteral(" AND ")), values, i};
      // The bound column's value goes after those of the equalities, as its placeholder does.
      if (withValue) arm.keyValues << i;
      result << arm;
    };
    // Empty values sort first: after them in ascending order come all the others, and in
    // descending order they come last.
    if (i == n - 1) {
      add(descending ? (inclusive ? QStringLiteral("<=") : QStringLiteral("<"))
                     : (inclusive ? QStringLiteral(">=") : QStringLiteral(">")),
          true);
    } else if (!descending) {
      // From an empty value upward, every filled one lies beyond, and ">" against NULL would find
      // none of them.
      if (key[i].isNull())
        add(QStringLiteral("IS NOT NULL"), false);
      else
        add(QStringLiteral(">"), true);
    } else if (!key[i].isNull()) {
      // Two arms, because "<" never selects empty rows although they come last here. When the key
      // itself is empty nothing lies past it on this column, so no arm is added.
      add(QStringLiteral("<"), true);
      add(QStringLiteral("IS NULL"), false);
    }
  }
  return result;
}
