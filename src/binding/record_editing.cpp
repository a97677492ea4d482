#include "binding/record_editing.h"

namespace {

// Lives as a child of its table and remembers that a bound control holds a change not yet
// written into the record: the control writes it when the record is left, so the record counts
// as changed already. The table itself judges the fields written.
class RecordTracker final : public QObject {
 public:
  static constexpr const char* kName = "zul-record-tracker";

  explicit RecordTracker(Table* table) : QObject(table) {
    setObjectName(QString::fromLatin1(kName));
    connect(table, &Table::stateChanged, this, [this] { userChanged = false; });
  }

  bool userChanged = false;
};

RecordTracker& trackerOf(Table& table) {
  QObject* found = table.findChild<QObject*>(QString::fromLatin1(RecordTracker::kName),
                                             Qt::FindDirectChildrenOnly);
  return found ? *static_cast<RecordTracker*>(found) : *new RecordTracker(&table);
}

}  // namespace

int fieldIndexOf(const Table& table, const QString& name) {
  const QStringList names = table.fieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void beginUserChange(Table& table) {
  RecordTracker& tracker = trackerOf(table);
  table.edit();  // an empty view starts a new record
  tracker.userChanged = true;
}

bool isRecordModified(Table& table) {
  return table.isEditing() && (table.isModified() || trackerOf(table).userChanged);
}

bool writeModifiedRecord(Table& table) {
  if (!isRecordModified(table)) return false;
  table.post();
  return true;
}

int rowAfterWrite(int target, int from, int to) {
  if (from < 0) return target >= to ? target + 1 : target;
  if (from < target && target <= to) return target - 1;
  if (to <= target && target < from) return target + 1;
  return target;
}

void moveToRow(Table& table, int row) {
  const int from = table.state() == TableState::Insert ? -1 : table.recNo();
  const int target = writeModifiedRecord(table) ? rowAfterWrite(row, from, table.recNo()) : row;
  table.moveToRecNo(target);
}
