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
#include "values.h"

class Table;
class DataSource;

enum class TableState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
  bool caseInsensitive = false;  // folds Spanish letters too (á, ñ, Ü)
  bool partialKey = false;       // prefix match on text fields; other types match exactly
};

// A handle on one field of a table's current record (or of the record being edited).
// Reads of an empty field give 0, empty text, false, date 0. Writes put a browsing table into
// edit state first (as a bound control does) and raise the data-change event.
class Field final {
 public:
  Field(Table* table, int index) : m_table(table), m_index(index) {}

  QString name() const;
  FieldType type() const;
  int size() const;  // characters of a text field, 0 for the others
  bool isReadOnly() const;  // auto-increment and lookup fields
  bool isNull() const;

  int asInteger() const;
  QString asString() const;
  Money asMoney() const;
  DateTime asDateTime() const;  // date fields: whole days; time fields: the fraction only
  bool asBoolean() const;
  QVariant value() const;  // null QVariant for an empty field

  void setAsInteger(int value);
  void setAsString(const QString& value);  // empty text stores an empty field
  void setAsMoney(Money value);
  void setAsDateTime(DateTime value);  // a date field keeps the date only, a time field the time
  void setAsBoolean(bool value);
  void setValue(const QVariant& value);  // converts; a value of the wrong kind is an EngineError
  void clear();

 private:
  Table* m_table;
  int m_index;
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

  // Settings, made before open.
  void setIndexName(const QString& indexName);              // "iAbonados"; empty: primary order
  void setIndexFieldNames(const QString& fieldNames);       // "Tiempo" or "ida;idCard"
  void setMasterSource(DataSource* master, const QString& masterFields);  // "ida"
  void setEngineContext(const QString& contextName);         // "" (default) or "AccesosZUL"
  // Read-only lookup field: value of resultField in the lookup table's row whose keyField
  // equals this table's sourceField. Declared before open.
  void addLookupField(const QString& name, int size, Table* lookupTable,
                      const QString& sourceField, const QString& keyField,
                      const QString& resultField);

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
  bool fileExists() const;  // stat, never an open
  void clearFieldDefs();
  void addFieldDef(const FieldDef& field);
  void clearIndexDefs();
  void addIndexDef(const IndexDef& index);
  void createTable();  // refuses (EngineError) when the file already exists

  void open();   // runs onBeforeOpen first; the cursor is on the first row
  void close();  // a pending edit or insert is dropped
  bool isActive() const;
  TableState state() const;

  void first();
  void next();
  void prior();
  void last();
  bool eof() const;  // past the last row, or the view is empty
  bool bof() const;
  bool isEmpty() const;
  int recordCount() const;
  void refresh();  // re-read the current row and the view's size (another process may write)

  void edit();
  void insert();  // new row; onNewRecord runs, link fields are filled from the master
  void append();  // the same as insert for this layer
  void post();    // outside edit or insert an EngineError; after an insert the cursor is on the
                  // new row, whose auto-increment field holds its number
  void cancel();
  void deleteRecord();  // onBeforeDelete may cancel; an empty view is an EngineError

  bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});

  Field fieldByName(const QString& name);  // any case; a name the table lacks: EngineError
  int fieldCount() const;
  Field field(int index);
  QStringList fieldNames() const;

  // Positions for grids (0-based, in the cursor's order; -1 when the view is empty). Reading a
  // block of rows does not move the cursor; rows are fetched by keyset from the nearest known
  // position, never the whole table.
  int recNo() const;
  void moveToRecNo(int recNo);
  QVector<QVector<QVariant>> rowsAt(int fromRecNo, int count) const;

  // Data sources bound to this table (maintained by DataSource).
  void attachDataSource(DataSource* source);
  void detachDataSource(DataSource* source);

 signals:
  void recordChanged();                     // the cursor moved or the record set was re-read
  void fieldChanged(const QString& field);  // a field of the current record changed
  void stateChanged(TableState state);
  void rowsChanged();                       // rows inserted or deleted: views re-count

 private:
  friend class Field;
  class Impl;
  std::unique_ptr<Impl> m_impl;
};
