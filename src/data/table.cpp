#include "data/table.h"

#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "data/fields_codec.h"
#include "data/filter.h"
#include "data/engine.h"

namespace {

// One column of the cursor's order. The last one always identifies a row: the row id (or the
// auto-increment field, which is the row id).
struct OrderColumn {
  int field = -1;  // column of the file; -1: the row id
  bool descending = false;
  QString collation;
};

using Key = QVector<QVariant>;  // a row's values of the order columns

struct Row {
  qint64 rowId = 0;
  QVector<QVariant> values;  // stored values, one per column of the file
};

// The arms of a keyset step: rows past a key in the cursor's order, nearest first. Each arm is
// one index range: the key's values on the leading columns and a bound on the next one.
struct Arm {
  QString condition;
  QVector<int> keyValues;       // the key's values bound, by order column, in placeholder order
  int column = 0;               // the order column the arm bounds
  QSqlQuery* select = nullptr;  // the arm's rows, with the view's condition and values first
  QSqlQuery* count = nullptr;
};

// Rows read ahead by a walk, for as long as nothing is written to the file: few at first, so
// that a step back and forth reads little, and more each time the walk goes on, up to the most.
constexpr int kFirstReadAhead = 4;
constexpr int kReadAhead = 32;

bool isIntegerStorage(FieldType type) {
  return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::Boolean ||
         type == FieldType::Currency;
}

// A value for a grid cell: one an outside tool stored that does not fit its field shows empty,
// since a cell cannot raise the error at every paint (a read through the field does).
QVariant shownValue(const std::function<QVariant()>& read) {
  try {
    return read();
  } catch (const EngineError&) {
    return {};
  }
}

// Text that a column of numeric affinity might store as a number (a date or a time never does).
bool looksNumeric(const QVariant& text) {
  bool number = false;
  text.toString().toDouble(&number);
  return number;
}

// A spec to compare with: auto-increment values are read-only, but searching by them is not.
FieldSpec comparable(FieldSpec spec) {
  if (spec.type == FieldType::AutoInc) spec.type = FieldType::Integer;
  spec.size = 0;
  return spec;
}

}  // namespace

class Table::Impl {
 public:
  Impl(Table* owner, const QString& file);

  struct Lookup {
    QString name;
    int size = 0;
    QPointer<Table> table;
    QString sourceField;
    QString keyField;
    QString resultField;
    int source = -1;
  };

  Table* q;
  QString fileName;
  QString tableName;

  // Settings.
  QString indexName;
  QString indexFieldNames;
  QPointer<Table> master;
  QStringList masterFields;
  QString context;
  QString filterText;
  QList<FilterTerm> filterTerms;
  bool filtered = false;
  QList<Lookup> lookups;
  QList<FieldDef> fieldDefs;
  QList<IndexDef> indexDefs;
  QList<RecordListener*> listeners;

  // While open.
  std::shared_ptr<Engine> engine;  // the context's engine, taken as the table opens
  const SqlDialect* sql = nullptr;
  std::unique_ptr<EngineConnection> db;
  StoredSchema schema;
  QStringList selectColumns;  // the row id, then every column
  QVector<OrderColumn> order;
  bool orderUnique = false;  // the index's own fields identify a row
  int linkCount = 0;
  bool linkActive = false;
  QVariantList linkValues;
  QList<QMetaObject::Connection> masterConnections;
  SqlCondition filterCondition;
  QVector<int> filterColumns;

  TableState state = TableState::Inactive;
  bool hasRow = false;
  bool atEof = true;
  bool atBof = true;
  Row current;
  QVector<QVariant> currentLookups;
  QVector<QVariant> buffer;
  QVector<bool> changed;
  bool modified = false;

  // Caches of the view, kept while nothing writes to the file.
  SqlCondition view;
  bool viewDirty = true;
  QHash<quint64, QVector<Arm>> armCache;  // by direction, inclusion and empty key values
  QHash<int, QSqlQuery*> locateStatements;
  std::array<QSqlQuery*, 2> endStatements{};  // rows from the view's start, from its end
  QSqlQuery* rowIdStatement = nullptr;
  QVector<Row> ahead;  // the rows after the current one in the last walk's direction
  int aheadPos = 0;
  bool aheadBackward = false;
  bool aheadToTheEnd = false;       // the block reached the end of the view
  int aheadSize = kFirstReadAhead;  // rows the walk reads next
  qint64 seenVersion = -1;
  int countCache = -1;
  int recNoCache = -1;
  bool currentIsLast = false;  // last() found the current row: its position gives the count
  std::map<int, Key> anchors;
  quint64 rowsVersion = 0;    // grows with every drop of the caches
  int noticeDepth = 0;        // notices being sent
  bool grouping = false;      // between startTransaction() and commit()
  bool groupBegun = false;    // the group's transaction is open in the file
  bool schemaAsRead = false;  // the group's transaction sees the file's schema as it was read
  bool versionReadInNotice = false;

  // --- basics --------------------------------------------------------------------------------
  [[noreturn]] void fail(const QString& message, const QString& field = {}) const {
    throw EngineError(message, tableName, field);
  }
  void requireActive() const {
    if (state == TableState::Inactive)
      fail(QStringLiteral("La tabla %1 no está abierta.").arg(tableName));
  }
  int columnCount() const { return int(schema.columns.size()); }
  int findColumn(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
      if (schema.columns[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
  }
  int column(const QString& name) const {
    const int index = findColumn(name);
    if (index < 0)
      fail(QStringLiteral("La tabla %1 no tiene el campo %2.").arg(tableName, name.trimmed()),
           name.trimmed());
    return index;
  }
  int fieldIndex(const QString& name) const {
    requireActive();
    const int index = findColumn(name);
    if (index >= 0) return index;
    for (int i = 0; i < lookups.size(); ++i)
      if (lookups[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
        return columnCount() + i;
    return column(name);
  }
  bool isLookup(int index) const { return index >= columnCount(); }
  FieldSpec spec(int index) const {
    requireActive();
    if (index < 0 || index >= columnCount() + lookups.size())
      fail(QStringLiteral("La tabla %1 no tiene el campo número %2.")
               .arg(tableName, QString::number(index)));
    if (isLookup(index)) {
      const Lookup& lookup = lookups[index - columnCount()];
      return {tableName, lookup.name, FieldType::Text, lookup.size};
    }
    const StoredColumn& c = schema.columns[index];
    const bool stored = hasRow && state != TableState::Insert;
    return {tableName, c.name, c.type, c.size, stored ? current.rowId : 0};
  }
  QString sqlOf(const OrderColumn& c) const {
    return sql->collated(c.field < 0 ? sql->rowId() : sql->quote(schema.columns[c.field].name),
                         c.collation);
  }
  Key keyOf(const Row& row) const {
    Key key;
    key.reserve(order.size());
    for (const OrderColumn& c : order)
      key << (c.field < 0 ? QVariant(row.rowId) : row.values[c.field]);
    return key;
  }
  bool editing() const { return state == TableState::Edit || state == TableState::Insert; }

  // --- notifications -------------------------------------------------------------------------
  // Each listener still there when its turn comes (a notice may remove one).
  template <typename Call>
  void notifyListeners(Call call) {
    const auto list = listeners;
    for (RecordListener* listener : list)
      if (listeners.contains(listener)) call(*listener);
  }
  void notifySources(const QString& field) {
    notifyListeners([&](RecordListener& l) { l.recordDataChanged(field); });
  }
  // The listeners of one notice ask alike about the view: the file's data version is read once
  // for them all (a commit made meanwhile shows at the next operation).
  class Notice final {
   public:
    explicit Notice(Impl& d) : m_d(d) {
      if (m_d.noticeDepth++ == 0) m_d.versionReadInNotice = false;
    }
    ~Notice() { --m_d.noticeDepth; }
    Notice(const Notice&) = delete;
    Notice& operator=(const Notice&) = delete;

   private:
    Impl& m_d;
  };
  void recordMoved() {
    const Notice notice(*this);
    emit q->recordChanged();
    notifySources({});
  }
  void setState(TableState next) {
    if (state == next) return;
    state = next;
    const Notice notice(*this);
    emit q->stateChanged(next);
  }
  void rowsReread() {
    const Notice notice(*this);
    emit q->rowsChanged();
  }

  // --- caches --------------------------------------------------------------------------------
  void invalidate() {
    ++rowsVersion;
    countCache = -1;
    recNoCache = -1;
    currentIsLast = false;
    anchors.clear();
    dropAhead();
  }
  void dropAhead() {
    ahead.clear();
    aheadPos = 0;
    aheadToTheEnd = false;
  }
  // The order, the link or the filter changed: statements built for the old view go.
  void markViewChanged() {
    viewDirty = true;
    armCache.clear();
    locateStatements.clear();
    endStatements.fill(nullptr);
    rowIdStatement = nullptr;
    invalidate();
  }
  // The link's or the filter's values changed: when the view's condition reads the same, only
  // its bound values differ, and the statements built for it serve the new view as they are.
  void markViewValuesChanged() {
    if (viewDirty || state == TableState::Inactive) return markViewChanged();
    SqlCondition next = computeView();
    if (next.sql != view.sql) return markViewChanged();
    view = std::move(next);
    invalidate();
  }
  // Another connection's commit (another process, or another table object) drops the caches.
  // Inside an open transaction no other connection can commit to the file, so the check made as
  // the transaction began holds until it ends.
  void checkVersion() {
    if (db->inTransaction()) return;
    if (noticeDepth > 0) {
      if (versionReadInNotice) return;
      versionReadInNotice = true;
    }
    readVersion();
  }
  void readVersion() {
    const qint64 version = db->dataVersion();
    if (version != seenVersion) {
      invalidate();
      seenVersion = version;
    }
  }
  // Before each write: a group's transaction begins with its first write.
  void beginWrite() {
    if (!grouping || groupBegun) return;
    db->begin();
    groupBegun = true;
    // Another program may have committed since the last check: the transaction sees it from here.
    readVersion();
    schemaAsRead = db->schemaVersion() == schema.version;
  }
  // After this cursor's own write: its connection's data version does not move for it.
  // Inside a transaction the version was read as it began and no other commit can come.
  void wrote() {
    invalidate();
    if (!db->inTransaction()) seenVersion = db->dataVersion();
  }

  // --- SQL -----------------------------------------------------------------------------------
  const SqlCondition& viewCondition() {
    if (viewDirty) {
      view = computeView();
      viewDirty = false;
    }
    return view;
  }

  SqlCondition computeView() const {
    SqlCondition view;
    QStringList parts;
    if (linkCount > 0) {
      bool empty = !linkActive;
      for (int i = 0; i < linkCount && !empty; ++i) {
        // An empty master key matches no detail row.
        if (linkValues[i].isNull()) {
          empty = true;
          break;
        }
        parts << sqlOf(order[i]) + QStringLiteral(" = ?");
        view.values << linkValues[i];
      }
      if (empty) {
        view.sql = QStringLiteral("0");
        view.values.clear();
        return view;
      }
    }
    if (filtered && !filterCondition.sql.isEmpty()) {
      parts << filterCondition.sql;
      view.values << filterCondition.values;
    }
    view.sql = parts.join(QStringLiteral(" AND "));
    return view;
  }

  QString orderBy(int from, bool backward) const {
    QStringList parts;
    for (int i = from; i < order.size(); ++i)
      parts << sqlOf(order[i]) +
                   (order[i].descending != backward ? QStringLiteral(" DESC") : QString());
    return parts.join(QStringLiteral(", "));
  }

  QString selectSql(const QStringList& conditions, const QString& orderClause,
                    bool withOffset) const {
    return sql->select(schema.table, selectColumns, conditions, orderClause,
                       withOffset ? SqlDialect::Limit::CountAndOffset : SqlDialect::Limit::Count);
  }

  Row readRow(const QSqlQuery& query) const {
    Row row;
    row.rowId = query.value(0).toLongLong();
    row.values.resize(columnCount());
    for (int i = 0; i < columnCount(); ++i) {
      const QVariant value = query.value(i + 1);
      if (!value.isNull()) row.values[i] = value;
    }
    return row;
  }

  QVector<Row> select(const QString& sql, const QVariantList& values) {
    return select(db->statement(sql), values);
  }
  QVector<Row> select(QSqlQuery& query, const QVariantList& values) {
    db->run(query, values);
    QVector<Row> rows;
    while (db->fetch(query)) rows << readRow(query);
    return rows;
  }

  std::optional<Row> rowById(qint64 rowId) {
    if (!rowIdStatement)
      rowIdStatement =
          &db->statement(selectSql({sql->rowId() + QStringLiteral(" = ?")}, {}, false));
    const QVector<Row> rows = select(*rowIdStatement, {rowId, 1});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
  }

  // Every row of the view, in order, when the walk that holds them began at its first row, read
  // to its end, and no other connection has committed since; null otherwise.
  const QVector<Row>* wholeViewRead() {
    auto whole = [this] {
      return hasRow && recNoCache == 0 && !aheadBackward && aheadPos == 1 && aheadToTheEnd &&
             !ahead.isEmpty() && ahead.first().rowId == current.rowId;
    };
    if (!whole()) return nullptr;
    checkVersion();
    return whole() ? &ahead : nullptr;
  }

  // The row just inserted from the buffer. Inside the transaction no other connection can change
  // it, so the file holds exactly the values bound when nothing of the file's own adds to them
  // (a default, a trigger, a conversion of text to a number) and each is of the kind a read
  // gives; otherwise it is read back.
  std::optional<Row> insertedRow(qint64 rowId) {
    if (!db->inTransaction() || !groupBegun || !schemaAsRead || schema.hasTriggers)
      return rowById(rowId);
    Row row;
    row.rowId = rowId;
    row.values.resize(columnCount());
    for (int i = 0; i < columnCount(); ++i) {
      const StoredColumn& c = schema.columns[i];
      const QVariant& value = buffer[i];
      if (i == schema.rowIdColumn) {
        row.values[i] = QVariant::fromValue<qlonglong>(rowId);
      } else if (value.isNull()) {
        if (c.hasDefault) return rowById(rowId);
      } else if (isIntegerStorage(c.type) ? value.metaType() == QMetaType::fromType<qlonglong>()
                                          : value.metaType() == QMetaType::fromType<QString>() &&
                                                (c.keepsBoundText || !looksNumeric(value))) {
        row.values[i] = value;
      } else {
        return rowById(rowId);
      }
    }
    return row;
  }

  // The arms past a key, built once per direction and pattern of empty key values.
  const QVector<Arm>& arms(const Key& key, bool backward, bool inclusive) {
    const int n = int(order.size());
    quint64 pattern = (backward ? 1 : 0) | (inclusive ? 2 : 0);
    for (int j = linkCount; j < n - 1; ++j)
      if (key[j].isNull()) pattern |= quint64(4) << (j - linkCount);
    auto found = armCache.constFind(pattern);
    if (found != armCache.constEnd()) return *found;
    const SqlCondition& where = viewCondition();
    QVector<Arm> result;
    const bool keyHasNull = pattern > 3;
    for (int i = n - 1; i >= linkCount; --i) {
      // A unique index with a complete key has no other row with the same values.
      if (i == n - 1 && !inclusive && orderUnique && i > linkCount && !keyHasNull) continue;
      QStringList equal;
      QVector<int> values;
      for (int j = linkCount; j < i; ++j) {
        if (key[j].isNull()) {
          equal << sqlOf(order[j]) + QStringLiteral(" IS NULL");
        } else {
          equal << sqlOf(order[j]) + QStringLiteral(" = ?");
          values << j;
        }
      }
      const bool descending = order[i].descending != backward;
      const QString column = sqlOf(order[i]);
      auto add = [&](const QString& bound, bool withValue) {
        Arm arm{(equal + QStringList{column + bound}).join(QStringLiteral(" AND ")), values, i};
        if (withValue) arm.keyValues << i;
        arm.select =
            &db->statement(selectSql({where.sql, arm.condition}, orderBy(i, backward), false));
        arm.count = &db->statement(sql->count(schema.table, {where.sql, arm.condition}));
        result << arm;
      };
      // Empty values sort first: after them in ascending order come all the others, and in
      // descending order they come last.
      if (i == n - 1) {
        add(descending ? (inclusive ? QStringLiteral(" <= ?") : QStringLiteral(" < ?"))
                       : (inclusive ? QStringLiteral(" >= ?") : QStringLiteral(" > ?")),
            true);
      } else if (!descending) {
        if (key[i].isNull())
          add(QStringLiteral(" IS NOT NULL"), false);
        else
          add(QStringLiteral(" > ?"), true);
      } else if (!key[i].isNull()) {
        add(QStringLiteral(" < ?"), true);
        add(QStringLiteral(" IS NULL"), false);
      }
    }
    return *armCache.insert(pattern, result);
  }

  // The rows that meet the condition (with the view's), counted up to limit without reading them.
  int countUpTo(const QString& condition, QVariantList values, int limit) {
    const SqlCondition& where = viewCondition();
    QSqlQuery& query = db->statement(sql->countUpTo(schema.table, {where.sql, condition}));
    db->run(query, where.values + values << limit);
    const int counted = db->fetch(query) ? query.value(0).toInt() : 0;
    query.finish();
    return counted;
  }

  // The rows after the key, counted up to limit.
  int countAfter(const Key& key, int limit) {
    int counted = 0;
    for (const Arm& arm : arms(key, false, false)) {
      if (counted >= limit) break;
      QVariantList values;
      for (int j : arm.keyValues) values << key[j];
      counted += countUpTo(arm.condition, values, limit - counted);
    }
    return counted;
  }

  QVariantList armValues(const Arm& arm, const Key& key) {
    QVariantList values = viewCondition().values;
    for (int j : arm.keyValues) values << key[j];
    return values;
  }

  // Up to `take` rows past (or, inclusive, at) the key, after skipping `skip` of them.
  QVector<Row> rowsFrom(const Key& key, bool backward, bool inclusive, int skip, int take) {
    QVector<Row> rows;
    const int wanted = skip + take;
    for (const Arm& arm : arms(key, backward, inclusive)) {
      rows << select(*arm.select, armValues(arm, key) << (wanted - int(rows.size())));
      if (rows.size() >= wanted) break;
    }
    return rows.mid(skip);
  }

  // Rows from either end of the view.
  QVector<Row> rowsFromEnd(bool backward, int offset, int take) {
    const SqlCondition& view = viewCondition();
    QSqlQuery*& statement = endStatements[backward];
    if (!statement) statement = &db->statement(selectSql({view.sql}, orderBy(0, backward), true));
    return select(*statement, view.values + QVariantList{take, offset});
  }

  void setCurrent(const Row& row) {
    dropAhead();
    currentIsLast = false;
    current = row;
    hasRow = true;
    currentLookups.clear();
    for (int i = 0; i < lookups.size(); ++i) currentLookups << lookupValue(i, row.values);
  }

  void setNoRow() {
    hasRow = false;
    atEof = atBof = true;
    current = Row();
    currentLookups.clear();
    recNoCache = -1;
  }

  // --- values --------------------------------------------------------------------------------
  const QVector<QVariant>& recordValues() const { return editing() ? buffer : current.values; }

  QVariant storedValue(int index) const {
    const FieldSpec s = spec(index);
    if (isLookup(index)) {
      const int i = index - columnCount();
      if (editing()) return lookupValue(i, buffer);
      return hasRow ? currentLookups.value(i) : QVariant();
    }
    if (!editing() && !hasRow) return {};
    return recordValues()[index];
  }

  QVariant lookupValue(int i, const QVector<QVariant>& values) const {
    const Lookup& lookup = lookups[i];
    if (!lookup.table || !lookup.table->isActive()) return {};
    const QVariant source = values.value(lookup.source);
    if (source.isNull()) return {};
    const StoredColumn& c = schema.columns[lookup.source];
    QVariant keyValue;
    try {
      keyValue = fieldcodec::toValue({tableName, c.name, c.type, c.size}, source);
    } catch (const EngineError&) {
      return {};  // a stored value its field cannot give finds no row
    }
    const QString text = lookup.table->lookupText(lookup.keyField, keyValue, lookup.resultField);
    return text.isEmpty() ? QVariant() : QVariant(text.left(lookup.size));
  }

  // The result field's text of the first row (in row order) whose key field equals the value.
  QString lookupText(const QString& keyField, const QVariant& keyValue,
                     const QString& resultField) {
    const int key = column(keyField);
    const int result = column(resultField);
    const StoredColumn& keyColumn = schema.columns[key];
    if (keyValue.isNull()) return {};
    const QVariant value =
        fieldcodec::fromVariant(comparable({tableName, keyColumn.name, keyColumn.type, 0}), keyValue);
    if (value.isNull()) return {};
    QSqlQuery& query = db->statement(sql->select(
        schema.table, {sql->quote(schema.columns[result].name)},
        {sql->quote(keyColumn.name) + QStringLiteral(" = ?")}, sql->rowId()));
    db->run(query, {value, 1});
    QString text;
    if (db->fetch(query)) {
      const StoredColumn& c = schema.columns[result];
      text = fieldcodec::toText({tableName, c.name, c.type, c.size}, query.value(0));
      query.finish();
    }
    return text;
  }

  // A typed read of a field of the record.
  template <typename Read>
  auto read(int index, Read conversion) const {
    return conversion(spec(index), storedValue(index));
  }

  FieldSpec writableSpec(int index) const {
    const FieldSpec s = spec(index);
    if (isLookup(index))
      fail(QStringLiteral("El campo %1 de la tabla %2 es de solo lectura: se toma de otra tabla.")
               .arg(s.name, tableName),
           s.name);
    return s;
  }

  void write(int index, const QVariant& stored) {
    if (state == TableState::Browse) q->edit();
    buffer[index] = stored;
    changed[index] = true;
    modified = true;
    const QString name = schema.columns[index].name;
    emit q->fieldChanged(name);
    notifySources(name);
  }

  // --- record changes ------------------------------------------------------------------------
  // Leaving a record in edit or insert writes it when it changed, and drops it otherwise.
  void leaveRecord() {
    if (!editing()) return;
    notifyListeners([](RecordListener& l) { l.leavingRecord(); });
    if (modified)
      q->post();
    else
      q->cancel();
  }

  // The file's index named Primary; none when the auto-increment field is the key.
  const StoredIndex* primaryIndex() const {
    for (const StoredIndex& index : schema.indexes)
      if (index.name.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0) return &index;
    return nullptr;
  }

  // A unique index holds any number of empty keys (SQL's rule): a row with an empty key field of
  // the primary index would be one that no key finds (a tariff step without its length).
  void requirePrimaryKey() const {
    const StoredIndex* primary = primaryIndex();
    if (!primary) return;
    for (const StoredIndexColumn& key : primary->columns) {
      if (key.column < 0 || key.column == schema.rowIdColumn || !buffer[key.column].isNull())
        continue;
      const QString field = schema.columns[key.column].name;
      fail(QStringLiteral("El campo %1 de la tabla %2 no puede quedar vacío: es la clave del "
                          "índice principal.")
               .arg(field, tableName),
           field);
    }
  }

  // --- master link ---------------------------------------------------------------------------
  std::pair<bool, QVariantList> masterKey() const {
    if (!master || !master->isActive()) return {false, {}};
    QVariantList values;
    for (int i = 0; i < linkCount; ++i) {
      const StoredColumn& detail = schema.columns[order[i].field];
      values << keyValue(master->fieldByName(masterFields[i]),
                         {tableName, detail.name, detail.type, 0});
    }
    return {true, values};
  }

  // Another table's field as a stored value of this table's column; one that does not fit
  // (an outside tool stored it) is empty, and an empty key matches nothing.
  static QVariant keyValue(const Field& field, const FieldSpec& to) {
    try {
      const QVariant value = field.value();
      return value.isNull() ? QVariant() : fieldcodec::fromVariant(comparable(to), value);
    } catch (const EngineError&) {
      return {};
    }
  }

  // A detail row takes its master's key: without a stored current master row with a key (none,
  // or one in insert not written yet) it would belong to no master and no view would show it.
  void requireMasterRow() const {
    if (linkCount == 0) return;
    Table* masterTable = master.data();
    bool stored = masterTable && masterTable->isActive() && !masterTable->isEmpty() &&
                  masterTable->state() != TableState::Insert;
    if (stored) {
      const QVariantList values = masterKey().second;
      stored =
          std::none_of(values.begin(), values.end(), [](const QVariant& v) { return v.isNull(); });
    }
    if (!stored)
      fail(QStringLiteral("No se puede añadir un registro a la tabla %1: la tabla %2 no tiene un "
                          "registro grabado al que pertenezca.")
               .arg(tableName, masterTable ? masterTable->tableName() : QStringLiteral("maestra")));
  }

  void connectMaster() {
    for (const auto& connection : masterConnections) QObject::disconnect(connection);
    masterConnections.clear();
    Table* masterTable = master.data();
    if (!masterTable) return;
    auto changedSlot = [this] { masterChanged(); };
    masterConnections << QObject::connect(masterTable, &Table::recordChanged, q, changedSlot)
                      << QObject::connect(masterTable, &Table::fieldChanged, q, changedSlot)
                      << QObject::connect(masterTable, &Table::stateChanged, q, changedSlot);
  }

  void masterChanged() {
    if (state == TableState::Inactive || linkCount == 0) return;
    const auto [active, values] = masterKey();
    if (active == linkActive && values == linkValues) return;
    leaveRecord();
    linkActive = active;
    linkValues = values;
    markViewValuesChanged();
    reload();
  }

  // --- opening -------------------------------------------------------------------------------
  void resolveOrder() {
    QVector<OrderColumn> columns;
    bool unique = false;
    auto take = [&](const StoredIndex& index, int count) {
      for (int i = 0; i < count; ++i)
        columns << OrderColumn{index.columns[i].column, index.columns[i].descending,
                               index.columns[i].collation};
      unique = index.unique && count == index.columns.size();
    };
    if (!indexFieldNames.trimmed().isEmpty()) {
      QVector<int> wanted;
      for (const QString& name : indexFieldNames.split(u';', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) wanted << column(name);
      const StoredIndex* match = nullptr;
      for (const StoredIndex& index : schema.indexes) {
        if (index.columns.size() < wanted.size()) continue;
        bool leading = true;
        for (int i = 0; i < wanted.size(); ++i)
          leading = leading && index.columns[i].column == wanted[i];
        if (leading && (!match || index.columns.size() < match->columns.size())) match = &index;
      }
      if (match) {
        take(*match, int(wanted.size()));
      } else {
        // No index: the order still holds, the engine sorts for it.
        for (int c : wanted) columns << OrderColumn{c, false, {}};
        unique = wanted.size() == 1 && wanted[0] == schema.rowIdColumn;
      }
    } else if (!indexName.trimmed().isEmpty()) {
      const StoredIndex* found = nullptr;
      for (const StoredIndex& index : schema.indexes)
        if (index.name.compare(indexName.trimmed(), Qt::CaseInsensitive) == 0) found = &index;
      const bool primaryName =
          indexName.trimmed().compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
      if (found)
        take(*found, int(found->columns.size()));
      else if (primaryName && schema.rowIdColumn >= 0)
        columns << OrderColumn{schema.rowIdColumn, false, {}};
      else
        fail(QStringLiteral("La tabla %1 no tiene el índice %2.").arg(tableName, indexName));
    } else if (const StoredIndex* primary = primaryIndex()) {
      take(*primary, int(primary->columns.size()));
    } else if (schema.rowIdColumn >= 0) {
      columns << OrderColumn{schema.rowIdColumn, false, {}};
    }
    const bool endsWithRowId = !columns.isEmpty() && (columns.last().field < 0 ||
                                                      columns.last().field == schema.rowIdColumn);
    if (endsWithRowId)
      unique = false;
    else
      columns << OrderColumn{};
    order = columns;
    orderUnique = unique;
    markViewChanged();
  }

  void resolveLink() {
    linkCount = master ? int(masterFields.size()) : 0;
    if (linkCount == 0) return;
    // The last order column is the row id appended as tie-breaker unless the index ends in it.
    for (int i = 0; i < linkCount; ++i)
      if (i >= order.size() || order[i].field < 0)
        fail(QStringLiteral("El orden de la tabla %1 no empieza por %2 campos para enlazar con "
                            "su maestra.")
                 .arg(tableName, QString::number(linkCount)));
    const auto [active, values] = masterKey();
    linkActive = active;
    linkValues = values;
    markViewChanged();
  }

  SqlCondition resolveFilter(const QList<FilterTerm>& terms, const QString& text) const {
    return ::filterCondition(
        terms, text, tableName, [this](const QString& name) -> std::optional<FilterColumn> {
          const int index = findColumn(name);
          if (index < 0) return std::nullopt;
          const StoredColumn& c = schema.columns[index];
          const FieldType type = c.type == FieldType::AutoInc ? FieldType::Integer : c.type;
          return FilterColumn{sql->quote(c.name), c.name, type, c.size};
        });
  }

  void resolveLookups() {
    for (Lookup& lookup : lookups) {
      lookup.source = column(lookup.sourceField);
      if (!lookup.table)
        fail(QStringLiteral("El campo %1 de la tabla %2 busca en una tabla que ya no existe.")
                 .arg(lookup.name, tableName),
             lookup.name);
      // The table a lookup reads is opened with its user.
      if (!lookup.table->isActive()) lookup.table->open();
    }
  }

  // Re-reads the view from its first row.
  void reload() {
    invalidate();
    QVector<Row> rows = rowsFromEnd(false, 0, kFirstReadAhead);
    if (rows.isEmpty()) {
      setNoRow();
    } else {
      setCurrent(rows.first());
      atBof = true;
      atEof = false;
      recNoCache = 0;
      // A detail that follows its master is usually walked next: its few rows are read at once.
      keepWalkStart(std::move(rows), false);
    }
    const Notice notice(*this);
    rowsReread();
    recordMoved();
  }

  // The rows read from an end of the view, past the first: a new walk's rows ahead.
  void keepWalkStart(QVector<Row> rows, bool backward) {
    aheadSize = kFirstReadAhead;
    const bool toTheEnd = rows.size() < kFirstReadAhead;
    keepAhead(std::move(rows), 1, backward, toTheEnd);
  }

  // Keeps the rows of a walk that follow the current one.
  void keepAhead(QVector<Row> rows, int pos, bool backward, bool toTheEnd) {
    ahead = std::move(rows);
    aheadPos = pos;
    aheadBackward = backward;
    aheadToTheEnd = toTheEnd;
  }

  // first() and last().
  void toEnd(bool backward) {
    requireActive();
    leaveRecord();
    checkVersion();
    QVector<Row> rows = rowsFromEnd(backward, 0, kFirstReadAhead);
    if (rows.isEmpty()) {
      setNoRow();
    } else {
      setCurrent(rows.first());
      atBof = !backward;
      atEof = false;
      recNoCache = !backward ? 0 : countCache >= 0 ? countCache - 1 : -1;
      currentIsLast = backward;
      keepWalkStart(std::move(rows), backward);
    }
    recordMoved();
  }

  // next() and prior(): the row past the current key, or the end flag when there is none.
  // Rows read ahead serve while the file's data version shows no write since they were read.
  void step(bool backward) {
    requireActive();
    leaveRecord();
    if (!hasRow) return;
    checkVersion();
    bool& pastEnd = backward ? atBof : atEof;
    (backward ? atEof : atBof) = false;
    QVector<Row> rows;
    int pos = 0;
    bool toTheEnd = false;
    if (aheadBackward == backward && (aheadPos < ahead.size() || aheadToTheEnd)) {
      rows = std::move(ahead);
      pos = aheadPos;
      toTheEnd = aheadToTheEnd;
    } else {
      // The walk goes on where its rows ran out; anything else starts a new one.
      const bool goingOn = aheadBackward == backward && !ahead.isEmpty();
      aheadSize = goingOn ? qMin(aheadSize * 2, kReadAhead) : kFirstReadAhead;
      rows = rowsFrom(keyOf(current), backward, false, 0, aheadSize);
      toTheEnd = rows.size() < aheadSize;
    }
    if (pos >= rows.size()) {
      pastEnd = true;
      dropAhead();
      return;
    }
    setCurrent(rows[pos]);
    keepAhead(std::move(rows), pos + 1, backward, toTheEnd);
    pastEnd = false;
    if (recNoCache >= 0) recNoCache += backward ? -1 : 1;
    recordMoved();
  }

  // A new order while open: the view is read again from its first row.
  void reorder() {
    if (state == TableState::Inactive) return;
    leaveRecord();
    resolveOrder();
    resolveLink();
    reload();
  }

  void closeConnection() {
    for (const auto& connection : masterConnections) QObject::disconnect(connection);
    masterConnections.clear();
    db.reset();
    sql = nullptr;
    engine.reset();
    grouping = groupBegun = false;
    state = TableState::Inactive;
    setNoRow();
    buffer.clear();
    changed.clear();
    modified = false;
    markViewChanged();
    seenVersion = -1;
  }

  // --- grids ---------------------------------------------------------------------------------
  void remember(int recNo, const Row& row) {
    if (anchors.size() > 20000) anchors.clear();
    anchors[recNo] = keyOf(row);
  }

  // Rows [from, from + count) of the view, read from the nearest known position; total is the
  // view's row count, or -1 when it is not known (the end of the view is then no position).
  QVector<Row> rowsAtPosition(int from, int count, int total) {
    // Skipping by OFFSET costs little per row; skipping from a known key reads each row.
    constexpr int kReadCost = 20;
    const int last = from + count - 1;
    int bestCost = from;
    auto fetch = [&] { return rowsFromEnd(false, from, count); };
    std::function<QVector<Row>()> best = fetch;
    if (total >= 0 && total - 1 - last < bestCost) {
      bestCost = total - 1 - last;
      best = [=, this] {
        QVector<Row> rows = rowsFromEnd(true, total - 1 - last, count);
        std::reverse(rows.begin(), rows.end());
        return rows;
      };
    }
    auto after = anchors.upper_bound(from);
    if (after != anchors.begin()) {
      const auto anchor = std::prev(after);
      const int cost = (from - anchor->first) * kReadCost;
      if (cost < bestCost) {
        bestCost = cost;
        best = [=, this] {
          return rowsFrom(anchor->second, false, true, from - anchor->first, count);
        };
      }
    }
    const auto before = anchors.lower_bound(last);
    if (before != anchors.end()) {
      const int cost = (before->first - last) * kReadCost;
      if (cost < bestCost) {
        best = [=, this] {
          QVector<Row> rows = rowsFrom(before->second, true, true, before->first - last, count);
          std::reverse(rows.begin(), rows.end());
          return rows;
        };
      }
    }
    const QVector<Row> rows = best();
    for (int i = 0; i < rows.size(); ++i)
      if (i == 0 || i == rows.size() - 1 || (from + i) % 32 == 0) remember(from + i, rows[i]);
    return rows;
  }
};

Table::Impl::Impl(Table* owner, const QString& file) : q(owner) {
  fileName = QString(file).replace(u'\\', u'/');
  tableName = QFileInfo(fileName).completeBaseName();
}

// --- Field -----------------------------------------------------------------------------------

QString Field::name() const { return m_table->m_impl->spec(m_index).name; }
FieldType Field::type() const { return m_table->m_impl->spec(m_index).type; }
int Field::size() const { return m_table->m_impl->spec(m_index).size; }
bool Field::isReadOnly() const {
  return type() == FieldType::AutoInc || m_table->m_impl->isLookup(m_index);
}
bool Field::isNull() const { return m_table->m_impl->storedValue(m_index).isNull(); }

int Field::asInteger() const {
  return static_cast<int>(m_table->m_impl->read(m_index, fieldcodec::toInteger));
}
QString Field::asString() const { return m_table->m_impl->read(m_index, fieldcodec::toText); }
Money Field::asMoney() const { return m_table->m_impl->read(m_index, fieldcodec::toMoney); }
DateTime Field::asDateTime() const {
  return m_table->m_impl->read(m_index, fieldcodec::toDateTime);
}
bool Field::asBoolean() const { return m_table->m_impl->read(m_index, fieldcodec::toBoolean); }
QVariant Field::value() const {
  const auto& d = *m_table->m_impl;
  return fieldcodec::toValue(d.spec(m_index), d.storedValue(m_index));
}

void Field::setAsInteger(int value) {
  auto& d = *m_table->m_impl;
  d.write(m_index, fieldcodec::fromInteger(d.writableSpec(m_index), value));
}
void Field::setAsString(const QString& value) {
  auto& d = *m_table->m_impl;
  d.write(m_index, fieldcodec::fromText(d.writableSpec(m_index), value));
}
void Field::setAsMoney(Money value) {
  auto& d = *m_table->m_impl;
  d.write(m_index, fieldcodec::fromMoney(d.writableSpec(m_index), value));
}
void Field::setAsDateTime(DateTime value) {
  auto& d = *m_table->m_impl;
  d.write(m_index, fieldcodec::fromDateTime(d.writableSpec(m_index), value));
}
void Field::setAsBoolean(bool value) {
  auto& d = *m_table->m_impl;
  d.write(m_index, fieldcodec::fromBoolean(d.writableSpec(m_index), value));
}
void Field::setValue(const QVariant& value) {
  auto& d = *m_table->m_impl;
  d.write(m_index, fieldcodec::fromVariant(d.writableSpec(m_index), value));
}
void Field::clear() { setValue(QVariant()); }

// --- Table -----------------------------------------------------------------------------------

Table::Table(const QString& fileName, QObject* parent)
    : QObject(parent), m_impl(std::make_unique<Impl>(this, fileName)) {}

Table::~Table() { m_impl->closeConnection(); }

QString Table::fileName() const { return m_impl->fileName; }
QString Table::tableName() const { return m_impl->tableName; }

void Table::setIndexName(const QString& indexName) {
  m_impl->indexName = indexName;
  m_impl->indexFieldNames.clear();
  m_impl->reorder();
}

void Table::setIndexFieldNames(const QString& fieldNames) {
  m_impl->indexFieldNames = fieldNames;
  m_impl->indexName.clear();
  m_impl->reorder();
}

void Table::setMasterSource(Table* master, const QString& masterFields) {
  Impl& d = *m_impl;
  QStringList fields;
  for (const QString& name : masterFields.split(u';', Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) fields << name.trimmed();
  if (isActive()) d.leaveRecord();
  d.master = master;
  d.masterFields = master ? fields : QStringList();
  if (isActive()) {
    d.resolveLink();
    d.connectMaster();
    d.reload();
  }
}

void Table::setEngineContext(const QString& contextName) {
  if (isActive())
    m_impl->fail(QStringLiteral("La tabla %1 está abierta: el contexto se elige antes de abrirla.")
                     .arg(tableName()));
  m_impl->context = contextName;
}

void Table::addLookupField(const QString& name, int size, Table* lookupTable,
                           const QString& sourceField, const QString& keyField,
                           const QString& resultField) {
  if (isActive())
    m_impl->fail(QStringLiteral("La tabla %1 está abierta: los campos de búsqueda se declaran "
                                "antes de abrirla.")
                     .arg(tableName()));
  m_impl->lookups.append({name, size, lookupTable, sourceField, keyField, resultField, -1});
}

void Table::setFilter(const QString& filterText) {
  Impl& d = *m_impl;
  const QList<FilterTerm> terms = parseFilter(filterText, d.tableName);
  if (!isActive()) {
    d.filterText = filterText;
    d.filterTerms = terms;
    return;
  }
  const SqlCondition condition = d.resolveFilter(terms, filterText);
  if (d.filtered) d.leaveRecord();
  d.filterText = filterText;
  d.filterTerms = terms;
  d.filterCondition = condition;
  d.markViewValuesChanged();
  if (d.filtered) d.reload();
}

QString Table::filter() const { return m_impl->filterText; }

void Table::setFiltered(bool filtered) {
  Impl& d = *m_impl;
  if (d.filtered == filtered) return;
  if (isActive()) d.leaveRecord();
  d.filtered = filtered;
  d.markViewChanged();
  if (isActive()) d.reload();
}

bool Table::isFiltered() const { return m_impl->filtered; }

bool Table::fileExists() const {
  return engineFor(m_impl->context)->tableExists(m_impl->fileName, m_impl->tableName);
}

void Table::clearFieldDefs() { m_impl->fieldDefs.clear(); }
void Table::addFieldDef(const FieldDef& field) { m_impl->fieldDefs.append(field); }
void Table::clearIndexDefs() { m_impl->indexDefs.clear(); }
void Table::addIndexDef(const IndexDef& index) { m_impl->indexDefs.append(index); }

void Table::createTable() {
  if (isActive())
    m_impl->fail(QStringLiteral("La tabla %1 está abierta: no se puede crear.").arg(tableName()));
  engineFor(m_impl->context)
      ->createTable(m_impl->fileName, m_impl->tableName, m_impl->fieldDefs, m_impl->indexDefs);
}

void Table::open() {
  Impl& d = *m_impl;
  if (isActive()) return;
  if (onBeforeOpen) onBeforeOpen(*this);
  try {
    d.engine = engineFor(d.context);
    d.sql = &d.engine->dialect();
    d.db = d.engine->connect(d.fileName, d.tableName, d.context);
    d.schema = d.db->readSchema();
    d.selectColumns = QStringList{d.sql->rowId()};
    for (const StoredColumn& c : d.schema.columns) d.selectColumns << d.sql->quote(c.name);
    // Resolved before the table counts as open, so that a failure leaves it closed.
    d.state = TableState::Browse;
    d.resolveOrder();
    d.resolveLink();
    d.filterCondition = d.resolveFilter(d.filterTerms, d.filterText);
    d.markViewChanged();
    d.resolveLookups();
    d.buffer.clear();
    d.changed.clear();
    d.seenVersion = d.db->dataVersion();
  } catch (...) {
    d.closeConnection();
    throw;
  }
  d.connectMaster();
  emit stateChanged(TableState::Browse);
  d.reload();
}

void Table::close() {
  if (!isActive()) return;
  m_impl->closeConnection();
  emit stateChanged(TableState::Inactive);
}

bool Table::isActive() const { return m_impl->state != TableState::Inactive; }
TableState Table::state() const { return m_impl->state; }

void Table::first() { m_impl->toEnd(false); }

void Table::next() { m_impl->step(false); }

void Table::prior() { m_impl->step(true); }

void Table::last() { m_impl->toEnd(true); }

bool Table::eof() const { return !isActive() || m_impl->atEof; }
bool Table::bof() const { return !isActive() || m_impl->atBof; }

bool Table::isEmpty() const {
  return !isActive() || (m_impl->state != TableState::Insert && !m_impl->hasRow);
}

int Table::recordCount() const {
  Impl& d = *m_impl;
  if (!isActive()) return 0;
  d.checkVersion();
  if (d.countCache < 0) {
    const SqlCondition& view = d.viewCondition();
    QSqlQuery& query = d.db->statement(d.sql->count(d.schema.table, {view.sql}));
    d.db->run(query, view.values);
    d.countCache = d.db->fetch(query) ? query.value(0).toInt() : 0;
    query.finish();
  }
  return d.countCache;
}

int Table::recordCountUpTo(int limit) const {
  Impl& d = *m_impl;
  if (!isActive() || limit <= 0) return 0;
  d.checkVersion();
  if (d.countCache >= 0) return qMin(d.countCache, limit);
  int counted = 0;
  if (d.hasRow && d.recNoCache >= 0) {
    // The rows up to the current one are known to be there: only those after it are counted.
    if (d.recNoCache + 1 >= limit) return limit;
    counted = d.recNoCache + 1 + d.countAfter(d.keyOf(d.current), limit - d.recNoCache - 1);
  } else {
    counted = d.countUpTo({}, {}, limit);
  }
  if (counted < limit) d.countCache = counted;
  return counted;
}

void Table::refresh() {
  Impl& d = *m_impl;
  d.requireActive();
  d.leaveRecord();
  d.invalidate();
  if (!d.hasRow) {
    d.reload();
    return;
  }
  // The current row again, or its nearest neighbour when another program removed it.
  const Key key = d.keyOf(d.current);
  QVector<Row> rows = d.rowsFrom(key, false, true, 0, 1);
  if (rows.isEmpty()) rows = d.rowsFrom(key, true, false, 0, 1);
  if (rows.isEmpty()) {
    d.setNoRow();
  } else {
    d.setCurrent(rows.first());
    d.atBof = d.atEof = false;
  }
  const Impl::Notice notice(d);
  d.rowsReread();
  d.recordMoved();
}

Money Table::sum(const QString& fieldName) const {
  Impl& d = *m_impl;
  d.requireActive();
  const int index = d.column(fieldName);
  const StoredColumn& c = d.schema.columns[index];
  if (!isIntegerStorage(c.type) || c.type == FieldType::Boolean)
    d.fail(QStringLiteral("No se puede sumar el campo %1 de la tabla %2: no es un importe ni un "
                          "número.")
               .arg(c.name, d.tableName),
           c.name);
  const SqlCondition& view = d.viewCondition();
  // Stored values are read as Field reads them: a number, the fraction dropped.
  QSqlQuery& query = d.db->statement(d.sql->sum(d.schema.table, c.name, {view.sql}));
  d.db->run(query, view.values);
  const Money total = d.db->fetch(query) ? query.value(0).toLongLong() : 0;
  query.finish();
  return total;
}

void Table::startTransaction() {
  Impl& d = *m_impl;
  d.requireActive();
  d.grouping = true;
}

void Table::commit() {
  Impl& d = *m_impl;
  d.requireActive();
  if (!d.grouping)
    d.fail(
        QStringLiteral("La tabla %1 no tiene cambios agrupados que confirmar.").arg(d.tableName));
  if (d.groupBegun) d.db->commit();
  d.grouping = d.groupBegun = false;
}

bool Table::inTransaction() const { return m_impl->grouping; }

void Table::edit() {
  Impl& d = *m_impl;
  d.requireActive();
  if (d.editing()) return;
  // Editing an empty view starts a new record, as a bound control expects.
  if (!d.hasRow) {
    insert();
    return;
  }
  const std::optional<Row> fresh = d.rowById(d.current.rowId);
  if (!fresh)
    d.fail(QStringLiteral("El registro actual de la tabla %1 ya no existe: otro programa lo ha "
                          "borrado.")
               .arg(d.tableName));
  const bool changedMeanwhile = fresh->values != d.current.values;
  if (changedMeanwhile) d.setCurrent(*fresh);
  d.buffer = d.current.values;
  d.changed.fill(false, d.columnCount());
  d.modified = false;
  d.setState(TableState::Edit);
  if (changedMeanwhile) d.recordMoved();
}

void Table::insert() {
  Impl& d = *m_impl;
  d.requireActive();
  d.requireMasterRow();
  d.leaveRecord();
  d.buffer = QVector<QVariant>(d.columnCount());
  d.changed.fill(false, d.columnCount());
  d.setState(TableState::Insert);
  try {
    if (d.linkCount > 0) {
      const auto [active, values] = d.masterKey();
      for (int i = 0; active && i < d.linkCount; ++i) d.buffer[d.order[i].field] = values[i];
    }
    if (onNewRecord) onNewRecord(*this);
  } catch (...) {
    d.buffer.clear();
    d.setState(TableState::Browse);
    d.recordMoved();
    throw;
  }
  // What the new-record hook set is the record's start, not a change.
  d.modified = false;
  d.recordMoved();
}

void Table::append() { insert(); }

void Table::post() {
  Impl& d = *m_impl;
  d.requireActive();
  if (!d.editing())
    d.fail(QStringLiteral("La tabla %1 no está en edición ni en inserción: no hay nada que grabar.")
               .arg(d.tableName));
  d.notifyListeners([](RecordListener& l) { l.updateRecordData(); });
  d.requirePrimaryKey();

  bool reordered = false;
  qint64 rowId = d.current.rowId;
  if (d.state == TableState::Insert) {
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < d.columnCount(); ++i) {
      if (d.buffer[i].isNull()) continue;
      columns << d.schema.columns[i].name;
      values << d.buffer[i];
    }
    QSqlQuery& query = d.db->statement(d.sql->insert(d.schema.table, columns));
    d.beginWrite();
    d.db->run(query, values);
    rowId = d.db->insertedRowId(query);
    query.finish();
    reordered = true;
  } else if (d.changed.contains(true)) {
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < d.columnCount(); ++i) {
      if (!d.changed[i]) continue;
      columns << d.schema.columns[i].name;
      values << d.buffer[i];
      for (const OrderColumn& c : d.order) reordered = reordered || c.field == i;
      for (const FilterTerm& term : d.filterTerms)
        reordered =
            reordered || term.field.compare(d.schema.columns[i].name, Qt::CaseInsensitive) == 0;
    }
    QSqlQuery& query = d.db->statement(d.sql->update(d.schema.table, columns));
    d.beginWrite();
    d.db->run(query, values << d.current.rowId);
    const int affected = d.db->rowsAffected(query);
    query.finish();
    if (affected == 0)
      d.fail(QStringLiteral("El registro actual de la tabla %1 ya no existe: otro programa lo ha "
                            "borrado.")
                 .arg(d.tableName));
  }
  if (d.state == TableState::Insert || d.changed.contains(true)) d.wrote();
  const std::optional<Row> stored =
      d.state == TableState::Insert ? d.insertedRow(rowId) : d.rowById(rowId);
  if (stored) {
    d.setCurrent(*stored);
    d.atBof = d.atEof = false;
  }
  d.buffer.clear();
  d.modified = false;
  const Impl::Notice notice(d);
  d.setState(TableState::Browse);
  if (reordered) d.rowsReread();
  d.recordMoved();
}

void Table::cancel() {
  Impl& d = *m_impl;
  if (!d.editing()) return;
  d.buffer.clear();
  d.modified = false;
  d.setState(TableState::Browse);
  d.recordMoved();
}

void Table::deleteRecord() {
  Impl& d = *m_impl;
  d.requireActive();
  if (d.state == TableState::Insert) {
    cancel();
    return;
  }
  if (!d.hasRow)
    d.fail(QStringLiteral("La tabla %1 no tiene registros: no hay nada que eliminar.")
               .arg(d.tableName));
  if (d.state == TableState::Edit) {
    d.buffer.clear();
    d.modified = false;
    d.setState(TableState::Browse);
  }
  if (onBeforeDelete && !onBeforeDelete(*this)) return;
  QSqlQuery& query = d.db->statement(d.sql->deleteRow(d.schema.table));
  d.beginWrite();
  d.db->run(query, {d.current.rowId});
  query.finish();
  const int recNo = d.recNoCache;
  d.wrote();
  const Key key = d.keyOf(d.current);
  QVector<Row> rows = d.rowsFrom(key, false, false, 0, 1);
  if (!rows.isEmpty()) {
    d.setCurrent(rows.first());
    d.recNoCache = recNo;
  } else if (!(rows = d.rowsFrom(key, true, false, 0, 1)).isEmpty()) {
    d.setCurrent(rows.first());
    d.recNoCache = recNo > 0 ? recNo - 1 : -1;
  } else {
    d.setNoRow();
  }
  if (d.hasRow) d.atBof = d.atEof = false;
  const Impl::Notice notice(d);
  d.rowsReread();
  d.recordMoved();
}

bool Table::locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
  Impl& d = *m_impl;
  d.requireActive();
  const int index = d.fieldIndex(fieldName);
  if (d.isLookup(index))
    d.fail(QStringLiteral("No se puede buscar por el campo %1 de la tabla %2: se toma de otra "
                          "tabla.")
               .arg(fieldName, d.tableName),
           fieldName);
  d.leaveRecord();
  const StoredColumn& c = d.schema.columns[index];
  const QVariant stored = fieldcodec::fromVariant(comparable(d.spec(index)), value);
  enum Match { Prefix, PrefixIgnoringCase, Empty, EqualIgnoringCase, Equal };
  const bool text = c.type == FieldType::Text;
  const Match match = text && options.partialKey
                          ? (options.caseInsensitive ? PrefixIgnoringCase : Prefix)
                      : stored.isNull()                 ? Empty
                      : text && options.caseInsensitive ? EqualIgnoringCase
                                                        : Equal;
  // A view read whole since the last commit to the file is searched as it was read, where the
  // comparison is the engine's for certain: whole numbers against a whole number or emptiness.
  if ((match == Equal || match == Empty) && isIntegerStorage(c.type) &&
      (match == Empty || stored.metaType() == QMetaType::fromType<qlonglong>())) {
    if (const QVector<Row>* rows = d.wholeViewRead()) {
      const Row* found = nullptr;
      bool known = true;
      for (const Row& row : *rows) {
        const QVariant& v = row.values[index];
        if (!v.isNull() && v.metaType() != QMetaType::fromType<qlonglong>()) {
          known = false;
          break;
        }
        if (match == Empty ? v.isNull() : !v.isNull() && v.toLongLong() == stored.toLongLong()) {
          found = &row;
          break;
        }
      }
      if (known) {
        if (!found) return false;
        const Row row = *found;
        if (row.rowId != d.current.rowId) d.recNoCache = -1;
        d.setCurrent(row);
        d.atBof = d.atEof = false;
        d.recordMoved();
        return true;
      }
    }
  }
  // The statement of each field and kind of match is built once per view.
  const int cacheKey = index * 8 + match;
  auto statement = d.locateStatements.constFind(cacheKey);
  if (statement == d.locateStatements.constEnd()) {
    const QString column = d.sql->quote(c.name);
    QString condition;
    switch (match) {
      case Prefix:
      case PrefixIgnoringCase:
        condition = d.sql->prefixTest(column, match == PrefixIgnoringCase);
        break;
      case Empty:
        condition = column + QStringLiteral(" IS NULL");
        break;
      case EqualIgnoringCase:
        condition = d.sql->collated(column, d.sql->caseInsensitiveCollation()) +
                    QStringLiteral(" = ?");
        break;
      case Equal:
        condition = column + QStringLiteral(" = ?");
        break;
    }
    statement = d.locateStatements.insert(
        cacheKey, &d.db->statement(
                      d.selectSql({d.viewCondition().sql, condition}, d.orderBy(0, false), false)));
  }
  QVariantList values = d.viewCondition().values;
  if (match == Prefix || match == PrefixIgnoringCase)
    values << (stored.isNull() ? QVariant(QStringLiteral("")) : stored);
  else if (match != Empty)
    values << stored;
  const QVector<Row> rows = d.select(**statement, values << 1);
  if (rows.isEmpty()) return false;
  // Finding the current row again keeps its known position (a write since resets it anyway).
  if (!d.hasRow || rows.first().rowId != d.current.rowId) d.recNoCache = -1;
  d.setCurrent(rows.first());
  d.atBof = d.atEof = false;
  d.recordMoved();
  return true;
}

QString Table::lookupText(const QString& keyField, const QVariant& keyValue,
                         const QString& resultField) const {
  m_impl->requireActive();
  return m_impl->lookupText(keyField, keyValue, resultField);
}

Field Table::fieldByName(const QString& name) { return Field(this, m_impl->fieldIndex(name)); }

int Table::fieldCount() const {
  return isActive() ? m_impl->columnCount() + int(m_impl->lookups.size()) : 0;
}

Field Table::field(int index) {
  m_impl->spec(index);
  return Field(this, index);
}

QStringList Table::fieldNames() const {
  QStringList names;
  if (!isActive()) return names;
  for (const StoredColumn& c : m_impl->schema.columns) names << c.name;
  for (const Impl::Lookup& lookup : m_impl->lookups) names << lookup.name;
  return names;
}

int Table::recNo() const {
  Impl& d = *m_impl;
  if (!isActive() || !d.hasRow) return -1;
  d.checkVersion();
  if (d.recNoCache < 0) {
    // Rows before the current one, counted range by range.
    const Key key = d.keyOf(d.current);
    int before = 0;
    for (const Arm& arm : d.arms(key, true, false)) {
      QSqlQuery& query = *arm.count;
      d.db->run(query, d.armValues(arm, key));
      if (d.db->fetch(query)) before += query.value(0).toInt();
      query.finish();
    }
    d.recNoCache = before;
    if (d.currentIsLast) d.countCache = before + 1;
    d.remember(before, d.current);
  }
  return d.recNoCache;
}

void Table::moveToRecNo(int recNo) {
  Impl& d = *m_impl;
  d.requireActive();
  d.leaveRecord();
  d.checkVersion();
  int target = qMax(0, recNo);
  if (d.countCache >= 0) target = qMin(target, d.countCache - 1);
  if (target < 0 || target == this->recNo()) return;
  QVector<Row> rows = d.rowsAtPosition(target, 1, d.countCache);
  if (rows.isEmpty()) {
    // Past the last row means the last row; only then is the view counted.
    const int total = recordCount();
    target = total - 1;
    if (target < 0 || target == this->recNo()) return;
    rows = d.rowsAtPosition(target, 1, total);
    if (rows.isEmpty()) return;
  }
  d.setCurrent(rows.first());
  d.atBof = target == 0;
  d.atEof = false;
  d.recNoCache = target;
  d.recordMoved();
}

QVector<QVector<QVariant>> Table::rowsAt(int fromRecNo, int count) const {
  Impl& d = *m_impl;
  QVector<QVector<QVariant>> result;
  if (!isActive() || count <= 0 || fromRecNo < 0) return result;
  d.checkVersion();
  // A known count bounds the rows; otherwise the view is not counted for them.
  const int total = d.countCache;
  if (total >= 0) {
    if (fromRecNo >= total) return result;
    count = qMin(count, total - fromRecNo);
  }
  for (const Row& row : d.rowsAtPosition(fromRecNo, count, total)) {
    QVector<QVariant> values;
    values.reserve(d.columnCount() + d.lookups.size());
    for (int i = 0; i < d.columnCount(); ++i) {
      const StoredColumn& c = d.schema.columns[i];
      values << shownValue([&] {
        return fieldcodec::toValue({d.tableName, c.name, c.type, c.size, row.rowId}, row.values[i]);
      });
    }
    for (int i = 0; i < d.lookups.size(); ++i)
      values << shownValue([&] { return d.lookupValue(i, row.values); });
    result << values;
  }
  return result;
}

quint64 Table::rowsVersion() const {
  Impl& d = *m_impl;
  if (isActive()) d.checkVersion();
  return d.rowsVersion;
}

bool Table::isModified() const { return m_impl->editing() && m_impl->modified; }

void Table::addRecordListener(RecordListener* listener) {
  if (listener && !m_impl->listeners.contains(listener)) m_impl->listeners.append(listener);
}

void Table::removeRecordListener(RecordListener* listener) {
  m_impl->listeners.removeAll(listener);
}
