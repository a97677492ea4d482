#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "data/record_buffer.h"

class EngineConnection;
class SqlDialect;

// The statements that store a cursor's record, each prepared before beforeRun (which may open
// the write transaction) and run after it.
struct RecordWrites {
  EngineConnection& db;
  const SqlDialect& sql;
  const StoredSchema& schema;
  std::function<void()> beforeRun;
  // The statement texts built so far, by kind and columns written: kept by the cursor while the
  // table is open, so that a row's write does not build its text again.
  QHash<QByteArray, QString>& texts;

  // A new row of the buffer's non-empty values; its row id.
  qint64 insert(const RecordBuffer& record);
  // The buffer's changed fields of the row, if each still holds the value the edit was built on;
  // the rows touched (0: another program removed the row or changed one of those fields).
  int update(const RecordBuffer& record, qint64 rowId);
  void remove(qint64 rowId);

 private:
  // The text of a statement of this kind ('i', 'u', 'd') writing these columns, built once.
  const QString& text(char kind, const QList<int>& written);
};
