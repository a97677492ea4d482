#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <memory>

class DataSource;
class QMenu;
class QScrollBar;
class Table;

// A list of record panels in one column: each panel shows one record of the table, the panels
// scroll through the table, and the current panel is the current record. The controls placed on
// the grid (in the form's layout) make up the panel of the current record, bound to the data
// source; the other panels show their records' values in copies of those controls, and a click
// on one makes its record current. Editing follows the record grid's rules: leaving a changed
// record writes it, Insert (or moving down past the last record) starts a new record at the end,
// Ctrl+Delete removes the current one after a confirmation, Escape drops the pending changes; the
// context menu offers "Añadir" and "Eliminar", which do what Insert and Ctrl+Delete do (on an edit
// box of the panel, after the box's own editing actions).
class DBCtrlGrid final : public QFrame {
  Q_OBJECT
  Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)

 public:
  explicit DBCtrlGrid(QWidget* parent = nullptr);

  // Takes the controls placed on the grid as the panel and binds its data-aware controls.
  void setDataSource(DataSource* source);
  void setRowCount(int rows);  // panels visible
  int rowCount() const { return m_rows; }

  QWidget* panel() const { return m_panel; }  // the current record's panel
  int currentPanel() const;                   // the current record's panel, -1 for none
  int topRow() const { return m_top; }        // the record of the first panel

  // What the keys, the scroll bar and clicks do.
  void goToRow(int row);  // past the last record: a new record
  void insertRecord();
  void deleteRecord();  // asks first
  void cancelRecord();
  // What leaving the current record does, for a window that closes: writes it when it was
  // changed; false, with the refusal shown, when the table refused it.
  bool leaveRecord();
  std::unique_ptr<QMenu> contextMenu(QWidget* over = nullptr);  // over: a control of a panel

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Copy {
    QWidget* widget;
    QWidget* original;  // the control of the current record's panel it copies
  };
  struct Shown {
    QFrame* frame;
    QList<Copy> copies;
  };
  void adoptControls();
  void buildCopies();
  void layoutPanels();
  void showRecords();
  bool handleKey(QKeyEvent* event);
  int panelUnder(QObject* watched) const;  // the shown panel a control or frame belongs to
  int currentRow() const;
  int totalRows() const;
  Table* table() const;

  QPointer<DataSource> m_source;
  QFrame* m_panel = nullptr;
  QScrollBar* m_scroll = nullptr;
  QList<Shown> m_shown;
  int m_rows = 4;
  int m_top = 0;
  bool m_showing = false;
};
