/*
 * Keeps Qt widgets in step with one field of a table's current record. Table signals lead to
 * FieldLink::refresh, which hands the value to the control's show function. A user change leads to
 * userChanged, which starts the edit and sets m_modified; updatingData later leads to write, which
 * stores the pending input through the control's write function. m_busy is shared by the three
 * steps, so that signals raised inside one do not start another. The lookup combo also follows a
 * second table, from which it rebuilds its items before the bound key is shown.
 */
#include "binding/dbcontrols.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <optional>

#include "binding/datasource.h"
#include "binding/record_editing.h"
#include "binding/view_actions.h"
#include "data/table.h"
#include "platform/guarded_connect.h"

namespace {

// Null matches nothing, not even another null, so an unset field selects no row. Keys that both
// read as whole numbers compare as numbers: the text "007" equals 7. Otherwise the texts must
// match exactly, case included.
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

// --- FieldLink --------------------------------------------------------------------------------

FieldLink::FieldLink(QWidget* control, std::function<void(const Field*, const QVariant&)> show,
                     std::function<void(Field&)> write)
    : m_control(control), m_show(std::move(show)), m_write(std::move(write)) {}

// Drops the old source's connections before binding the new one, so that one change is not shown
// twice. Null unbinds, and the closing refresh then shows the control without a field.
void FieldLink::setDataSource(DataSource* source) {
  if (m_source) {
    QObject::disconnect(m_source, nullptr, m_control, nullptr);
    if (m_source->table()) QObject::disconnect(m_source->table(), nullptr, m_control, nullptr);
  }
  m_source = source;
  if (source) {
    QObject::connect(source, &DataSource::dataChanged, m_control, [this](const QString& field) {
      // An empty name stands for the whole record; otherwise the names match regardless of case.
      if (field.isEmpty() || field.compare(m_field, Qt::CaseInsensitive) == 0) refresh();
    });
    QObject::connect(source->table(), &Table::stateChanged, m_control, [this](TableState state) {
      // Other states are left out because refresh clears m_modified: a refresh as an edit starts
      // would drop what was just typed.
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

// Looked up anew on each call, so a table closed or reopened meanwhile is noticed. Empty when
// there is no source, no open table or no field name.
std::optional<Field> FieldLink::field() const {
  Table* table = m_source ? m_source->table() : nullptr;
  if (!table || !table->isActive() || m_field.isEmpty()) return {};
  return table->fieldByName(m_field);
}

void FieldLink::refresh() {
  if (m_busy) return;
  // Released on every way out, exceptions included; a flag left set would stop all later
  // refreshes.
  QScopedValueRollback guard(m_busy, true);
  m_modified = false;
  const std::optional<Field> bound = field();
  QVariant value;
  // A stored value that does not fit the field: shown empty, never as another value.
  showingRefusal([&] {
    if (bound && !m_source->table()->isEmpty())  // a new record is not empty
      value = bound->value();
  });
  // The pointer is to a local object, so a show function must not keep it after it returns.
  m_show(bound ? &*bound : nullptr, value);
}

bool FieldLink::userChanged() {
  if (m_busy || !field()) return false;
  {
    // The record's own refresh must not undo what the user just did.
    QScopedValueRollback guard(m_busy, true);
    beginUserChange(*m_source->table());
  }
  // Set after the edit has begun: if beginUserChange throws, nothing is left pending for write.
  m_modified = true;
  return true;
}

// Does nothing without a pending change, an open field or a write function. While the value is
// stored, m_busy turns away the refresh that the field's own change may set off.
void FieldLink::write() {
  std::optional<Field> bound = field();
  if (!m_modified || !bound || !m_write) return;
  QScopedValueRollback guard(m_busy, true);
  m_write(*bound);
  // Reached when the write went through; if it throws, the input stays pending.
  m_modified = false;
}

// --- DBEdit -----------------------------------------------------------------------------------

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      m_link(
          this,
          [this](const Field* field, const QVariant& value) {
            const bool text = field && field->type() == FieldType::Text && field->size() > 0;
            // The limit comes before the text because setText cuts at the limit in force: with 5
            // left from an earlier field, a text of 12 characters would lose 7.
            setMaxLength(text ? field->size() : 32767);
            setReadOnly(!field || field->isReadOnly());
            setText(field ? fieldDisplayText(field->type(), value) : QString());
          },
          [this](Field& field) { field.setAsString(text()); }) {
  // textEdited reports typing but not setText, so showing a record does not count as a user
  // change.
  connectGuarded(this, &QLineEdit::textEdited, this, [this] { m_link.userChanged(); });
}

// --- DBCheckBox -------------------------------------------------------------------------------

DBCheckBox::DBCheckBox(QWidget* parent)
    : QCheckBox(parent),
      m_link(
          this, [this](const Field*, const QVariant& value) { setChecked(value.toBool()); },
          [this](Field& field) { field.setAsBoolean(isChecked()); }) {
  connectGuarded(this, &QCheckBox::clicked, this, [this] {
    // clicked is emitted even when nextCheckState left the box as it was, so the right to write is
    // tested here too.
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
            // No selected row stores null; otherwise the row's key is stored, not its text.
            if (currentIndex() < 0)
              field.clear();
            else
              field.setValue(currentData());
          }) {
  // activated comes from a user's choice, not from setCurrentIndex, so showKey does not start an
  // edit.
  connectGuarded(this, &QComboBox::activated, this, [this] { m_link.userChanged(); });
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
  // Taken before clear, which drops the items together with their keys.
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
    // Reads the list in blocks: 600 rows come as 256, 256 and 88, and the short block ends the
    // loop.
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

// Searches the items already loaded, without reading the table; the first match wins.
QString DBLookupComboBox::textForKey(const QVariant& key) const {
  for (int i = 0; i < count(); ++i)
    if (sameKey(itemData(i), key)) return itemText(i);
  return {};
}

void DBLookupComboBox::showPopup() {
  reloadList();
  QComboBox::showPopup();
}

void DBLookupComboBox::showKey(const QVariant& key) {
  int shown = -1;
  for (int i = 0; i < count() && shown < 0; ++i)
    if (sameKey(itemData(i), key)) shown = i;
  // With no matching row this is -1, which shows the box without a selection instead of a wrong
  // row.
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
