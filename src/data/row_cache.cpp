/*
 * Keeps what is known of a view around its current row. A walk's rows are taken out by takeAhead
 * and handed back, moved on, through stepped, which also shifts a known position; invalidate
 * forgets everything and raises the version.
 */
#include "data/row_cache.h"

#include <QtGlobal>

void RowCache::invalidate() {
  ++m_version;
  m_count = -1;
  m_recNo = -1;
  m_currentIsLast = false;
  m_anchors.clear();
  dropAhead();
}

void RowCache::dropAhead() { m_ahead = Walk(); }

void RowCache::keepAhead(Walk walk, bool backward) {
  m_ahead = std::move(walk);
  m_aheadBackward = backward;
}

void RowCache::currentReplaced() {
  dropAhead();
  m_currentIsLast = false;
}

void RowCache::startedAtEnd(QVector<Row> rows, bool backward, bool toTheEnd) {
  // From the last row the position needs the count: 9 when 10 rows are known, otherwise -1.
  m_recNo = !backward ? 0 : m_count >= 0 ? m_count - 1 : -1;
  m_currentIsLast = backward;
  // A detail that follows its master is usually walked next: its few rows are read at once.
  m_aheadSize = kFirstReadAhead;
  keepAhead({std::move(rows), 1, toTheEnd}, backward);
}

// A used-up walk that reached the view's end is still given, so the caller learns of the end
// without a read. One that did not stays in place.
std::optional<RowCache::Walk> RowCache::takeAhead(bool backward) {
  if (m_aheadBackward != backward || (m_ahead.next >= m_ahead.rows.size() && !m_ahead.toTheEnd))
    return std::nullopt;
  Walk walk = std::move(m_ahead);
  dropAhead();
  return walk;
}

int RowCache::nextReadAhead(bool backward) {
  // Used-up rows that takeAhead left in place show that the walk goes on: after a start at 4 the
  // sizes run 8, 16, 32, 32. A turn or a drop goes back to 4.
  const bool goingOn = m_aheadBackward == backward && !m_ahead.rows.isEmpty();
  m_aheadSize = goingOn ? qMin(m_aheadSize * 2, kReadAhead) : kFirstReadAhead;
  return m_aheadSize;
}

void RowCache::stepped(Walk walk, bool backward) {
  keepAhead(std::move(walk), backward);
  if (m_recNo >= 0) m_recNo += backward ? -1 : 1;
}

void RowCache::walkEnded() { dropAhead(); }

QVector<Row> RowCache::rowsAhead(bool backward) const {
  if (m_aheadBackward != backward) return {};
  return m_ahead.rows.mid(m_ahead.next);
}

const QVector<Row>* RowCache::wholeView(qint64 currentRowId) const {
  const bool whole = m_recNo == 0 && !m_aheadBackward && m_ahead.next == 1 && m_ahead.toTheEnd &&
                     !m_ahead.rows.isEmpty() && m_ahead.rows.first().rowId == currentRowId;
  return whole ? &m_ahead.rows : nullptr;
}

void RowCache::positionCounted(int recNo) {
  m_recNo = recNo;
  if (m_currentIsLast) m_count = recNo + 1;
}

void RowCache::remember(int at, Key key) {
  if (m_anchors.size() > 20000) m_anchors.clear();
  m_anchors[at] = std::move(key);
}
