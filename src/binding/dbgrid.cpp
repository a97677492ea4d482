#include "binding/dbgrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

#include "binding/datasource.h"
#include "binding/record_editing.h"
#include "binding/tablemodel.h"
#include "binding/view_actions.h"
#include "data/table.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"

// Keeps track of the open cell editor, whose text the record takes when it is written.
class DBGrid::Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_grid->m_model) {
      const int size = m_grid->m_model->columnSize(index.column());
      if (size > 0) line->setMaxLength(size);
      // Typing is a change of the record at once, so that a window writing records in edit, or
      // leaving the record as it closes, writes what is being typed.
      Table* table = m_grid->m_model->table();
      connectGuarded(line, &QLineEdit::textEdited, m_grid, [table] { beginUserChange(*table); });
    }
    m_editor = editor;
    m_editorIndex = index;
    return editor;
  }

  // The view is done with the editor (written, or dropped with Escape); it is deleted later, and
  // until then it must not count as open, or its text would be written after all.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    if (editor == m_editor) m_editor.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
  }

  QLineEdit* openEditor() const { return qobject_cast<QLineEdit*>(m_editor.data()); }
  QModelIndex openEditorIndex() const { return m_editorIndex; }

 private:
  DBGrid* m_grid;
  mutable QPointer<QWidget> m_editor;
  mutable QPersistentModelIndex m_editorIndex;
};

namespace {

// The row indicator column of a classic grid, drawn from the model's current row. The grid
// repaints it when the cursor moves; a header change reported through the model would make the
// view lay out all its items again on every move.
class IndicatorHeader final : public QHeaderView {
 public:
  explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    // As the table view's own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
  }
  // The width is fixed: no row needs measuring.
  QSize sizeHint() const override { return {maximumWidth(), defaultSectionSize()}; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    QHeaderView::paintSection(painter, rect, section);
    const auto* rows = qobject_cast<const TableModel*>(model());
    const QString mark = rows ? rows->rowIndicator(section) : QString();
    if (mark.isEmpty()) return;
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect, Qt::AlignCenter, mark);
    painter->restore();
  }
};

}  // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_delegate(new Delegate(this)) {
  setVerticalHeader(new IndicatorHeader(this));
  setItemDelegate(m_delegate);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WW")));
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource* source) {
  if (m_source) {
    disconnect(m_source, nullptr, this, nullptr);
    if (m_source->table()) disconnect(m_source->table(), nullptr, this, nullptr);
  }
  m_source = source;
  TableModel* previous = m_model;
  m_model = nullptr;
  if (source) {
    // The model follows the table first; the grid then follows the model.
    m_model = new TableModel(source->table(), this);
    m_model->setReadOnly(m_readOnly);
    connectGuarded(m_model, &TableModel::editRefused, this, [this](const QString& message) {
      m_lastRefusal = message;
      showErrorBox(message);
    });
    Table* table = source->table();
    followView(table, this, &DBGrid::followTable);
    connect(source, &DataSource::updatingData, this, &DBGrid::commitOpenEditor);
  }
  setModel(m_model);
  delete previous;
  setColumns(m_columns);
}

void DBGrid::setColumns(const QList<DBGridColumn>& columns) {
  m_columns = columns;
  if (!m_model) return;
  QStringList fields;
  for (const DBGridColumn& column : columns) fields.append(column.field);
  m_model->setColumns(fields);
  for (int i = 0; i < columns.size(); ++i) {
    const DBGridColumn& column = columns.at(i);
    m_model->setColumnTitle(i, column.title.isEmpty() ? column.field : column.title,
                            column.titleAlignment);
    m_model->setColumnReadOnly(i, column.readOnly);
    setColumnWidth(i, column.width);
  }
  followTable();
}

void DBGrid::setGridReadOnly(bool readOnly) {
  m_readOnly = readOnly;
  if (m_model) m_model->setReadOnly(readOnly);
  setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                           : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
}

void DBGrid::setRowSelect(bool rowSelect) {
  setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  // The selection keeps its colours when the grid loses the focus.
  QPalette colours = palette();
  if (rowSelect) {
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
  }
  setPalette(colours);
  followTable();
}

int DBGrid::selectedColumn() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() : -1;
}

bool DBGrid::leaveRecord() {
  Table* table = m_model ? m_model->table() : nullptr;
  if (!table || !table->isActive()) return true;
  if (m_model->hasRefusedEdit()) {
    showErrorBox(m_lastRefusal);
    return false;
  }
  return writeModifiedRecordShowingRefusal(*table);
}

void DBGrid::followTable() {
  if (!m_model || !selectionModel()) return;
  QScopedValueRollback guard(m_following, true);
  verticalHeader()->viewport()->update();  // the indicator moved or changed
  const int row = m_model->currentRow();
  if (row < 0 || m_model->columnCount() == 0) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex current = currentIndex();
  const QModelIndex target = m_model->index(row, current.isValid() ? current.column() : 0);
  const bool rows = selectionBehavior() == SelectRows;
  // Only the record's row (or cell) is selected.
  const bool selected =
      rows ? selectionModel()->selectedRows() == QModelIndexList{target.siblingAtColumn(0)}
           : selectionModel()->selectedIndexes() == QModelIndexList{target};
  if (current != target || !selected) {
    selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect |
                    (rows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
  }
  scrollTo(target);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);  // an open editor writes its cell first
  if (m_following || !m_model || m_model->isSyncing() || !current.isValid()) return;
  if (current.row() == m_model->currentRow()) return;
  // A refused cell keeps the record: the user corrects it or drops the record with Escape.
  if (!m_model->hasRefusedEdit()) moveToRowShowingRefusal(*m_model->table(), current.row());
  followTable();
  // The view goes on selecting the cell it moved to; the record's row wins once it is done.
  if (m_model->currentRow() != current.row())
    QMetaObject::invokeMethod(this, &DBGrid::followTable, Qt::QueuedConnection);
}

void DBGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                         const QList<int>& roles) {
  // The view puts the record's values into an open editor; what the user typed there stays.
  QLineEdit* editor = m_delegate->openEditor();
  const bool typed = editor && editor->isModified();
  const QString text = typed ? editor->text() : QString();
  const int cursor = typed ? editor->cursorPosition() : 0;
  QTableView::dataChanged(topLeft, bottomRight, roles);
  if (typed && editor->text() != text) {
    editor->setText(text);
    editor->setCursorPosition(cursor);
    editor->setModified(true);
  }
}

void DBGrid::commitOpenEditor() {
  QLineEdit* editor = m_delegate->openEditor();
  const QModelIndex index = m_delegate->openEditorIndex();
  if (!editor || !m_model || !index.isValid() || index.row() != m_model->currentRow()) return;
  m_model->writeCell(index, editor->text());
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

Table* DBGrid::editableTable() const {
  Table* table = m_model ? m_model->table() : nullptr;
  return table && table->isActive() && !m_readOnly ? table : nullptr;
}

void DBGrid::insertRecord() {
  if (Table* table = editableTable()) appendRow(*table);
}

void DBGrid::deleteRecord() {
  if (Table* table = editableTable()) deleteWithConfirmation(*table);
}

void DBGrid::setRecordActions(const RecordActions& actions) { m_recordActions = actions; }

std::unique_ptr<QMenu> DBGrid::contextMenu() {
  const RecordActions actions = m_recordActions.value_or(
      m_readOnly ? RecordActions{}
                 : RecordActions{[this] { insertRecord(); }, [this] { deleteRecord(); }, {}});
  if (actions.isEmpty()) return nullptr;
  return recordMenu(this, m_model ? m_model->table() : nullptr, actions);
}

void DBGrid::contextMenuEvent(QContextMenuEvent* event) {
  if (const std::unique_ptr<QMenu> menu = contextMenu()) menu->exec(event->globalPos());
}

// Closed without writing, before the record is dropped: a cell editor still open when its row
// goes would have its text written into the row the grid lands on.
void DBGrid::dropOpenEditor() {
  if (QLineEdit* editor = m_delegate->openEditor())
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
  Table* table = m_model ? m_model->table() : nullptr;
  const bool editable = editableTable() != nullptr;
  const int key = event->key();
  const bool plain = !(event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier));
  if (m_model && key == Qt::Key_End && (event->modifiers() & Qt::ControlModifier)) {
    // The last record, not the last row shown so far.
    while (m_model->canFetchMore({})) m_model->fetchMore({});
  }
  if (m_model && key == Qt::Key_Down && currentIndex().row() == m_model->rowCount() - 1 &&
      m_model->canFetchMore({}))
    m_model->fetchMore({});  // rows follow the last one shown: moving down reaches them
  if (editable && plain) {
    const bool lastRow = currentIndex().row() == m_model->rowCount() - 1;
    if (key == Qt::Key_Insert) {
      insertRecord();
      return;
    }
    // On an empty view, moving down or typing starts the first row; the typed key edits it.
    const bool typed = !(event->modifiers() & Qt::ControlModifier) && !event->text().isEmpty() &&
                       event->text().front().isPrint();
    if (m_model->rowCount() == 0 && (key == Qt::Key_Down || typed)) {
      if (!appendRow(*table) || key == Qt::Key_Down) return;
    }
    if (key == Qt::Key_Down && lastRow && m_model->rowCount() > 0) {
      if (table->state() == TableState::Insert && !isRecordModified(*table)) return;
      if (!m_model->hasRefusedEdit()) appendRow(*table);
      return;
    }
    if (key == Qt::Key_Delete) {
      deleteRecord();
      return;
    }
  }
  if (key == Qt::Key_Escape && table && table->isEditing()) {
    dropOpenEditor();
    table->cancel();
    return;
  }
  QTableView::keyPressEvent(event);
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  emit cellDoubleClicked();
}
