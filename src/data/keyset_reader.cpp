/*
 * Runs the statements that KeysetStatements writes and turns their results into rows, counts and
 * sums. The view's condition is computed when first needed and its values are bound ahead of a
 * step's own. Statements are prepared on first use and kept as pointers until viewChanged drops
 * them, so a change of order, link or filter must be reported before the next read. A connection
 * must be attached before any read.
 */
#include "data/keyset_reader.h"

#include <algorithm>

#include "data/engine.h"

void KeysetReader::attach(EngineConnection* db) {
  m_db = db;
  viewChanged();
}

// The pointers are only forgotten, since the statements were handed out by the connection.
// m_whereText may stay: a null m_where is enough to have that statement prepared again.
void KeysetReader::viewChanged() {
  m_viewDirty = true;
  m_arms.clear();
  m_matches.clear();
  m_ends.fill(nullptr);
  m_rowId = nullptr;
  m_where = nullptr;
}

bool KeysetReader::viewValuesChanged() {
  if (m_viewDirty || !m_db) {
    viewChanged();
    return false;
  }
  // Only the text decides. A link value going from 5 to 7 leaves "a = ?" as it was, so the
  // statements stay and just m_view's values are replaced; a link value turning empty changes the
  // text to "1 = 0" and drops them.
  SqlCondition next = m_computeView();
  if (next.sql != m_view.sql) {
    viewChanged();
    return false;
  }
  m_view = std::move(next);
  return true;
}

const SqlCondition& KeysetReader::viewCondition() {
  if (m_viewDirty) {
    m_view = m_computeView();
    m_viewDirty = false;
  }
  return m_view;
}

// Expects the column layout of KeysetStatements::select: the row id at 0, then the table's
// columns, hence the i + 1 below. The values must follow the placeholders in order, the limit
// included.
QVector<Row> KeysetReader::select(EngineStatement& query, const QVariantList& values) {
  m_db->run(query, values);
  const int columns = m_statements().columnCount();
  QVector<Row> rows;
  while (m_db->fetch(query)) {
    Row row;
    row.rowId = m_db->value(query, 0).toLongLong();
    row.values.reserve(columns);
    for (int i = 0; i < columns; ++i) {
      QVariant value = m_db->value(query, i + 1);
      // An empty field is the null variant, whatever kind the engine gives it.
      row.values << (value.isNull() ? QVariant() : std::move(value));
    }
    rows << std::move(row);
  }
  return rows;
}

std::optional<Row> KeysetReader::rowById(qint64 rowId) {
  if (!m_rowId) {
    const KeysetStatements text = m_statements();
    m_rowId = &m_db->statement(text.select({text.rowIdEquals()}, {}, false));
  }
  // The 1 fills the limit placeholder that the select text ends with.
  const QVector<Row> rows = select(*m_rowId, {rowId, 1});
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

// The arms past a key, built once per direction and pattern of empty key values.
const QVector<KeysetReader::Arm>& KeysetReader::arms(const Key& key, bool backward,
                                                     bool inclusive) {
  const KeysetStatements text = m_statements();
  const int n = int(key.size());
  const int linked = text.linkCount();
  // Bit 0 is the direction, bit 1 the inclusion, and from bit 2 on there is one bit per order
  // column between the link and the last. Walking backward, not inclusive, with one link column,
  // four order columns and key[2] empty gives 1 + 8 = 9. These are the facts of the key that
  // change the arms' text; its other values are only bound.
  quint64 pattern = (backward ? 1 : 0) | (inclusive ? 2 : 0);
  for (int j = linked; j < n - 1; ++j)
    if (key[j].isNull()) pattern |= quint64(4) << (j - linked);
  auto found = m_arms.constFind(pattern);
  if (found != m_arms.constEnd()) return *found;
  const SqlCondition& where = viewCondition();
  QVector<Arm> result;
  for (const KeysetArm& armText : text.arms(key, backward, inclusive)) {
    Arm arm{armText};
    arm.select = &m_db->statement(
        text.select({where.sql, arm.condition}, text.orderBy(arm.column, backward), false));
    arm.count = &m_db->statement(text.count({where.sql, arm.condition}));
    result << arm;
  }
  // The reference points into m_arms, so callers use it up before arms() can insert again or the
  // view changes.
  return *m_arms.insert(pattern, result);
}

// Same order as the placeholders: the view's condition comes first in the text, then the arm's.
QVariantList KeysetReader::armValues(const Arm& arm, const Key& key) {
  QVariantList values = viewCondition().values;
  for (int j : arm.keyValues) values << key[j];
  return values;
}

QVector<Row> KeysetReader::rowsFrom(const Key& key, bool backward, bool inclusive, int skip,
                                    int take) {
  QVector<Row> rows;
  // The skipped rows are read too and cut off at the end. With skip 2 and take 3, five rows are
  // wanted; if the nearest arm gives 4, the next is asked for 1, and mid(2) returns 3.
  const int wanted = skip + take;
  for (const Arm& arm : arms(key, backward, inclusive)) {
    rows << select(*arm.select, armValues(arm, key) << (wanted - int(rows.size())));
    if (rows.size() >= wanted) break;
  }
  return rows.mid(skip);
}

QVector<Row> KeysetReader::rowsFromEnd(bool backward, int offset, int take) {
  const SqlCondition& view = viewCondition();
  // One slot per direction: index 0 reads from the start, 1 from the end. The limit is bound
  // before the offset.
  EngineStatement*& statement = m_ends[backward];
  if (!statement) {
    const KeysetStatements text = m_statements();
    statement = &m_db->statement(text.select({view.sql}, text.orderBy(0, backward), true));
  }
  return select(*statement, view.values + QVariantList{take, offset});
}

QVector<Row> KeysetReader::rowsAtPosition(int from, int count, int total,
                                          const std::map<int, Key>& anchors) {
  // Skipping by OFFSET costs little per row; skipping from a known key reads each row.
  constexpr int kReadCost = 20;
  // The cost of each way is the number of rows it skips, weighted for anchors. For from 1000,
  // count 10, total 5000 and an anchor at 990, the start costs 1000, the end 5000 - 1 - 1009 =
  // 3990 and the anchor 10 * 20 = 200, so the read begins at the anchor.
  const int last = from + count - 1;
  int bestCost = from;
  std::function<QVector<Row>()> best = [&] { return rowsFromEnd(false, from, count); };
  if (total >= 0 && total - 1 - last < bestCost) {
    bestCost = total - 1 - last;
    best = [=, this] {
      QVector<Row> rows = rowsFromEnd(true, total - 1 - last, count);
      std::reverse(rows.begin(), rows.end());
      return rows;
    };
  }
  // The nearest anchor at or before the first row wanted. Reading is inclusive because the
  // anchor's own row is one of those counted by the distance.
  auto after = anchors.upper_bound(from);
  if (after != anchors.begin()) {
    const auto anchor = std::prev(after);
    const int cost = (from - anchor->first) * kReadCost;
    if (cost < bestCost) {
      bestCost = cost;
      best = [=, this] {
        return rowsFrom(anchor->second, false, true, from - anchor->first, count);
      };
    }
  }
  // The nearest anchor at or after the last row wanted; it is walked backward, so the rows come
  // out reversed and are turned round.
  const auto before = anchors.lower_bound(last);
  if (before != anchors.end()) {
    const int cost = (before->first - last) * kReadCost;
    if (cost < bestCost) {
      best = [=, this] {
        QVector<Row> rows = rowsFrom(before->second, true, true, before->first - last, count);
        std::reverse(rows.begin(), rows.end());
        return rows;
      };
    }
  }
  return best();
}

std::optional<Row> KeysetReader::firstMatch(int statementKey,
                                            const std::function<QString()>& condition,
                                            const QVariantList& values) {
  // The condition's text is asked for only when this key has no statement yet, so within one view
  // a key must always stand for the same text; only the values may differ.
  auto statement = m_matches.constFind(statementKey);
  if (statement == m_matches.constEnd()) {
    const KeysetStatements text = m_statements();
    statement = m_matches.insert(statementKey,
                                 &m_db->statement(text.select({viewCondition().sql, condition()},
                                                              text.orderBy(0, false), false)));
  }
  const QVector<Row> rows = select(**statement, viewCondition().values + values << 1);
  if (rows.isEmpty()) return std::nullopt;
  return rows.first();
}

// The view's condition is not added here: the caller's condition must hold everything that limits
// the rows.
QVector<Row> KeysetReader::rowsWhere(const SqlCondition& where, int limit) {
  if (!m_where || m_whereText != where.sql) {
    const KeysetStatements text = m_statements();
    m_where = &m_db->statement(text.select({where.sql}, text.orderBy(0, false), false));
    m_whereText = where.sql;
  }
  return select(*m_where, where.values + QVariantList{limit});
}

int KeysetReader::count() {
  const SqlCondition& view = viewCondition();
  return int(m_db->number(m_statements().count({view.sql}), view.values));
}

int KeysetReader::countUpTo(const QString& condition, QVariantList values, int limit) {
  const SqlCondition& where = viewCondition();
  return int(m_db->number(m_statements().countUpTo({where.sql, condition}),
                          where.values + values << limit));
}

// The arms do not overlap, so their counts add up. With limit 100 and 60 rows in the first arm,
// the second is counted up to 40 only.
int KeysetReader::countPast(const Key& key, bool backward, bool inclusive, int limit) {
  int counted = 0;
  for (const Arm& arm : arms(key, backward, inclusive)) {
    if (counted >= limit) break;
    QVariantList values;
    for (int j : arm.keyValues) values << key[j];
    counted += countUpTo(arm.condition, values, limit - counted);
  }
  return counted;
}

int KeysetReader::countBefore(const Key& key) {
  int before = 0;
  // Walking backward and not inclusive, so the key's own row is left out; unlike countPast, there
  // is no limit and every arm is counted in full.
  for (const Arm& arm : arms(key, true, false)) {
    EngineStatement& query = *arm.count;
    m_db->run(query, armValues(arm, key));
    if (m_db->fetch(query)) before += m_db->value(query, 0).toInt();
    m_db->finish(query);
  }
  return before;
}

Money KeysetReader::sum(int column) {
  const SqlCondition& view = viewCondition();
  return m_db->number(m_statements().sum(column, {view.sql}), view.values);
}
