#pragma once

#include <QList>
#include <QString>
#include <QVector>
#include <stdexcept>

#include "data/schema.h"
#include "values/money.h"

// Where one table of an installation lives: the file name the desk gives it (its base name is
// the table's name) in an engine context, so the same copy runs between datos files, a server,
// or one of each.
struct TablePlace {
  QString fileName;  // "datos/abonados.db", or a path to another installation's file
  QString context;   // "" or "AccesosZUL"
};

// What a copy is checked by, taken on each side: the rows, and for every field the exact sum of
// a numeric one (as the engine adds it) and an order-free digest of the values of any one.
struct ColumnTally {
  QString field;
  Money sum = 0;  // 0 for a field that is not numeric
  quint64 digest = 0;
};

struct TableTally {
  int rows = 0;
  QVector<ColumnTally> columns;
};

// A copy that was not made, or did not check out; the message says why, in the desk's Spanish.
class CopyError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class CopyOutcome { Copied, NoSource };

// Copies the table's rows from one place to another, in one group of writes, keeping the rows'
// auto-increment numbers: the target is made with the schema's fields and indexes when it does
// not exist. A target with rows is refused (CopyError) unless overwrite is set; then its rows
// become the source's, and a number the target has already given out and no longer holds is
// refused, since it cannot be given again. Afterwards both sides' tallies must agree, or
// CopyError names the first column that differs. A refused copy writes nothing. A source that
// does not exist copies nothing. tally, when given, receives the target's tally.
CopyOutcome copyTable(const TableSchema& schema, const TablePlace& from, const TablePlace& to,
                      bool overwrite, TableTally* tally = nullptr);
