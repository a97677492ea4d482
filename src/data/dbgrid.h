#pragma once

#include <QList>
#include <QPointer>
#include <QTableView>
#include <functional>

class DataSource;
class TableModel;
class Field;

struct DBGridColumn {
  QString field;
  QString title;
  Qt::Alignment titleAlignment = Qt::AlignLeft;
  int width = 64;
  bool readOnly = false;
};

// A grid over a data source with declared columns. Its current row and the table's current
// record are one and the same, both ways. Rows are fetched as they are shown.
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

  // Owner draw: return true when the cell was drawn; false lets the grid draw it.
  std::function<bool(QPainter* painter, const QRect& rect, int column, Field& field)>
      onDrawColumnCell;

 signals:
  void cellDoubleClicked();

 private:
  class Delegate;
  QPointer<DataSource> m_source;
  TableModel* m_model = nullptr;
  QList<DBGridColumn> m_columns;
};
