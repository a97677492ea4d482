/*
 * Binds Qt widgets to fields of a table's current record. Each control holds a FieldLink, which
 * shows the field through one callback and, if a second one is given, writes it back when the data
 * source emits updatingData. A user's change goes through userChanged, which puts the table in
 * edit and marks both the link and the tracker shared by the whole table. The free functions ask
 * that tracker whether a row must be posted before the cursor moves.
 */
#include "data/dbcontrols.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <optional>

#include "data/datasource.h"
#include "data/table.h"
#include "platform/dialogs.h"

namespace {

// --- The record shared by the bound controls of one table -------------------------------------

// Lives as a child of its table and judges, as the table does when the cursor leaves a record,
// whether the record changed: any field write counts except what a new record starts with (its
// master link and the new-record hook, written before the insert's record event); a bound
// control's pending change counts too, since the control writes it when the record is left.
class RecordTracker final : public QObject {
 public:
  // trackerOf finds the tracker by this object name and casts it unchecked, so no other direct
  // child of a table may use it.
  static constexpr const char* kName = "zul-record-tracker";

  explicit RecordTracker(Table* table) : QObject(table) {
    setObjectName(QString::fromLatin1(kName));
    // Each state change starts with an unmodified record. For an insert, starting then stays on
    // until recordChanged, so the field writes in between do not count.
    connect(table, &Table::stateChanged, this, [this](TableState state) {
      modified = false;
      starting = state == TableState::Insert;
    });
    connect(table, &Table::recordChanged, this, [this] {
      if (starting) modified = false;
      starting = false;
    });
    connect(table, &Table::fieldChanged, this, [this](const QString&) {
      if (!starting) modified = true;
    });
  }

  bool modified = false;
  bool starting = false;
};

// Creates the tracker on first use and leaves it to the table to delete.
RecordTracker& trackerOf(Table& table) {
  QObject* found = table.findChild<QObject*>(QString::fromLatin1(RecordTracker::kName),
                                             Qt::FindDirectChildrenOnly);
  return found ? *static_cast<RecordTracker*>(found) : *new RecordTracker(&table);
}

bool isEditing(const Table& table) {
  return table.state() == TableState::Edit || table.state() == TableState::Insert;
}

// Compares as numbers when both keys convert, so 7 matches "7", and as text otherwise. A null key
// matches nothing, not even another null.
bool sameKey(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return false;
  bool numericA = false;
  bool numericB = false;
  const qlonglong x = a.toLongLong(&numericA);
  const qlonglong y = b.toLongLong(&numericB);
  if (numericA && numericB) return x == y;
  return a.toString() == b.toString();
}

}  // namespace

// --- Free functions ---------------------------------------------------------------------------

int fieldIndexOf(const Table& table, const QString& name) {
  const QStringList names = table.fieldNames();
  for (int i = 0; i < names.size(); ++i)
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// Called when a control is bound, because a tracker created later would have missed the changes
// made before it.
void watchRecord(Table& table) { trackerOf(table); }

void beginUserChange(Table& table) {
  RecordTracker& tracker = trackerOf(table);
  table.edit();  // an empty view starts a new record
  // Set after edit(), because the state change that edit() can cause resets the flag.
  tracker.modified = true;
}

bool isRecordModified(Table& table) { return isEditing(table) && trackerOf(table).modified; }

// The result tells the caller that a post took place and that row numbers may have shifted. A
// failed post leaves as an exception.
bool writeModifiedRecord(Table& table) {
  if (!isRecordModified(table)) return false;
  table.post();
  return true;
}

// Follows a row number while another record moves from one row to another; a negative from means
// an inserted record. With target 5, a record moving from 2 to 7 pulls the row up to 4; one
// inserted at 3 pushes it down to 6. A target equal to from comes back unchanged.
int rowAfterWrite(int target, int from, int to) {
  if (from < 0) return target >= to ? target + 1 : target;
  if (from < target && target <= to) return target - 1;
  if (to <= target && target < from) return target + 1;
  return target;
}

bool moveToRow(Table& table, int row) {
  // Taken before the post, when the old position is still known; a record being inserted has none.
  const int from = table.state() == TableState::Insert ? -1 : table.recNo();
  try {
    const int target = writeModifiedRecord(table) ? rowAfterWrite(row, from, table.recNo()) : row;
    table.moveToRecNo(target);
  } catch (const EngineError& error) {
    // A failed post throws before moveToRecNo is reached, so the cursor is not sent to another
    // row.
    showErrorBox(error.message());
    return false;
  }
  return true;
}

bool appendRow(Table& table) {
  try {
    table.insert();
  } catch (const EngineError& error) {
    showErrorBox(error.message());
    return false;
  }
  return true;
}

void deleteWithConfirmation(Table& table) {
  // A record still being inserted is not stored yet, so it is cancelled without asking.
  if (table.state() == TableState::Insert) {
    table.cancel();
    return;
  }
  if (!table.isActive() || table.isEmpty()) return;
  if (!askOkCancel(QStringLiteral("¿Eliminar el registro actual?"), QStringLiteral("Confirmación")))
    return;
  try {
    table.deleteRecord();
  } catch (const EngineError& error) {
    showErrorBox(error.message());
  }
}

// --- FieldLink --------------------------------------------------------------------------------

FieldLink::FieldLink(QWidget* control, std::function<void(const Field*, const QVariant&)> show,
                     std::function<void(Field&)> write)
    : m_control(control), m_show(std::move(show)), m_write(std::move(write)) {}

void FieldLink::setDataSource(DataSource* source) {
  if (m_source) {
    // Removes every connection from the old source, and then from its table, to this control;
    // otherwise the control would go on following the previous record too.
    QObject::disconnect(m_source, nullptr, m_control, nullptr);
    if (m_source->table()) QObject::disconnect(m_source->table(), nullptr, m_control, nullptr);
  }
  m_source = source;
  if (source) {
    // A source given here must have a live table.
    watchRecord(*source->table());
    QObject::connect(source, &DataSource::dataChanged, m_control, [this](const QString& field) {
      if (field.isEmpty() || field.compare(m_field, Qt::CaseInsensitive) == 0) refresh();
    });
    // In these two states no edit is in progress, so the control goes back to what the record
    // holds.
    QObject::connect(source->table(), &Table::stateChanged, m_control, [this](TableState state) {
      if (state == TableState::Browse || state == TableState::Inactive) refresh();
    });
    QObject::connect(source, &DataSource::updatingData, m_control, [this] { write(); });
  }
  refresh();
}

void FieldLink::setDataField(const QString& field) {
  m_field = field;
  refresh();
}

// Looks the field up afresh on each call; empty without a source, a live and active table or a
// field name.
std::optional<Field> FieldLink::field() const {
  Table* table = m_source ? m_source->table() : nullptr;
  if (!table || !table->isActive() || m_field.isEmpty()) return {};
  return table->fieldByName(m_field);
}

// Drops the control's pending change and shows the record's value. While m_busy is set the call
// does nothing, and userChanged likewise ignores widget signals raised by the show callback.
void FieldLink::refresh() {
  if (m_busy) return;
  QScopedValueRollback guard(m_busy, true);
  m_modified = false;
  const std::optional<Field> bound = field();
  QVariant value;
  try {
    if (bound && !m_source->table()->isEmpty())  // a new record is not empty
      value = bound->value();
  } catch (const EngineError& error) {
    // A stored value that does not fit the field: shown empty, never as another value.
    showErrorBox(error.message());
  }
  // A null Field means nothing is bound; a null value with a Field means an empty field, an empty
  // table or an unreadable value.
  m_show(bound ? &*bound : nullptr, value);
}

bool FieldLink::userChanged() {
  if (m_busy || !field()) return false;
  {
    // The record's own refresh must not undo what the user just did.
    QScopedValueRollback guard(m_busy, true);
    beginUserChange(*m_source->table());
  }
  // Set only once the edit has begun, so a refused edit leaves no pending change.
  m_modified = true;
  return true;
}

void FieldLink::write() {
  std::optional<Field> bound = field();
  if (!m_modified || !bound || !m_write) return;
  // Writing the field can raise dataChanged for this same field; the guard keeps that from
  // refreshing the control halfway.
  QScopedValueRollback guard(m_busy, true);
  m_write(*bound);
  // Cleared after the write, so a value the field refuses stays pending while the exception goes
  // on to the emitter.
  m_modified = false;
}

// --- DBEdit -----------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      m_link(
          this,
          [this](const Field* field, const QVariant& value) {
            const bool text = field && field->type() == FieldType::Text && field->size() > 0;
            // The limit is set before the text, or a shorter limit from an earlier field would cut
            // the new text. 32767 is the default of QLineEdit.
            setMaxLength(text ? field->size() : 32767);
            setReadOnly(!field || field->isReadOnly());
            setText(field ? fieldDisplayText(field->type(), value) : QString());
          },
          [this](Field& field) { field.setAsString(text()); }) {
  // textEdited is not raised by setText, so a refresh is not taken for typing.
  connect(this, &QLineEdit::textEdited, this, [this] { m_link.userChanged(); });
}

// --- DBCheckBox -------------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent)
    : QCheckBox(parent),
      m_link(
          this, [this](const Field*, const QVariant& value) { setChecked(value.toBool()); },
          [this](Field& field) { field.setAsBoolean(isChecked()); }) {
  // clicked comes even when nextCheckState left the box as it was, hence the second check of
  // isWritable.
  connect(this, &QCheckBox::clicked, this, [this] {
    if (isWritable()) m_link.userChanged();
  });
}

bool DBCheckBox::isWritable() const {
  const std::optional<Field> field = m_link.field();
  return !m_readOnly && field && !field->isReadOnly();
}

void DBCheckBox::nextCheckState() {
  if (isWritable()) QCheckBox::nextCheckState();
}

// --- DBLookupComboBox -------------------------------------------------------------------------

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent),
      m_link(
          this, [this](const Field*, const QVariant& key) { showKey(key); },
          [this](Field& field) {
            if (currentIndex() < 0)
              field.clear();
            else
              field.setValue(currentData());
          }) {
  // activated is raised by a user's choice and not by setCurrentIndex, so showKey leaves the
  // record alone.
  connect(this, &QComboBox::activated, this, [this] { m_link.userChanged(); });
}

void DBLookupComboBox::setListSource(DataSource* listSource, const QString& keyField,
                                     const QString& listField) {
  if (m_listSource && m_listSource->table())
    disconnect(m_listSource->table(), nullptr, this, nullptr);
  m_listSource = listSource;
  m_keyField = keyField;
  m_listField = listField;
  if (listSource) {
    Table* list = listSource->table();
    connect(list, &Table::rowsChanged, this, &DBLookupComboBox::reloadList);
    connect(list, &Table::stateChanged, this, [this](TableState state) {
      if (state == TableState::Browse || state == TableState::Inactive) reloadList();
    });
  }
  reloadList();
}

void DBLookupComboBox::reloadList() {
  // Saved first, because clear() also drops the current item and its key.
  const QVariant picked = currentData();
  clear();
  Table* list = m_listSource ? m_listSource->table() : nullptr;
  if (list && list->isActive()) {
    // A field the list lacks is the engine's error.
    const FieldType listType = list->fieldByName(m_listField).type();
    list->fieldByName(m_keyField);
    const int keyIndex = fieldIndexOf(*list, m_keyField);
    const int listIndex = fieldIndexOf(*list, m_listField);
    constexpr int kChunk = 256;
    // 600 rows are read from 0, 256 and 512; the last chunk has 88 rows and ends the loop.
    for (int from = 0; from < list->recordCount(); from += kChunk) {
      const QVector<QVector<QVariant>> rows = list->rowsAt(from, kChunk);
      for (const QVector<QVariant>& row : rows)
        addItem(fieldDisplayText(listType, row.value(listIndex)), row.value(keyIndex));
      if (rows.size() < kChunk) break;
    }
  }
  // A pick not yet written stays picked; otherwise the record's key shows.
  if (m_link.isModified())
    showKey(picked);
  else
    m_link.refresh();
}

QString DBLookupComboBox::textForKey(const QVariant& key) const {
  for (int i = 0; i < count(); ++i)
    if (sameKey(itemData(i), key)) return itemText(i);
  return {};
}

// Reloads at each opening, so the list does not depend on the table having signalled a change.
void DBLookupComboBox::showPopup() {
  reloadList();
  QComboBox::showPopup();
}

void DBLookupComboBox::showKey(const QVariant& key) {
  // Stays -1 for a null or unlisted key, which leaves the combo without a selection.
  int shown = -1;
  for (int i = 0; i < count() && shown < 0; ++i)
    if (sameKey(itemData(i), key)) shown = i;
  setCurrentIndex(shown);
}

// --- DBText -----------------------------------------------------------------------------------

DBText::DBText(QWidget* parent)
    : QLabel(parent),
      m_link(
          this,
          [this](const Field* field, const QVariant& value) {
            setText(field ? fieldDisplayText(field->type(), value) : QString());
          },
          nullptr) {}
