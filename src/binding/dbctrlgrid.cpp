/*
 * Shows a table as a column of record panels, with one live panel placed over the current record's
 * slot and plain copies filling the others. setDataSource moves the controls into the live panel,
 * binds them, builds the copies and lays them out. Keys, wheel, scroll bar and clicks change the
 * record through goToRow or the insert, delete and cancel methods, which end in showRecords. That
 * method derives m_top from the table's current row, then places the panels and fills the copies.
 * The event filter brings in keys and clicks that land on child controls.
 */
#include "binding/dbctrlgrid.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include "binding/datasource.h"
#include "binding/dbcontrols.h"
#include "binding/record_editing.h"
#include "binding/record_menu.h"
#include "binding/view_actions.h"
#include "data/table.h"
#include "platform/guarded_connect.h"

namespace {

void stylePanel(QFrame* frame) {
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
}

// A copy of a panel control that shows another record's value; nullptr for a kind of control
// a panel does not copy.
QWidget* copyOf(QWidget* original, QWidget* parent) {
  // The copy is a plain Qt widget chosen by base class, so it has no binding of its own and cannot
  // write to the table. QLabel is tested before QFrame, from which it derives; the other way
  // round, labels would become empty frames.
  QWidget* copy = nullptr;
  if (auto* edit = qobject_cast<QLineEdit*>(original)) {
    auto* line = new QLineEdit(parent);
    line->setReadOnly(true);
    line->setAlignment(edit->alignment());
    copy = line;
  } else if (auto* box = qobject_cast<QCheckBox*>(original)) {
    copy = new QCheckBox(box->text(), parent);
  } else if (qobject_cast<QComboBox*>(original)) {
    copy = new QComboBox(parent);
  } else if (auto* label = qobject_cast<QLabel*>(original)) {
    auto* text = new QLabel(label->text(), parent);
    text->setAlignment(label->alignment());
    text->setWordWrap(label->wordWrap());
    copy = text;
  } else if (auto* frame = qobject_cast<QFrame*>(original)) {
    auto* line = new QFrame(parent);
    line->setFrameShape(frame->frameShape());
    line->setFrameShadow(frame->frameShadow());
    line->setLineWidth(frame->lineWidth());
    copy = line;
  }
  if (!copy) return nullptr;
  // eventFilter uses this name to find the live control that matches a clicked copy.
  copy->setObjectName(original->objectName());
  copy->setGeometry(original->geometry());
  copy->setFont(original->font());
  copy->setPalette(original->palette());
  // Keyboard focus stays out of the copies, since typing belongs to the current record's panel.
  copy->setFocusPolicy(Qt::NoFocus);
  copy->setVisible(!original->isHidden());
  return copy;
}

void showValue(QWidget* copy, QWidget* original, const QVariant& value, FieldType type) {
  if (auto* line = qobject_cast<QLineEdit*>(copy)) {
    line->setText(fieldDisplayText(type, value));
  } else if (auto* box = qobject_cast<QCheckBox*>(copy)) {
    box->setChecked(value.toBool());
  } else if (auto* combo = qobject_cast<QComboBox*>(copy)) {
    // The copy has no list of its own: it gets a single item, which becomes current, with the text
    // the live lookup box has for this key.
    combo->clear();
    if (auto* lookup = qobject_cast<DBLookupComboBox*>(original))
      combo->addItem(lookup->textForKey(value));
  } else if (auto* label = qobject_cast<QLabel*>(copy)) {
    label->setText(fieldDisplayText(type, value));
  }
}

template <typename Control>
void bindAll(QWidget* panel, DataSource* source) {
  // The search goes through all levels, so controls nested in a frame are bound too. A null source
  // unbinds them.
  for (Control* control : panel->findChildren<Control*>()) control->setDataSource(source);
}

}  // namespace

DBCtrlGrid::DBCtrlGrid(QWidget* parent)
    : QFrame(parent), m_scroll(new QScrollBar(Qt::Vertical, this)) {
  setFrameShape(QFrame::StyledPanel);
  setFocusPolicy(Qt::StrongFocus);
  connectGuarded(m_scroll, &QScrollBar::valueChanged, this, [this](int row) {
    // showRecords moves the bar itself, and setRange may clamp its value: with 5 rows left, 9
    // becomes 4. Without this test that would be taken for the user's move to another record.
    if (!m_showing) goToRow(row);
  });
}

// A closed table counts as none, so callers need one null test before using the rows.
Table* DBCtrlGrid::table() const {
  Table* table = m_source ? m_source->table() : nullptr;
  return table && table->isActive() ? table : nullptr;
}

void DBCtrlGrid::setDataSource(DataSource* source) {
  if (m_source && m_source->table()) disconnect(m_source->table(), nullptr, this, nullptr);
  // Runs once, at the first binding, so the controls must be on the grid by then. Binding and
  // copying below both work on the panel's children.
  if (!m_panel) adoptControls();
  m_source = source;
  if (source) {
    Table* table = source->table();
    followView(table, this, &DBCtrlGrid::showRecords);
  }
  bindAll<DBEdit>(m_panel, source);
  bindAll<DBCheckBox>(m_panel, source);
  bindAll<DBLookupComboBox>(m_panel, source);
  bindAll<DBText>(m_panel, source);
  buildCopies();
  layoutPanels();
  showRecords();
}

void DBCtrlGrid::setRowCount(int rows) {
  // At least one, because the panel height is divided by this number. Before the first binding the
  // number is just kept for buildCopies.
  m_rows = std::max(1, rows);
  if (!m_panel) return;
  buildCopies();
  layoutPanels();
  showRecords();
}

void DBCtrlGrid::adoptControls() {
  m_panel = new QFrame(this);
  stylePanel(m_panel);
  m_panel->setAutoFillBackground(true);
  QPalette colours = m_panel->palette();
  colours.setColor(QPalette::Window, palette().color(QPalette::Highlight).lighter(185));
  m_panel->setPalette(colours);
  for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == m_panel || control == m_scroll) continue;
    // setParent hides a widget and moves it to the parent's corner, so place and visibility are
    // saved first and put back afterwards.
    const QRect place = control->geometry();
    const bool shown = !control->isHidden();
    control->setParent(m_panel);
    control->setGeometry(place);
    control->setVisible(shown);
    // Lets the grid see the control's keys and context menu requests before the control does.
    control->installEventFilter(this);
  }
}

void DBCtrlGrid::buildCopies() {
  // Deleting a frame deletes the copies in it, so the list of raw pointers is cleared straight
  // after.
  for (const Shown& shown : std::as_const(m_shown)) delete shown.frame;
  m_shown.clear();
  const QList<QWidget*> originals = m_panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // One frame for each slot, although the live panel covers one of them: which slot that is
  // changes as the cursor moves.
  for (int i = 0; i < m_rows; ++i) {
    Shown shown{new QFrame(this), {}};
    stylePanel(shown.frame);
    shown.frame->installEventFilter(this);
    for (QWidget* original : originals) {
      QWidget* copy = copyOf(original, shown.frame);
      if (!copy) continue;
      copy->installEventFilter(this);
      shown.copies.append(Copy{copy, original});
    }
    shown.frame->hide();
    m_shown.append(shown);
  }
}

void DBCtrlGrid::layoutPanels() {
  const QRect area = contentsRect();
  const int scrollWidth = m_scroll->sizeHint().width();
  // QRect::right() is the last column inside the area, hence the 1: in an area from 0 to 199, a
  // bar 16 wide starts at 184.
  m_scroll->setGeometry(area.right() - scrollWidth + 1, area.top(), scrollWidth, area.height());
  const QSize size(area.width() - scrollWidth, area.height() / m_rows);
  m_panel->resize(size);
  for (const Shown& shown : std::as_const(m_shown)) shown.frame->resize(size);
}

int DBCtrlGrid::totalRows() const {
  Table* t = table();
  if (!t) return 0;
  // A record being inserted is not yet in recordCount, so it counts as one more row at the end.
  return t->recordCount() + (t->state() == TableState::Insert ? 1 : 0);
}

int DBCtrlGrid::currentRow() const {
  Table* t = table();
  if (!t) return -1;
  // The new record comes after the stored ones: with 5 stored, rows 0 to 4, it is row 5.
  if (t->state() == TableState::Insert) return t->recordCount();
  return t->isEmpty() ? 0 : t->recNo();  // an empty view edits its first panel
}

int DBCtrlGrid::currentPanel() const {
  const int row = currentRow();
  return row < 0 ? -1 : row - m_top;
}

void DBCtrlGrid::showRecords() {
  if (!m_panel) return;
  // Stays set until the scroll bar has been updated at the end, so that its signals do not move
  // the cursor.
  QScopedValueRollback guard(m_showing, true);
  Table* t = table();
  const int current = currentRow();
  const int total = totalRows();
  m_panel->setEnabled(t != nullptr);
  if (current >= 0) {
    // Scrolls no further than needed to show the current row. With 4 panels, m_top 0 and current
    // row 6, the range is 3 to 6, so m_top becomes 3.
    m_top = std::clamp(m_top, std::max(0, current - m_rows + 1), current);
    // Leaves no empty slots at the end while earlier rows could fill them: with 7 rows and 4
    // panels m_top is at most 3, and with fewer rows than panels it is 0.
    m_top = std::max(0, std::min(m_top, total - m_rows));
  } else {
    m_top = 0;
  }
  const int stored = t ? t->recordCount() : 0;
  const QVector<QVector<QVariant>> rows =
      stored > 0 ? t->rowsAt(m_top, m_rows) : QVector<QVector<QVariant>>();
  const int height = contentsRect().height() / m_rows;
  const QPoint origin = contentsRect().topLeft();
  // With no open table the current row is -1, and the disabled panel rests in the first slot.
  m_panel->move(origin + QPoint(0, std::max(0, current - m_top) * height));
  for (int slot = 0; slot < m_shown.size(); ++slot) {
    const Shown& shown = m_shown.at(slot);
    const int row = m_top + slot;
    // The current row belongs to the live panel, and a new record has no stored row to show.
    // rowsAt may also return fewer rows than asked for, so the slot is checked against the result.
    const bool visible = t && row != current && row < stored && slot < rows.size();
    shown.frame->setVisible(visible);
    if (!visible) continue;
    shown.frame->move(origin + QPoint(0, slot * height));
    for (const Copy& copy : shown.copies) {
      // A control without this property, such as a plain caption, is skipped, and its copy keeps
      // the text it was made with.
      const QString field = copy.original->property("dataField").toString();
      const int index = field.isEmpty() ? -1 : fieldIndexOf(*t, field);
      if (index >= 0)
        showValue(copy.widget, copy.original, rows.at(slot).value(index), t->field(index).type());
    }
  }
  m_scroll->setRange(0, std::max(0, total - 1));
  m_scroll->setPageStep(m_rows);
  // The bar stands for the current record, not for the first one shown, so its range ends at the
  // last row.
  m_scroll->setValue(std::max(0, current));
}

void DBCtrlGrid::goToRow(int row) {
  Table* t = table();
  // Moving up from the first record asks for row -1 and ends here.
  if (!t || row < 0 || row == currentRow()) return;
  if (row >= totalRows()) {
    // A new record still untouched is not followed by another one. With 5 records, Down on row 4
    // starts row 5; Down again does nothing until something has been entered there.
    if (t->state() != TableState::Insert || isRecordModified(*t)) appendRow(*t);
  } else {
    moveToRowShowingRefusal(*t, row);
  }
  // Runs after a refused move too, which puts a dragged scroll bar back on the record that stayed
  // current.
  showRecords();
}

void DBCtrlGrid::insertRecord() {
  if (Table* t = table()) appendRow(*t);
  showRecords();
}

void DBCtrlGrid::deleteRecord() {
  if (Table* t = table()) deleteWithConfirmation(*t);
  showRecords();
}

void DBCtrlGrid::cancelRecord() {
  Table* t = table();
  if (t && t->isEditing()) t->cancel();
  showRecords();
}

bool DBCtrlGrid::leaveRecord() {
  Table* t = table();
  // With no open table there is nothing to write, so leaving succeeds.
  return !t || writeModifiedRecordShowingRefusal(*t);
}

std::unique_ptr<QMenu> DBCtrlGrid::contextMenu(QWidget* over) {
  // The actions hold this grid's pointer, so the menu must not outlive the grid.
  const RecordActions actions{[this] { insertRecord(); }, [this] { deleteRecord(); }, {}};
  auto* edit = qobject_cast<QLineEdit*>(over);
  if (!edit || !m_panel->isAncestorOf(edit)) return recordMenu(this, table(), actions);
  // Qt leaves this menu to the caller to delete, hence the unique_ptr.
  std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  menu->addSeparator();
  addRecordActions(*menu, table(), actions);
  return menu;
}

void DBCtrlGrid::contextMenuEvent(QContextMenuEvent* event) {
  contextMenu()->exec(event->globalPos());
}

int DBCtrlGrid::panelUnder(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  for (int slot = 0; slot < m_shown.size(); ++slot) {
    QWidget* frame = m_shown.at(slot).frame;
    if (widget == frame || frame->isAncestorOf(widget)) return slot;
  }
  return -1;
}

// True means the key is used up. False lets the focused control or the base class have it.
bool DBCtrlGrid::handleKey(QKeyEvent* event) {
  Table* t = table();
  if (!t) return false;
  const int current = currentRow();
  const bool control = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Up:
      goToRow(current - 1);
      return true;
    case Qt::Key_Down:
      goToRow(current + 1);
      return true;
    case Qt::Key_PageUp:
      // Held at 0 because goToRow ignores negative rows: from row 2 with 4 panels, Page Up would
      // otherwise go nowhere.
      goToRow(std::max(0, current - m_rows));
      return true;
    case Qt::Key_PageDown:
      // Stops at the last row, as a larger number would make goToRow start a new record.
      goToRow(std::min(totalRows() - 1, current + m_rows));
      return true;
    case Qt::Key_Insert:
      insertRecord();
      return true;
    case Qt::Key_Delete:
      // Plain Delete is left to the edit box, where it removes text.
      if (!control) return false;
      deleteRecord();
      return true;
    case Qt::Key_Escape:
      // With no edit under way, Escape passes on, for instance to a dialog that closes on it.
      if (t->state() != TableState::Edit && t->state() != TableState::Insert) return false;
      cancelRecord();
      return true;
    default:
      return false;
  }
}

void DBCtrlGrid::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (!m_panel) return;
  layoutPanels();
  showRecords();
}

void DBCtrlGrid::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QFrame::keyPressEvent(event);
}

void DBCtrlGrid::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0 && currentRow() >= 0)
    goToRow(std::clamp(currentRow() - steps, 0, std::max(0, totalRows() - 1)));
  // Accepted even when nothing moved, so that a scroll area around the grid does not scroll
  // instead.
  event->accept();
}

bool DBCtrlGrid::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool inPanel = m_panel && m_panel->isAncestorOf(widget);
  // Navigation keys are taken before the control sees them: Up and Down change the record even in
  // a combo box. Other keys go on to the control.
  if (event->type() == QEvent::KeyPress && inPanel)
    return handleKey(static_cast<QKeyEvent*>(event));
  if (event->type() == QEvent::ContextMenu && (inPanel || panelUnder(watched) >= 0)) {
    // On another record's panel, the menu is that record's, as a click there makes it current.
    const int slot = panelUnder(watched);
    if (slot >= 0) goToRow(m_top + slot);
    contextMenu(inPanel ? widget : nullptr)
        ->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() != QEvent::MouseButtonPress) return false;
  const int slot = panelUnder(watched);
  // Clicks on the live panel end here and reach its controls as usual.
  if (slot < 0) return false;
  goToRow(m_top + slot);
  // The click lands on the same control of the current record's panel.
  if (widget != m_shown.at(slot).frame && currentPanel() == slot) {
    if (QWidget* same = m_panel->findChild<QWidget*>(widget->objectName());
        same && !widget->objectName().isEmpty())
      same->setFocus(Qt::MouseFocusReason);
  }
  // The press is used up, so a copied check box does not toggle and a copied combo does not open.
  return true;
}
