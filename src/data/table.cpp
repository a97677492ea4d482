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
#include "data/cursor_order.h"
#include "data/engine.h"
#include "data/keyset_reader.h"
#include "data/keyset_statements.h"
#include "data/lookup_fields.h"
#include "data/master_link.h"
#include "data/record_buffer.h"
#include "data/record_writes.h"
#include "data/row_cache.h"

namespace {

// A value for a grid cell: one an outside tool stored that does not fit its field shows empty,
// since a cell cannot raise the error at every paint (a read through the field does).
QVariant shownValue(const std::function<QVariant()>& read) {
  try {
    return read();
  } catch (const EngineError&) {
    return {};
  }
}

}  // namespace

class Table::Impl {
 public:
  Impl(Table* owner, const QString& file);

  Table* q;
  QString fileName;
  QString tableName;

  // Settings.
  QString indexName;
  QString indexFieldNames;
  MasterLink link;
  QString context;
  QString filterText;
  QList<FilterTerm> filterTerms;
  bool filtered = false;
  LookupFields lookups;
  QList<FieldDef> fieldDefs;
  QList<IndexDef> indexDefs;
  QList<RecordListener*> listeners;

  // While open.
  std::shared_ptr<Engine> engine;  // the context's engine, taken as the table opens
  const SqlDialect* sql = nullptr;
  std::unique_ptr<EngineConnection> db;
  StoredSchema schema;
  QVector<OrderColumn> order;
  bool orderUnique = false;  // the index's own fields identify a row
  SqlCondition filterCondition;
  QVector<int> filterColumns;

  TableState state = TableState::Inactive;
  bool hasRow = false;
  bool atEof = true;
  bool atBof = true;
  Row current;
  QVector<QVariant> currentLookups;
  RecordBuffer record;

  KeysetReader reader{[this] { return statements(); }, [this] { return computeView(); }};
  RowCache cache;
  qint64 seenVersion = -1;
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
  int findColumn(const QString& name) const { return ::findColumn(schema, name); }
  int column(const QString& name) const { return requireColumn(schema, tableName, name); }
  int fieldIndex(const QString& name) const {
    requireActive();
    const int index = findColumn(name);
    if (index >= 0) return index;
    if (const int lookup = lookups.indexOf(name); lookup >= 0) return columnCount() + lookup;
    return column(name);
  }
  bool isLookup(int index) const { return index >= columnCount(); }
  FieldSpec spec(int index) const {
    requireActive();
    if (index < 0 || index >= columnCount() + lookups.count())
      fail(QStringLiteral("La tabla %1 no tiene el campo número %2.")
               .arg(tableName, QString::number(index)));
    if (isLookup(index)) {
      const LookupFields::Lookup& lookup = lookups.at(index - columnCount());
      return {tableName, lookup.name, FieldType::Text, lookup.size};
    }
    const StoredColumn& c = schema.columns[index];
    const bool stored = hasRow && state != TableState::Insert;
    return {tableName, c.name, c.type, c.size, stored ? current.rowId : 0};
  }
  KeysetStatements statements() const {
    return {*sql, schema, order, orderUnique, link.count()};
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
  void invalidate() { cache.invalidate(); }
  // The order, the link or the filter changed: statements built for the old view go.
  void markViewChanged() {
    reader.viewChanged();
    invalidate();
  }
  // The link's or the filter's values changed: when the view's condition reads the same, only
  // its bound values differ, and the statements built for it serve the new view as they are.
  void markViewValuesChanged() {
    if (state == TableState::Inactive || !reader.viewValuesChanged()) return markViewChanged();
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
  SqlCondition computeView() const {
    return statements().view(link.active(), link.values(),
                             filtered ? filterCondition : SqlCondition());
  }
  // Every row of the view, in order, when the walk that holds them began at its first row, read
  // to its end, and no other connection has committed since; null otherwise.
  const QVector<Row>* wholeViewRead() {
    auto whole = [this] {
      return hasRow && cache.recNo == 0 && !cache.aheadBackward && cache.aheadPos == 1 && cache.aheadToTheEnd &&
             !cache.ahead.isEmpty() && cache.ahead.first().rowId == current.rowId;
    };
    if (!whole()) return nullptr;
    checkVersion();
    return whole() ? &cache.ahead : nullptr;
  }

  // The row just inserted from the buffer. Inside the transaction no other connection can change
  // it, so the file holds exactly the values bound when nothing of the file's own adds to them
  // (a default, a trigger, a conversion of text to a number) and each is of the kind a read
  // gives; otherwise it is read back.
  std::optional<Row> insertedRow(qint64 rowId) {
    if (db->inTransaction() && groupBegun && schemaAsRead)
      if (std::optional<Row> row = record.rowAsBound(schema, rowId)) return row;
    return reader.rowById(rowId);
  }

  void setCurrent(const Row& row) {
    cache.dropAhead();
    cache.currentIsLast = false;
    current = row;
    hasRow = true;
    currentLookups = lookups.values(row.values, schema, tableName);
  }

  void setNoRow() {
    hasRow = false;
    atEof = atBof = true;
    current = Row();
    currentLookups.clear();
    cache.recNo = -1;
  }

  // --- values --------------------------------------------------------------------------------
  const QVector<QVariant>& recordValues() const {
    return editing() ? record.values() : current.values;
  }

  QVariant storedValue(int index) const {
    const FieldSpec s = spec(index);
    if (isLookup(index)) {
      const int i = index - columnCount();
      if (editing()) return lookupValue(i, record.values());
      return hasRow ? currentLookups.value(i) : QVariant();
    }
    if (!editing() && !hasRow) return {};
    return recordValues()[index];
  }

  QVariant lookupValue(int i, const QVector<QVariant>& values) const {
    return lookups.value(i, values, schema, tableName);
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
    record.set(index, stored);
    const QString name = schema.columns[index].name;
    emit q->fieldChanged(name);
    notifySources(name);
  }

  // --- record changes ------------------------------------------------------------------------
  // Leaving a record in edit or insert writes it when it changed, and drops it otherwise.
  void leaveRecord() {
    if (!editing()) return;
    notifyListeners([](RecordListener& l) { l.leavingRecord(); });
    if (record.isModified())
      q->post();
    else
      q->cancel();
  }

  // --- master link ---------------------------------------------------------------------------
  void masterChanged() {
    if (state == TableState::Inactive || link.count() == 0) return;
    auto [active, values] = link.masterKey(schema, tableName, order);
    if (active == link.active() && values == link.values()) return;
    leaveRecord();
    link.setKey(active, std::move(values));
    markViewValuesChanged();
    reload();
  }
  void connectMaster() {
    link.connect(q, [this] { masterChanged(); });
  }

  // --- opening -------------------------------------------------------------------------------
  void resolveOrder() {
    CursorOrder resolved = ::resolveOrder(schema, tableName, indexName, indexFieldNames);
    order = std::move(resolved.columns);
    orderUnique = resolved.unique;
    markViewChanged();
  }

  void resolveLink() {
    link.resolve(schema, tableName, order);
    if (link.count() > 0) markViewChanged();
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

  // Re-reads the view from its first row.
  void reload() {
    invalidate();
    QVector<Row> rows = reader.rowsFromEnd(false, 0, RowCache::kFirstReadAhead);
    if (rows.isEmpty()) {
      setNoRow();
    } else {
      setCurrent(rows.first());
      atBof = true;
      atEof = false;
      cache.recNo = 0;
      // A detail that follows its master is usually walked next: its few rows are read at once.
      cache.keepWalkStart(std::move(rows), false);
    }
    const Notice notice(*this);
    rowsReread();
    recordMoved();
  }

  // first() and last().
  void toEnd(bool backward) {
    requireActive();
    leaveRecord();
    checkVersion();
    QVector<Row> rows = reader.rowsFromEnd(backward, 0, RowCache::kFirstReadAhead);
    if (rows.isEmpty()) {
      setNoRow();
    } else {
      setCurrent(rows.first());
      atBof = !backward;
      atEof = false;
      cache.recNo = !backward ? 0 : cache.count >= 0 ? cache.count - 1 : -1;
      cache.currentIsLast = backward;
      cache.keepWalkStart(std::move(rows), backward);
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
    if (cache.hasAhead(backward)) {
      rows = std::move(cache.ahead);
      pos = cache.aheadPos;
      toTheEnd = cache.aheadToTheEnd;
    } else {
      // The walk goes on where its rows ran out; anything else starts a new one.
      const int size = cache.nextReadAhead(backward);
      rows = reader.rowsFrom(keyOf(current), backward, false, 0, size);
      toTheEnd = rows.size() < size;
    }
    if (pos >= rows.size()) {
      pastEnd = true;
      cache.dropAhead();
      return;
    }
    setCurrent(rows[pos]);
    cache.keepAhead(std::move(rows), pos + 1, backward, toTheEnd);
    pastEnd = false;
    if (cache.recNo >= 0) cache.recNo += backward ? -1 : 1;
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
    link.disconnect();
    reader.attach(nullptr);
    db.reset();
    sql = nullptr;
    engine.reset();
    grouping = groupBegun = false;
    state = TableState::Inactive;
    setNoRow();
    record.clear();
    markViewChanged();
    seenVersion = -1;
  }

  // --- grids ---------------------------------------------------------------------------------
  void remember(int recNo, const Row& row) { cache.remember(recNo, keyOf(row)); }

  // Rows [from, from + count) of the view; the rows read become anchors of known positions.
  QVector<Row> rowsAtPosition(int from, int count, int total) {
    const QVector<Row> rows = reader.rowsAtPosition(from, count, total, cache.anchors);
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
  if (isActive()) d.leaveRecord();
  d.link.set(master, masterFields);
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
  m_impl->lookups.add({name, size, lookupTable, sourceField, keyField, resultField, -1});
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
    d.reader.attach(d.db.get());
    d.schema = d.db->readSchema();
    // Resolved before the table counts as open, so that a failure leaves it closed.
    d.state = TableState::Browse;
    d.resolveOrder();
    d.resolveLink();
    d.filterCondition = d.resolveFilter(d.filterTerms, d.filterText);
    d.markViewChanged();
    d.lookups.resolve(d.schema, d.tableName);
    d.record.clear();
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
  if (d.cache.count < 0) {
    d.cache.count = d.reader.count();
  }
  return d.cache.count;
}

int Table::recordCountUpTo(int limit) const {
  Impl& d = *m_impl;
  if (!isActive() || limit <= 0) return 0;
  d.checkVersion();
  if (d.cache.count >= 0) return qMin(d.cache.count, limit);
  int counted = 0;
  if (d.hasRow && d.cache.recNo >= 0) {
    // The rows up to the current one are known to be there: only those after it are counted.
    if (d.cache.recNo + 1 >= limit) return limit;
    counted = d.cache.recNo + 1 + d.reader.countAfter(d.keyOf(d.current), limit - d.cache.recNo - 1);
  } else {
    counted = d.reader.countUpTo(limit);
  }
  if (counted < limit) d.cache.count = counted;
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
  QVector<Row> rows = d.reader.rowsFrom(key, false, true, 0, 1);
  if (rows.isEmpty()) rows = d.reader.rowsFrom(key, true, false, 0, 1);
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
  if (!fieldcodec::isIntegerStorage(c.type) || c.type == FieldType::Boolean)
    d.fail(QStringLiteral("No se puede sumar el campo %1 de la tabla %2: no es un importe ni un "
                          "número.")
               .arg(c.name, d.tableName),
           c.name);
  // Stored values are read as Field reads them: a number, the fraction dropped.
  return d.reader.sum(index);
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
  const std::optional<Row> fresh = d.reader.rowById(d.current.rowId);
  if (!fresh)
    d.fail(QStringLiteral("El registro actual de la tabla %1 ya no existe: otro programa lo ha "
                          "borrado.")
               .arg(d.tableName));
  const bool changedMeanwhile = fresh->values != d.current.values;
  if (changedMeanwhile) d.setCurrent(*fresh);
  d.record.start(d.current.values);
  d.setState(TableState::Edit);
  if (changedMeanwhile) d.recordMoved();
}

void Table::insert() {
  Impl& d = *m_impl;
  d.requireActive();
  d.link.requireMasterRow(d.schema, d.tableName, d.order);
  d.leaveRecord();
  d.record.start(QVector<QVariant>(d.columnCount()));
  d.setState(TableState::Insert);
  try {
    if (d.link.count() > 0) {
      const auto [active, values] = d.link.masterKey(d.schema, d.tableName, d.order);
      for (int i = 0; active && i < d.link.count(); ++i) d.record.preset(d.order[i].field, values[i]);
    }
    if (onNewRecord) onNewRecord(*this);
  } catch (...) {
    d.record.clear();
    d.setState(TableState::Browse);
    d.recordMoved();
    throw;
  }
  // What the new-record hook set is the record's start, not a change.
  d.record.markStart();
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
  d.record.requirePrimaryKey(d.schema, d.tableName);

  bool reordered = false;
  qint64 rowId = d.current.rowId;
  RecordWrites writes{*d.db, *d.sql, d.schema, [&d] { d.beginWrite(); }};
  if (d.state == TableState::Insert) {
    rowId = writes.insert(d.record);
    reordered = true;
  } else if (d.record.anyChanged()) {
    for (int i = 0; i < d.columnCount(); ++i) {
      if (!d.record.isChanged(i)) continue;
      for (const OrderColumn& c : d.order) reordered = reordered || c.field == i;
      for (const FilterTerm& term : d.filterTerms)
        reordered =
            reordered || term.field.compare(d.schema.columns[i].name, Qt::CaseInsensitive) == 0;
    }
    if (writes.update(d.record, d.current.rowId) == 0)
      d.fail(QStringLiteral("El registro actual de la tabla %1 ya no existe: otro programa lo ha "
                            "borrado.")
                 .arg(d.tableName));
  }
  if (d.state == TableState::Insert || d.record.anyChanged()) d.wrote();
  const std::optional<Row> stored =
      d.state == TableState::Insert ? d.insertedRow(rowId) : d.reader.rowById(rowId);
  if (stored) {
    d.setCurrent(*stored);
    d.atBof = d.atEof = false;
  }
  d.record.clear();
  const Impl::Notice notice(d);
  d.setState(TableState::Browse);
  if (reordered) d.rowsReread();
  d.recordMoved();
}

void Table::cancel() {
  Impl& d = *m_impl;
  if (!d.editing()) return;
  d.record.clear();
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
    d.record.clear();
    d.setState(TableState::Browse);
  }
  if (onBeforeDelete && !onBeforeDelete(*this)) return;
  RecordWrites{*d.db, *d.sql, d.schema, [&d] { d.beginWrite(); }}.remove(d.current.rowId);
  const int recNo = d.cache.recNo;
  d.wrote();
  const Key key = d.keyOf(d.current);
  QVector<Row> rows = d.reader.rowsFrom(key, false, false, 0, 1);
  if (!rows.isEmpty()) {
    d.setCurrent(rows.first());
    d.cache.recNo = recNo;
  } else if (!(rows = d.reader.rowsFrom(key, true, false, 0, 1)).isEmpty()) {
    d.setCurrent(rows.first());
    d.cache.recNo = recNo > 0 ? recNo - 1 : -1;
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
  const QVariant stored = fieldcodec::fromVariant(fieldcodec::comparable(d.spec(index)), value);
  enum Match { Prefix, PrefixIgnoringCase, Empty, EqualIgnoringCase, Equal };
  const bool text = c.type == FieldType::Text;
  const Match match = text && options.partialKey
                          ? (options.caseInsensitive ? PrefixIgnoringCase : Prefix)
                      : stored.isNull()                 ? Empty
                      : text && options.caseInsensitive ? EqualIgnoringCase
                                                        : Equal;
  // A view read whole since the last commit to the file is searched as it was read, where the
  // comparison is the engine's for certain: whole numbers against a whole number or emptiness.
  if ((match == Equal || match == Empty) && fieldcodec::isIntegerStorage(c.type) &&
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
        if (row.rowId != d.current.rowId) d.cache.recNo = -1;
        d.setCurrent(row);
        d.atBof = d.atEof = false;
        d.recordMoved();
        return true;
      }
    }
  }
  // The statement of each field and kind of match is built once per view.
  const auto condition = [&] {
    const QString column = d.sql->quote(c.name);
    switch (match) {
      case Prefix:
      case PrefixIgnoringCase:
        return d.sql->prefixTest(column, match == PrefixIgnoringCase);
      case Empty:
        return column + QStringLiteral(" IS NULL");
      case EqualIgnoringCase:
        return d.sql->collated(column, d.sql->caseInsensitiveCollation()) + QStringLiteral(" = ?");
      case Equal:
        break;
    }
    return column + QStringLiteral(" = ?");
  };
  QVariantList values;
  if (match == Prefix || match == PrefixIgnoringCase)
    values << (stored.isNull() ? QVariant(QStringLiteral("")) : stored);
  else if (match != Empty)
    values << stored;
  const std::optional<Row> found = d.reader.firstMatch(index * 8 + match, condition, values);
  if (!found) return false;
  // Finding the current row again keeps its known position (a write since resets it anyway).
  if (!d.hasRow || found->rowId != d.current.rowId) d.cache.recNo = -1;
  d.setCurrent(*found);
  d.atBof = d.atEof = false;
  d.recordMoved();
  return true;
}

QString Table::lookupText(const QString& keyField, const QVariant& keyValue,
                         const QString& resultField) const {
  m_impl->requireActive();
  const Impl& d = *m_impl;
  return firstMatchText(*d.db, *d.sql, d.schema, d.tableName, keyField, keyValue, resultField);
}

Field Table::fieldByName(const QString& name) { return Field(this, m_impl->fieldIndex(name)); }

int Table::fieldCount() const {
  return isActive() ? m_impl->columnCount() + m_impl->lookups.count() : 0;
}

Field Table::field(int index) {
  m_impl->spec(index);
  return Field(this, index);
}

QStringList Table::fieldNames() const {
  QStringList names;
  if (!isActive()) return names;
  for (const StoredColumn& c : m_impl->schema.columns) names << c.name;
  for (int i = 0; i < m_impl->lookups.count(); ++i) names << m_impl->lookups.at(i).name;
  return names;
}

int Table::recNo() const {
  Impl& d = *m_impl;
  if (!isActive() || !d.hasRow) return -1;
  d.checkVersion();
  if (d.cache.recNo < 0) {
    // Rows before the current one, counted range by range.
    const int before = d.reader.countBefore(d.keyOf(d.current));
    d.cache.recNo = before;
    if (d.cache.currentIsLast) d.cache.count = before + 1;
    d.remember(before, d.current);
  }
  return d.cache.recNo;
}

void Table::moveToRecNo(int recNo) {
  Impl& d = *m_impl;
  d.requireActive();
  d.leaveRecord();
  d.checkVersion();
  int target = qMax(0, recNo);
  if (d.cache.count >= 0) target = qMin(target, d.cache.count - 1);
  if (target < 0 || target == this->recNo()) return;
  QVector<Row> rows = d.rowsAtPosition(target, 1, d.cache.count);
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
  d.cache.recNo = target;
  d.recordMoved();
}

QVector<QVector<QVariant>> Table::rowsAt(int fromRecNo, int count) const {
  Impl& d = *m_impl;
  QVector<QVector<QVariant>> result;
  if (!isActive() || count <= 0 || fromRecNo < 0) return result;
  d.checkVersion();
  // A known count bounds the rows; otherwise the view is not counted for them.
  const int total = d.cache.count;
  if (total >= 0) {
    if (fromRecNo >= total) return result;
    count = qMin(count, total - fromRecNo);
  }
  for (const Row& row : d.rowsAtPosition(fromRecNo, count, total)) {
    QVector<QVariant> values;
    values.reserve(d.columnCount() + d.lookups.count());
    for (int i = 0; i < d.columnCount(); ++i) {
      const StoredColumn& c = d.schema.columns[i];
      values << shownValue([&] {
        return fieldcodec::toValue({d.tableName, c.name, c.type, c.size, row.rowId}, row.values[i]);
      });
    }
    for (int i = 0; i < d.lookups.count(); ++i)
      values << shownValue([&] { return d.lookupValue(i, row.values); });
    result << values;
  }
  return result;
}

quint64 Table::rowsVersion() const {
  Impl& d = *m_impl;
  if (isActive()) d.checkVersion();
  return d.cache.version;
}

bool Table::isModified() const { return m_impl->editing() && m_impl->record.isModified(); }

void Table::addRecordListener(RecordListener* listener) {
  if (listener && !m_impl->listeners.contains(listener)) m_impl->listeners.append(listener);
}

void Table::removeRecordListener(RecordListener* listener) {
  m_impl->listeners.removeAll(listener);
}
