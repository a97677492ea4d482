#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

#include "data/fields.h"
#include "data/table.h"

// The rows of a table's view as an item model, one column per declared field. Rows are read
// in blocks as the view asks for them, never the whole table, and a large view is not counted
// either: the model shows its first rows, more as the view asks (fetchMore), and always the rows
// up to the current record. A bare cursor move keeps the rows read; a changed record set, or a
// write to the file by anyone, has them read again. While the table inserts, the new row is the
// last row; the record in edit shows its pending values. Editing a cell writes the field of the
// current record; a value the table refuses is reported (editRefused) and the record stays in
// edit: the view that edits shows the refusal.
class TableModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The cell's value as stored (null when empty), for delegates that draw a column of their own.
  static constexpr int ValueRole = Qt::UserRole;

  explicit TableModel(Table* table, QObject* parent = nullptr);

  Table* table() const { return m_table; }
  void setColumns(const QStringList& fieldNames);
  QStringList columns() const { return m_columns; }
  void setColumnTitle(int column, const QString& title, Qt::Alignment alignment);
  void setColumnReadOnly(int column, bool readOnly);
  void setReadOnly(bool readOnly);
  bool isReadOnly() const { return m_readOnly; }

  int currentRow() const;  // the table's current record as a row; -1 for none
  bool isNewRow(int row) const;
  // The row indicator of a classic grid: "►" on the current record, "I" while it is in edit, "*"
  // on the new row; empty on the other rows. Not header data: the grid draws it and repaints it
  // when the cursor moves, which spares views a layout of every row on each move.
  QString rowIndicator(int row) const;
  // The value of a cell (null when empty): the stored row, or the pending values of the record
  // in edit or insert.
  QVariant value(int row, int column) const;
  FieldType columnType(int column) const;
  int columnSize(int column) const;  // characters of a text column, 0 for the others
  // A cell edit the table refused since the record entered edit and not corrected since: the
  // record must not be left as if it were complete.
  bool hasRefusedEdit() const { return !m_refusedColumns.isEmpty(); }
  // What editing a cell does: writes the text into the field of the current record, putting it
  // into edit first. A refused text throws EngineError; setData reports it (editRefused).
  void writeCell(const QModelIndex& index, const QString& text);
  bool isSyncing() const { return m_syncing; }  // following a change of the table

  int rowCount(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // setData was refused, by the table (the engine's message) or by the record it had to leave.
  void editRefused(const QString& message);

 private:
  struct Column {
    QString field;
    QString title;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    bool readOnly = false;
    // The field, as the open table describes it.
    int fieldIndex = -1;
    FieldType type = FieldType::Text;
    int size = 0;
    bool fieldReadOnly = false;
  };
  // Follows the table: rowsChanged when its record set was re-read, false for a cursor move or a
  // change of state (which re-reads the rows too when the table's rows version moved).
  void sync(bool rowsChanged);
  void resolveColumns(QVector<Column>& columns);
  void fieldEdited(const QString& field);
  const QVector<QVariant>* storedRow(int row) const;

  QPointer<Table> m_table;  // the window may destroy the table before the grid
  QStringList m_columns;
  QVector<Column> m_columnInfo;
  bool m_readOnly = false;
  QSet<int> m_refusedColumns;  // cells whose last edit the table refused
  bool m_syncing = false;
  bool m_resolved = false;  // the columns' fields are those of the open table
  int m_rowCount = 0;
  int m_storedCount = 0;   // stored rows shown
  bool m_complete = true;  // they are all the view's rows
  int m_currentRow = -1;
  quint64 m_rowsVersion = 0;  // the table's rows version when the blocks and count were read
  mutable QHash<int, QVector<QVector<QVariant>>> m_blocks;
};
