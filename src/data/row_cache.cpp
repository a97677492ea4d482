/*
 * Moves the cached position, count and read-ahead rows together, so that a drop leaves none of
 * them stale, and sizes the next block by how the walk has gone.
 */
#include "data/row_cache.h"

#include <QtGlobal>

void RowCache::invalidate() {
  ++version;
  count = -1;
  recNo = -1;
  currentIsLast = false;
  anchors.clear();
  dropAhead();
}

void RowCache::dropAhead() {
  ahead.clear();
  aheadPos = 0;
  aheadToTheEnd = false;
}

void RowCache::keepAhead(QVector<Row> rows, int pos, bool backward, bool toTheEnd) {
  ahead = std::move(rows);
  aheadPos = pos;
  aheadBackward = backward;
  aheadToTheEnd = toTheEnd;
}

void RowCache::keepWalkStart(QVector<Row> rows, bool backward) {
  aheadSize = kFirstReadAhead;
  // A block shorter than the four rows asked for has met the end; row 0 is the current one.
  const bool toTheEnd = rows.size() < kFirstReadAhead;
  keepAhead(std::move(rows), 1, backward, toTheEnd);
}

int RowCache::nextReadAhead(bool backward) {
  const bool goingOn = aheadBackward == backward && !ahead.isEmpty();
  // One direction reads 4, 8, 16, then 32 rows; turning round starts at 4 again.
  aheadSize = goingOn ? qMin(aheadSize * 2, kReadAhead) : kFirstReadAhead;
  return aheadSize;
}

bool RowCache::hasAhead(bool backward) const {
  return aheadBackward == backward && (aheadPos < ahead.size() || aheadToTheEnd);
}

void RowCache::remember(int at, Key key) {
  if (anchors.size() > 20000) anchors.clear();
  anchors[at] = std::move(key);
}
