#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "engine_error.h"
#include "fields.h"
#include "values/datetime.h"
#include "values/money.h"

class Table;

enum class TableState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
  bool caseInsensitive = false;  // folds Spanish letters too (á, ñ, Ü)
  bool partialKey = false;       // prefix match on text fields; other types match exactly
};

// A handle on one field of a table's current record (or of the record being edited).
// Reads of an empty field give 0, empty text, false, date 0. Writes put a browsing table into
// edit state first (as a bound control does; on an empty view, insert state) and raise the
// data-change event. A value the field cannot hold (text in an integer or currency field, a text
// longer than the field's size, which is refused rather than cut) is an EngineError and changes
// nothing, not even the state.
class Field final {
 public:
  Field(Table* table, int index) : m_table(table), m_index(index) {}

  QString name() const;
  FieldType type() const;
  int size() const;         // characters of a text field, 0 for the others
  bool isReadOnly() const;  // auto-increment and lookup fields
  bool isNull() const;

  int asInteger() const;
  QString asString() const;
  Money asMoney() const;
  DateTime asDateTime() const;  // date fields: whole days; time fields: the fraction only
  bool asBoolean() const;
  // int (integer, auto-increment), QString, bool, QDate, QTime, or qlonglong Money (currency);
  // a null QVariant for an empty field.
  QVariant value() const;

  void setAsInteger(int value);
  void setAsString(const QString& value);  // empty text stores an empty field
  void setAsMoney(Money value);
  void setAsDateTime(DateTime value);  // a date field keeps the date only, a time field the time
  void setAsBoolean(bool value);
  // Converts: text as setAsString, a bool, a QDate or QTime, a double (a currency amount in
  // units), an integer (for a currency field a Money count, as value() gives it). A value of the
  // wrong kind is an EngineError.
  void setValue(const QVariant& value);
  void clear();

 private:
  Table* m_table;
  int m_index;
};

// What a binding (a data source and its controls) hears of a table's record. The table calls
// these after its own followers (detail tables, views) have followed the change.
class RecordListener {
 public:
  virtual ~RecordListener() = default;
  // The cursor moved or the record set was re-read (field empty), or a field of the record
  // changed (its name).
  virtual void recordDataChanged(const QString& field) = 0;
  // At the start of every post, before the row is stored: controls write their text, then the
  // update-data hooks run. A throw fails the post and the record stays in edit or insert.
  virtual void updateRecordData() = 0;
  // Before the cursor leaves a record in edit or insert: controls write their pending text so
  // the table can tell whether the record changed. Only a record then posted gets
  // updateRecordData.
  virtual void leavingRecord() = 0;
};

// A cursor over one table file of the working directory's "datos" folder, with the classic
// navigational operations. Every operation that fails throws EngineError.
class Table final : public QObject {
  Q_OBJECT

 public:
  // fileName as the desk names it: "datos/abonados.db" (relative to the working directory).
  explicit Table(const QString& fileName, QObject* parent = nullptr);
  ~Table() override;

  QString fileName() const;
  QString tableName() const;  // the file's base name: "abonados"

  // Settings, made before open. Order, link and filter may also change while open: the view is
  // then read again from its first row.
  void setIndexName(const QString& indexName);         // "iAbonados"; empty: primary order
  void setIndexFieldNames(const QString& fieldNames);  // "Tiempo" or "ida;idCard"
  // "ida": the detail shows the rows whose leading index fields equal these fields of the
  // master's current record, and follows the master's cursor. A closed master, or one without a
  // current record (in insert, or empty), shows no detail rows.
  // The master is read through its fields; a master key that its field cannot give as a value
  // (an outside tool stored it) shows no detail rows.
  void setMasterSource(Table* master, const QString& masterFields);
  // "" (default) or "AccesosZUL". Every table object has a connection of its own, so contexts
  // are separate; the name is kept for engines that map a context to its own server.
  void setEngineContext(const QString& contextName);
  // Before open: where the engines hold this table and first (open already) in one database (a
  // PostgreSQL server; first may be of another engine context whose settings reach the same
  // database as the same user), this table's connection rides on first's, so that their groups
  // are one transaction, which the first commit() of either ends and a failed write of either
  // drops whole. Where each table is a file of its own, each keeps its own transaction.
  void shareTransactionsWith(Table* first);
  // Both open, and their groups are one transaction (shareTransactionsWith took).
  bool sharesTransactionsWith(const Table& other) const;
  // Read-only lookup field: value of resultField in the lookup table's row whose keyField
  // equals this table's sourceField, cut to size characters. Declared before open; opening
  // this table opens the lookup table too. No matching row (or a closed lookup table): empty.
  void addLookupField(const QString& name, int size, Table* lookupTable, const QString& sourceField,
                      const QString& keyField, const QString& resultField);

  // Filter language: "[pagado]=false", "[idc] = '5'", "[fechaS] >= '01/03/2005'", joined by AND.
  // Literals are bound values, never SQL. A filter that cannot be parsed is an EngineError.
  void setFilter(const QString& filterText);
  QString filter() const;
  void setFiltered(bool filtered);
  bool isFiltered() const;

  // Hooks. onBeforeDelete returning false cancels the deletion silently.
  std::function<void(Table&)> onBeforeOpen;
  std::function<void(Table&)> onNewRecord;
  std::function<bool(Table&)> onBeforeDelete;

  // Creation (the before-open hook of a table that carries a creation rule).
  bool fileExists() const;  // asked of the engine without opening the table
  void clearFieldDefs();
  void addFieldDef(const FieldDef& field);
  void clearIndexDefs();
  void addIndexDef(const IndexDef& index);
  void createTable();  // refuses (EngineError) when the file already exists
  // Adds to the existing table, which is not open, the defined indexes it lacks, in one step.
  void createMissingIndexes();

  void open();   // runs onBeforeOpen first; the cursor is on the first row
  void close();  // a pending edit or insert is dropped
  bool isActive() const;
  TableState state() const;
  bool isEditing() const;  // in edit or insert

  void first();
  void next();
  void prior();
  void last();
  // eof: a next() found no further row, or the view is empty; bof likewise for prior(), and
  // after first(). last() leaves eof false on a view with rows. The record read stays current.
  bool eof() const;
  bool bof() const;
  bool isEmpty() const;
  int recordCount() const;
  // The view's rows counted up to limit: the record count when it is smaller, limit otherwise.
  // Reads at most about limit rows, so a view can learn that it has rows to show without
  // counting the whole table.
  int recordCountUpTo(int limit) const;
  void refresh();  // re-read the current row and the view's size (another process may write)
  // The exact sum of a currency or integer field over the view's rows; empty fields count 0.
  Money sum(const QString& fieldName) const;

  // Groups this cursor's writes: those from here to commit() reach the file together, as one
  // transaction that begins with the first of them, so a group without writes takes no lock.
  // Another program sees none of them before the commit, and closing the table first drops them.
  void startTransaction();
  void commit();  // outside a group an EngineError
  // Drops the group's writes and ends it; a record in edit or insert is cancelled, and the cursor
  // re-reads its row (or the nearest one, when the row was the group's). Outside a group an
  // EngineError.
  void rollback();
  bool inTransaction() const;
  // Every write of the group so far is still held for the commit: false once the engine has
  // dropped them after a failed write (a PostgreSQL server always does, SQLite on a full disk),
  // even when a later write began the group anew.
  bool groupHeld() const;

  // Moving (first, next, prior, last, locate, moveToRecNo, refresh, insert, a filter or master
  // change) while in edit or insert first tells the record listeners (leavingRecord), then posts a
  // changed record and drops an unchanged one.

  void edit();  // re-reads the row first; a row another program removed is an EngineError
  // New row; link fields are filled from the master, then onNewRecord runs; what the hook sets
  // is the record's start, so leaving it untouched drops it. A detail whose master has no stored
  // current record (an empty master, one in insert, a closed one) refuses it with an EngineError.
  void insert();
  void append();  // the same as insert for this layer
  void post();    // outside edit or insert an EngineError; after an insert the cursor is on the
                  // new row, whose auto-increment field holds its number. Record listeners get
                  // updateRecordData first; a throw there, or a refused row
                  // (duplicate key, an empty field of the primary index, a row removed
                  // meanwhile), leaves the record as it was, in edit or insert. Only the fields
                  // changed are written.
  void cancel();
  // onBeforeDelete may cancel; an empty view is an EngineError; in insert state it cancels the
  // new record. The cursor moves to the next row, or to the prior one after the last.
  void deleteRecord();

  // First match among the visible rows in the current order; not found leaves the cursor where
  // it was. A value that cannot compare with the field (text for an integer) is an EngineError.
  bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});
  // The first visible row in the current order whose whole-number field (an empty one reads as
  // 0) is at least value: found, or the cursor left where it was. An index on the field finds it
  // without reading the rows before.
  bool findNearest(const QString& fieldName, qint64 value);

  // The text of resultField in the first row (in row order) whose keyField equals keyValue (a
  // value as Field::value() gives it, converted to the key field's kind); empty when no row
  // matches or the value is empty. Reads every row, not only the view's, and leaves the cursor
  // where it is: lookup fields of other tables read through it.
  QString lookupText(const QString& keyField, const QVariant& keyValue,
                     const QString& resultField) const;

  Field fieldByName(const QString& name);  // any case; a name the table lacks: EngineError
  int fieldCount() const;
  Field field(int index);
  QStringList fieldNames() const;

  // Positions for grids (0-based, in the cursor's order; -1 when the view is empty). Reading a
  // block of rows does not move the cursor; rows are fetched by keyset from the nearest known
  // position, never the whole table. rowsAt gives each row's values as Field::value() does, the
  // lookup fields included, in field order; the record in edit or insert is read through fields.
  int recNo() const;
  void moveToRecNo(int recNo);
  QVector<QVector<QVariant>> rowsAt(int fromRecNo, int count) const;
  // Changes whenever the view's rows may differ from those read before: this cursor wrote,
  // another connection (of this process or another) committed to the file, or the view was read
  // again. A view that keeps rows compares it to tell a bare cursor move, which leaves its rows
  // valid, from a changed record set.
  quint64 rowsVersion() const;

  // In edit or insert, a field was written since the record was started (what onNewRecord sets
  // is the record's start, not a change).
  bool isModified() const;

  // Listeners are called in the order added; one removed (or destroyed after removing itself)
  // during a notice is not called again.
  void addRecordListener(RecordListener* listener);
  void removeRecordListener(RecordListener* listener);

 signals:
  void recordChanged();                     // the cursor moved or the record set was re-read
  void fieldChanged(const QString& field);  // a field of the current record changed
  void stateChanged(TableState state);
  // Rows inserted or deleted, an edit that may move or hide its row, a refresh, a new filter,
  // order or master row: views re-count and re-read their rows.
  void rowsChanged();

 private:
  friend class Field;
  friend class ReadPass;
  class Impl;
  std::unique_ptr<Impl> m_impl;
};
