#pragma once

#include <QList>
#include <QPointer>
#include <QTableView>
#include <memory>
#include <optional>

#include "binding/record_menu.h"

class DataSource;
class TableModel;

struct DBGridColumn {
  QString field;
  QString title;
  Qt::Alignment titleAlignment = Qt::AlignLeft;
  int width = 64;
  bool readOnly = false;
};

// A grid over a data source with declared columns. Its current row and the table's current
// record are one and the same, both ways. Rows are fetched as they are shown.
// An editable grid edits as a classic record grid: typing edits the cell's field, leaving a
// changed row writes it, Insert (or moving down past the last row) starts a new row at the end,
// Delete removes the current row after a confirmation, Escape drops the pending changes; the
// context menu offers "Añadir" and "Eliminar", which do what Insert and Delete do. A cell
// edit the table refuses is shown in the error box. A read-only column drawn in a way of its own
// gets a delegate (setItemDelegateForColumn) that reads the cell's stored value
// (TableModel::ValueRole); the grid's own delegate keeps the cell editors of the other columns.
class DBGrid final : public QTableView {
  Q_OBJECT
 public:
  explicit DBGrid(QWidget* parent = nullptr);
  ~DBGrid() override;

  void setDataSource(DataSource* source);
  void setColumns(const QList<DBGridColumn>& columns);
  void setGridReadOnly(bool readOnly);
  void setRowSelect(bool rowSelect);  // whole-row selection, kept shown without focus
  int selectedColumn() const;         // 0-based column of the current cell, -1 for none
  // What leaving the grid's record does, for a window that closes: writes it when it was changed,
  // the open cell's text included. False, with the refusal shown again, when the table refused the
  // record or a cell of it: the window then stays open.
  bool leaveRecord();

  // What Insert and Delete do in an editable grid.
  void insertRecord();
  void deleteRecord();  // asks first
  // The context menu's actions: an editable grid's own two unless the window gives others (a
  // read-only grid has none until it is given some).
  void setRecordActions(const RecordActions& actions);
  std::unique_ptr<QMenu> contextMenu();
  TableModel* tableModel() const { return m_model; }

 signals:
  void cellDoubleClicked();

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles = {}) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class Delegate;
  void followTable();
  void commitOpenEditor();
  void dropOpenEditor();
  Table* editableTable() const;  // null for a read-only grid or a closed table
  QPointer<DataSource> m_source;
  TableModel* m_model = nullptr;
  Delegate* m_delegate = nullptr;
  QList<DBGridColumn> m_columns;
  bool m_readOnly = false;
  bool m_following = false;
  QString m_lastRefusal;                         // of a cell edit
  std::optional<RecordActions> m_recordActions;  // given by the window
};
