#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

#include "values/money.h"

// One aggregate over a table file of the working directory's "datos" folder: the rows a filter
// selects (the filter language of Table::setFilter), grouped by a field or by the hour of a time
// field, counted, with exact sums of currency or integer fields. The statement is built from the
// file's own fields with every value bound, the filter's comparisons on the plain columns (the
// grouping's hour is taken of the rows selected), so that an index of the file serves them; each
// run opens the file, reads it as it stands (the gate side may be writing) and closes it again.
// Every failure throws EngineError.
//
// A long read may be split into runs of keys read at once on connections of their own (SQLite's
// readers of a file run side by side). The groups are the same as read in one statement, all from
// one state of the table: a commit of another connection while the runs are read (each run sees
// the table as it stood when its own read began) sends the read back to one statement.
class GroupedQuery final {
 public:
  // fileName as the desk names it ("datos/accesos.db"); context "" or "AccesosZUL".
  explicit GroupedQuery(const QString& fileName, const QString& context = {});

  void setFilter(const QString& filterText);   // blank: every row
  void groupBy(const QString& fieldName);      // one group per value of the field
  void groupByHour(const QString& timeField);  // one group per hour, 0 to 23; empty times read 0
  // The group field is a date that the filter holds between two days ("[f] >= 'a' AND [f] <= 'b'",
  // beside other terms): where the engine reads side by side and an index leads with the field,
  // the read is split into runs of those days. Only the time it takes depends on it.
  void splitByDays();
  // One more exact total per group of a currency or integer field (empty fields count 0); with a
  // condition (filter language), over the group's rows it selects only.
  void addSum(const QString& fieldName, const QString& conditionText = {});

  struct Group {
    QVariant key;  // as Field::value() reads the field (the hour as int); null for empty fields
    qint64 count = 0;
    QVector<Money> sums;  // in the order the sums were added
  };
  // Whether the file exists, asked of the context's engine without opening it.
  bool fileExists() const;
  // The groups in key order, empty ones first. Without a grouping, one group of every row
  // selected, even when there is none.
  QList<Group> groups() const;

 private:
  QString tableName() const;

  struct Sum {
    QString field;
    QString condition;
  };
  QString m_fileName;
  QString m_context;
  QString m_filter;
  QString m_groupField;
  bool m_byHour = false;
  bool m_byDays = false;
  QList<Sum> m_sums;
};
