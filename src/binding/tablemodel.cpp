/*
 * Presents a table's view as rows and columns for Qt item views and writes cell edits back into
 * the current record. The table's signals lead to sync, which compares the table with the counts
 * and current row the model last announced and emits the matching insert, remove and data signals.
 * Reads go from data through value, which takes either the live field of the record in edit or a
 * cached block of stored rows. Edits go from setData through moveToRow and writeCell. The row
 * count changes only between a begin and end call, because views keep their own count from those.
 */
#include "binding/tablemodel.h"

#include <QScopedValueRollback>
#include <algorithm>

#include "binding/record_editing.h"
#include "data/table.h"

namespace {

// Row 130, for instance, lies in block 2 (130 / 64) at offset 2 (130 - 128).
constexpr int kBlockRows = 64;
constexpr int kCachedBlocks = 16;
// Rows a view gets before it asks for more (fetchMore), so that a large table is not counted.
constexpr int kFirstRows = 1024;

bool isNumeric(FieldType type) {
  return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::Currency;
}

}  // namespace

TableModel::TableModel(Table* table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table) {
  connect(table, &Table::recordChanged, this, [this] { sync(false); });
  connect(table, &Table::rowsChanged, this, [this] { sync(true); });
  connect(table, &Table::stateChanged, this, [this](TableState state) {
    // Leaving edit or insert ends the pending values, so the refusals recorded against them lapse;
    // the Edit and Insert states keep them.
    if (state == TableState::Browse || state == TableState::Inactive) m_refusedColumns.clear();
    sync(false);
  });
  connect(table, &Table::fieldChanged, this, &TableModel::fieldEdited);
  sync(true);
}

// Titles, alignments and read-only marks start over with the new columns, so they have to be set
// after this call.
void TableModel::setColumns(const QStringList& fieldNames) {
  QVector<Column> columns;
  for (const QString& name : fieldNames) columns.append(Column{name, name});
  resolveColumns(columns);  // a field the table lacks fails before the model changes
  beginResetModel();
  m_columns = fieldNames;
  m_columnInfo = columns;
  m_blocks.clear();
  endResetModel();
}

void TableModel::setColumnTitle(int column, const QString& title, Qt::Alignment alignment) {
  if (column < 0 || column >= m_columnInfo.size()) return;
  m_columnInfo[column].title = title;
  m_columnInfo[column].titleAlignment = alignment;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

void TableModel::setColumnReadOnly(int column, bool readOnly) {
  if (column >= 0 && column < m_columnInfo.size()) m_columnInfo[column].readOnly = readOnly;
}

void TableModel::setReadOnly(bool readOnly) { m_readOnly = readOnly; }

// With the table closed the columns keep their earlier indexes and types; m_resolved being false
// is what stops value and flags from relying on them.
void TableModel::resolveColumns(QVector<Column>& columns) {
  m_resolved = m_table->isActive();
  if (!m_resolved) return;
  for (Column& column : columns) {
    const Field field = m_table->fieldByName(column.field);  // a missing one: the engine's error
    column.fieldIndex = fieldIndexOf(*m_table, column.field);
    column.type = field.type();
    column.size = field.size();
    column.fieldReadOnly = field.isReadOnly();
  }
}

void TableModel::sync(bool rowsChanged) {
  // canFetchMore answers false while this is set, so a view that reacts to the signals below
  // cannot start a second row insertion inside this one.
  QScopedValueRollback guard(m_syncing, true);
  const bool active = m_table->isActive();
  // The table was opened or closed since the last call, so field indexes and types may differ and
  // the rows must be counted anew.
  if (active != m_resolved) {
    resolveColumns(m_columnInfo);
    rowsChanged = true;
  }
  // A bare cursor move keeps the rows read so far: they stay valid until the version moves.
  const quint64 version = active ? m_table->rowsVersion() : 0;
  // A moved version turns even a bare cursor move into a full re-read, since the cached blocks may
  // hold old values.
  if (rowsChanged || version != m_rowsVersion) {
    rowsChanged = true;
    m_blocks.clear();
    m_rowsVersion = version;
  }
  int stored = m_storedCount;
  if (!active) {
    stored = 0;
    m_complete = true;
  } else if (rowsChanged) {
    // As many rows as were shown: a full count leaves more for the asking.
    const int wanted = std::max(kFirstRows, m_storedCount);
    stored = m_table->recordCountUpTo(wanted);
    // Reaching the limit only means there may be more: a view of exactly 1024 rows counts as
    // incomplete until fetchMore counts up to 2048 and finds no others.
    m_complete = stored < wanted;
  }
  const bool inserting = m_table->state() == TableState::Insert;
  if (inserting && !m_complete) {
    // The new row comes after every stored row.
    stored = m_table->recordCount();
    m_complete = true;
  }
  // The new row takes the index after the last stored row; a closed or empty table has no current
  // row (-1).
  const int current = inserting ? stored : (active && stored > 0 ? m_table->recNo() : -1);
  if (current >= stored && !inserting) {
    // The cursor went past the rows shown: the rows up to it are there.
    stored = current + 1;
    m_complete = false;
  }
  const int total = stored + (inserting ? 1 : 0);
  // Rows are added or removed at the end wherever the change took place; the dataChanged over all
  // rows below then refreshes the contents that shifted. Starting an insert on 10 stored rows
  // announces row 10 alone.
  if (total > m_rowCount) {
    beginInsertRows({}, m_rowCount, total - 1);
    m_storedCount = stored;
    m_rowCount = total;
    endInsertRows();
  } else if (total < m_rowCount) {
    beginRemoveRows({}, total, m_rowCount - 1);
    m_storedCount = stored;
    m_rowCount = total;
    endRemoveRows();
  }
  // Needed when the total stays the same: posting a new row takes 10 stored plus 1 pending to 11
  // stored, and neither branch above runs.
  m_storedCount = stored;
  const int previous = m_currentRow;
  m_currentRow = current;
  if (m_rowCount == 0 || m_columnInfo.isEmpty()) return;
  const int lastColumn = int(m_columnInfo.size()) - 1;
  if (rowsChanged) {
    emit dataChanged(index(0, 0), index(m_rowCount - 1, lastColumn));
    return;
  }
  // Only the current row shows pending values: a move changes the row left and the row reached.
  const auto rowChanged = [&](int row) {
    if (row >= 0 && row < m_rowCount) emit dataChanged(index(row, 0), index(row, lastColumn));
  };
  rowChanged(previous);
  if (m_currentRow != previous) rowChanged(m_currentRow);
}

void TableModel::fieldEdited(const QString& field) {
  if (m_currentRow < 0 || m_currentRow >= m_rowCount) return;
  // The loop goes on after a match because several columns may show the same field.
  for (int column = 0; column < m_columnInfo.size(); ++column) {
    if (m_columnInfo.at(column).field.compare(field, Qt::CaseInsensitive) == 0) {
      const QModelIndex cell = index(m_currentRow, column);
      emit dataChanged(cell, cell);
    }
  }
}

int TableModel::currentRow() const { return m_currentRow; }

bool TableModel::isNewRow(int row) const {
  return m_table->state() == TableState::Insert && row == m_storedCount;
}

// The pointer leads into the block cache and holds only until the cache is next filled or cleared.
// It is null for the new row, which is not stored, and for a row its block no longer reaches.
const QVector<QVariant>* TableModel::storedRow(int row) const {
  if (row < 0 || row >= m_storedCount) return nullptr;
  const int block = row / kBlockRows;
  auto found = m_blocks.constFind(block);
  if (found == m_blocks.constEnd()) {
    // A full cache is emptied whole, which also drops blocks still in view; they are read again
    // when next asked for.
    if (m_blocks.size() >= kCachedBlocks) m_blocks.clear();
    found = m_blocks.insert(block, m_table->rowsAt(block * kBlockRows, kBlockRows));
  }
  const int offset = row - block * kBlockRows;
  return offset < found->size() ? &found->at(offset) : nullptr;
}

QVariant TableModel::value(int row, int column) const {
  if (column < 0 || column >= m_columnInfo.size() || !m_resolved) return {};
  const int fieldIndex = m_columnInfo.at(column).fieldIndex;
  if (fieldIndex < 0) return {};
  // The live field is needed here: the stored row still has the values from before the edit, and a
  // new row has none.
  if (row == m_currentRow && m_table->isEditing()) return m_table->field(fieldIndex).value();
  const QVector<QVariant>* stored = storedRow(row);
  return stored ? stored->value(fieldIndex) : QVariant();
}

FieldType TableModel::columnType(int column) const {
  return column >= 0 && column < m_columnInfo.size() ? m_columnInfo.at(column).type
                                                     : FieldType::Text;
}

int TableModel::columnSize(int column) const {
  return column >= 0 && column < m_columnInfo.size() ? m_columnInfo.at(column).size : 0;
}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rowCount;
}

bool TableModel::canFetchMore(const QModelIndex& parent) const {
  // Not while the rows are being followed: the view asks again once they are.
  return !parent.isValid() && !m_complete && !m_syncing && m_table && m_table->isActive();
}

void TableModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // Rows changed meanwhile are counted again first.
  if (m_table->rowsVersion() != m_rowsVersion) sync(true);
  if (!canFetchMore(parent)) return;
  // The limit at least doubles (1024, 2048, 4096), so scrolling through a large view takes few
  // counts.
  const int wanted = std::max(m_storedCount * 2, m_storedCount + kFirstRows);
  const int stored = m_table->recordCountUpTo(wanted);
  m_complete = stored < wanted;
  if (stored <= m_storedCount) return;
  // The new rows can go at the very end because no pending row is there: sync completes the count
  // whenever the table inserts.
  beginInsertRows({}, m_rowCount, m_rowCount + stored - m_storedCount - 1);
  m_rowCount += stored - m_storedCount;
  m_storedCount = stored;
  endInsertRows();
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columnInfo.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // Both roles give the same text, which lets writeCell recognise an editor closed without a
      // change.
      return fieldDisplayText(columnType(index.column()), value(index.row(), index.column()));
    case ValueRole:
      return value(index.row(), index.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(
          Qt::AlignVCenter |
          (isNumeric(columnType(index.column())) ? Qt::AlignRight : Qt::AlignLeft));
    default:
      return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Rows have no header data: the grid draws their indicator (rowIndicator).
  if (orientation != Qt::Horizontal || section < 0 || section >= m_columnInfo.size()) return {};
  if (role == Qt::DisplayRole) return m_columnInfo.at(section).title;
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(m_columnInfo.at(section).titleAlignment | Qt::AlignVCenter);
  return {};
}

QString TableModel::rowIndicator(int row) const {
  if (row < 0 || row != m_currentRow) return {};
  switch (m_table->state()) {
    case TableState::Edit:
      return QStringLiteral("I");
    case TableState::Insert:
      return QStringLiteral("*");
    default:
      return QStringLiteral("►");
  }
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const Column& column = m_columnInfo.at(index.column());
  if (!m_readOnly && !column.readOnly && !column.fieldReadOnly && m_resolved)
    result |= Qt::ItemIsEditable;
  return result;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  try {
    // Moving first writes a modified record, which can shift the rows: if the record left at row 2
    // lands at row 7, the wanted row 5 becomes row 4. The cell is therefore built from
    // m_currentRow, which sync has updated by then, and not from the index passed in.
    if (index.row() != m_currentRow) moveToRow(*m_table, index.row());
    writeCell(this->index(m_currentRow, index.column()), value.toString());
  } catch (const EngineError& error) {
    emit editRefused(error.message());
    return false;
  }
  return true;
}

void TableModel::writeCell(const QModelIndex& index, const QString& text) {
  const int column = index.column();
  // An editor closed without a change leaves the record as it is.
  if (text == data(index, Qt::EditRole).toString() && !m_refusedColumns.contains(column)) return;
  try {
    beginUserChange(*m_table);
    m_table->fieldByName(m_columnInfo.at(column).field).setAsString(text);
  } catch (const EngineError&) {
    // Recorded before the error goes on, so hasRefusedEdit holds until a later write succeeds or
    // the record leaves edit.
    m_refusedColumns.insert(column);
    throw;
  }
  m_refusedColumns.remove(column);
  // The cell is looked up again because beginUserChange can start a new record and so move the
  // current row.
  const QModelIndex cell = this->index(m_currentRow, column);
  emit dataChanged(cell, cell);
}
