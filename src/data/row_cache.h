#pragma once

#include <QVariant>
#include <QVector>
#include <map>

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

  void invalidate();
  void dropAhead();
  // Keeps the rows of a walk that follow the current one: pos is the next one's index.
  void keepAhead(QVector<Row> rows, int pos, bool backward, bool toTheEnd);
  // The rows read from an end of the view, past the first: a new walk's rows ahead.
  void keepWalkStart(QVector<Row> rows, bool backward);
  // The rows to read next when a walk's rows ran out: more when it goes on the same way.
  int nextReadAhead(bool backward);
  bool hasAhead(bool backward) const;
  void remember(int recNo, Key key);

  QVector<Row> ahead;  // the rows after the current one in the last walk's direction
  int aheadPos = 0;
  bool aheadBackward = false;
  bool aheadToTheEnd = false;  // the block reached the end of the view
  int aheadSize = kFirstReadAhead;
  int count = -1;              // the view's rows; -1: not known
  int recNo = -1;              // the current row's position; -1: not known
  bool currentIsLast = false;  // last() found the current row: its position gives the count
  std::map<int, Key> anchors;
  quint64 version = 0;  // grows with every drop
};
