#pragma once

#include <QVariant>
#include <QVector>
#include <map>
#include <optional>

// A stored row: its row id and its stored values, one per column of the table.
struct Row {
  qint64 rowId = 0;
  QVector<QVariant> values;
};

using Key = QVector<QVariant>;  // a row's values of the order columns

// What a cursor knows of its view between writes: the rows read ahead by a walk, the view's
// count, the current row's position and the keys of rows at known positions (anchors from which
// a grid's rows are read). Any write or another connection's commit drops it all.
class RowCache final {
 public:
  // Rows read ahead by a walk: few at first, so that a step back and forth reads little, and
  // more each time the walk goes on, up to the most.
  static constexpr int kFirstReadAhead = 4;
  static constexpr int kReadAhead = 32;

  // Rows of a walk, read past the current row in the walk's direction: rows[next] comes next.
  struct Walk {
    QVector<Row> rows;
    int next = 0;
    bool toTheEnd = false;  // the rows reach the end of the view
  };

  void invalidate();

  // --- the walk ------------------------------------------------------------------------------
  // The current row is another one: the rows read ahead of the old one no longer follow it.
  void currentReplaced();
  // The view's first (or last) row became the current one; rows: those read from that end, the
  // current one first, and toTheEnd when they are all the view has (fewer than were asked for).
  void startedAtEnd(QVector<Row> rows, bool backward, bool toTheEnd);
  // The kept rows of a walk in this direction, taken out; none when it has none left to give.
  std::optional<Walk> takeAhead(bool backward);
  // The rows to read next when a walk's rows ran out: more when it goes on the same way.
  int nextReadAhead(bool backward);
  // The walk moved on to rows[next - 1]: its other rows are kept, and the position follows.
  void stepped(Walk walk, bool backward);
  // The walk went past the end of the view: the current row stays, without rows ahead.
  void walkEnded();
  // The rows the walk has read ahead of the current one in this direction, nearest first.
  QVector<Row> rowsAhead(bool backward) const;
  // Every row of the view, in order, when the last walk began at its first row, which is the
  // current one, and read it to its end; null otherwise.
  const QVector<Row>* wholeView(qint64 currentRowId) const;

  // --- positions and count -------------------------------------------------------------------
  int count() const { return m_count; }  // the view's rows; -1: not known
  void setCount(int count) { m_count = count; }
  int recNo() const { return m_recNo; }  // the current row's position; -1: not known
  void setRecNo(int recNo) { m_recNo = recNo; }
  // The current row's position, counted: when last() found that row, the count follows from it.
  void positionCounted(int recNo);
  const std::map<int, Key>& anchors() const { return m_anchors; }
  void remember(int recNo, Key key);
  quint64 version() const { return m_version; }  // grows with every drop

 private:
  void dropAhead();
  void keepAhead(Walk walk, bool backward);

  Walk m_ahead;  // the rows after the current one in the last walk's direction
  bool m_aheadBackward = false;
  int m_aheadSize = kFirstReadAhead;
  int m_count = -1;
  int m_recNo = -1;
  bool m_currentIsLast = false;  // last() found the current row: its position gives the count
  std::map<int, Key> m_anchors;
  quint64 m_version = 0;
};
