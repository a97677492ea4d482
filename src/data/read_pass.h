#pragma once

#include <QList>
#include <QPointer>

#include "data/table.h"

// A run of reads over a few open tables, such as a report's layout, made as one: from here to the
// pass's end each table's connection holds one read transaction, so the tables are read as they
// stood as it began and their freshness is checked once, not at every step. Other programs (the
// gate side, another desk) may write meanwhile; their commits show at each table's first
// operation after the pass. A table in a pass refuses writes. A detail table in a pass whose
// master is walked reads the detail rows of a run of master rows at once.
class ReadPass final {
 public:
  // Tables closed (or null) are left out; a master comes before its details.
  explicit ReadPass(const QList<Table*>& tables);
  ~ReadPass();  // ends the transactions the pass began, also when the pass is left by a throw
  ReadPass(const ReadPass&) = delete;
  ReadPass& operator=(const ReadPass&) = delete;

 private:
  void end() noexcept;

  QList<QPointer<Table>> m_tables;
};
