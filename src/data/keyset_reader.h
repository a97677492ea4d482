#pragma once

#include <QHash>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "data/keyset_statements.h"
#include "data/row_cache.h"
#include "values/money.h"

class EngineConnection;
class EngineStatement;

// Reads a cursor's view by keyset: the rows past a key through one index range per arm, rows
// from either end, counts and sums, each statement prepared once per view. Never a whole table.
class KeysetReader final {
 public:
  // statements: the texts of the cursor's current order and link; view: the view's condition
  // as it is now (link values and filter).
  KeysetReader(std::function<KeysetStatements()> statements, std::function<SqlCondition()> view)
      : m_statements(std::move(statements)), m_computeView(std::move(view)) {}

  void attach(EngineConnection* db);  // the open table's connection; null when closed
  // The order, the link or the filter changed: statements built for the old view go.
  void viewChanged();
  // Only the view's values may have changed: false when its condition reads otherwise (the
  // statements then go too), true when the statements serve the new values as they are.
  bool viewValuesChanged();
  const SqlCondition& viewCondition();

  std::optional<Row> rowById(qint64 rowId);
  // Up to `take` rows past (or, inclusive, at) the key, after skipping `skip` of them.
  QVector<Row> rowsFrom(const Key& key, bool backward, bool inclusive, int skip, int take);
  // Rows from either end of the view.
  QVector<Row> rowsFromEnd(bool backward, int offset, int take);
  // Rows [from, from + count) of the view, read from the nearest known position: an end or an
  // anchor. total is the view's count, or -1 when it is not known.
  QVector<Row> rowsAtPosition(int from, int count, int total, const std::map<int, Key>& anchors);
  // The first row of the view, in order, that meets the condition with these values; the
  // statement is kept by the caller's key for the view's life.
  std::optional<Row> firstMatch(int statementKey, const std::function<QString()>& condition,
                                const QVariantList& values);

  // Rows in the view's order that meet another condition than the view's (the views of several
  // master rows at once), up to limit; the statement of the last condition's text is kept.
  QVector<Row> rowsWhere(const SqlCondition& where, int limit);

  int count();
  // The view's rows counted up to limit, without reading them.
  int countUpTo(int limit) { return countUpTo({}, {}, limit); }
  // The rows after the key (at it too when inclusive), or before it when backward, up to limit.
  int countPast(const Key& key, bool backward, bool inclusive, int limit);
  int countBefore(const Key& key);  // the rows before the key
  Money sum(int column);            // of an integer column over the view

 private:
  struct Arm : KeysetArm {
    EngineStatement* select =
        nullptr;  // the arm's rows, with the view's condition and values first
    EngineStatement* count = nullptr;
  };
  const QVector<Arm>& arms(const Key& key, bool backward, bool inclusive);
  QVariantList armValues(const Arm& arm, const Key& key);
  int countUpTo(const QString& condition, QVariantList values, int limit);
  QVector<Row> select(EngineStatement& query, const QVariantList& values);

  std::function<KeysetStatements()> m_statements;
  std::function<SqlCondition()> m_computeView;
  EngineConnection* m_db = nullptr;
  SqlCondition m_view;
  bool m_viewDirty = true;
  QHash<quint64, QVector<Arm>> m_arms;  // by direction, inclusion and empty key values
  QHash<int, EngineStatement*> m_matches;
  std::array<EngineStatement*, 2> m_ends{};  // rows from the view's start, from its end
  EngineStatement* m_rowId = nullptr;
  QString m_whereText;  // of m_where
  EngineStatement* m_where = nullptr;
};
