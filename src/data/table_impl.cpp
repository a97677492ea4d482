/*
 * Keeps a table's cursor, pending record and connection in step. An operation that moves the
 * cursor typically reconnects if the session was lost, settles the pending record through
 * `leaveRecord`, compares the data version and only then reads rows, which become current through
 * `setCurrent` or `setNoRow`. Signals and listeners run once the new state is in place, because
 * they may call back into the table. Order, link and filter are resolved against the schema, in
 * that sequence, and a change to them makes the reader and the cached rows start afresh.
 */
#include "data/table_impl.h"

void Table::Impl::requireActive() const {
  if (state == TableState::Inactive)
    fail(QStringLiteral("La tabla %1 no está abierta.").arg(tableName));
}

void Table::Impl::requireConnected() {
  requireActive();
  reconnectIfLost();
}

// The new connection is opened before anything is torn down, so a failed attempt leaves the table
// as it was. `cancel` passes false because the user is giving the record up anyway and needs no
// error about losing it.
void Table::Impl::reconnectIfLost(bool reportDropped) {
  if (!db || !db->lost()) return;
  std::unique_ptr<EngineConnection> fresh = connect();
  const bool dropped = editing() && record.isModified();
  // The reader lets go of the old connection before the assignment to `db` destroys it.
  reader.attach(nullptr);
  lookupMatches.clear();
  readPassBegun = false;  // the transaction went with the lost session
  db = std::move(fresh);
  reader.attach(db.get());
  schema = db->readSchema();
  // Order, link and filter hold column positions or text worked out from the schema, so all three
  // are redone for the schema just read. The link comes after the order because it is resolved
  // against it.
  resolveOrder();
  resolveLink();
  filterCondition = resolveFilter(filterTerms, filterText);
  markViewChanged();
  lookups.resolve(schema, tableName);
  seenVersion = db->dataVersion();
  record.clear();
  {
    const Notice notice(*this);
    setState(TableState::Browse);
    rereadCurrent();
    rowsReread();
    recordMoved();
  }
  // Thrown last, when the table is already back in Browse on a row of the new session, so the
  // caller can go on using it after the error.
  if (dropped && reportDropped)
    fail(QStringLiteral("Se ha vuelto a conectar con el servidor de base de datos: el cambio sin "
                        "grabar de la tabla %1 se ha descartado. Vuelva a escribirlo.")
             .arg(tableName));
}

// Stored columns are numbered first and lookup fields follow them: with 5 stored columns, the
// second lookup field has index 6. `isLookup` branches elsewhere subtract `columnCount()` to get
// back to the lookup's own number.
int Table::Impl::fieldIndex(const QString& name) const {
  requireActive();
  const int index = findColumn(name);
  if (index >= 0) return index;
  if (const int lookup = lookups.indexOf(name); lookup >= 0) return columnCount() + lookup;
  return column(name);
}

int Table::Impl::numberField(const QString& name, const QString& refusal) const {
  requireActive();
  const int index = column(name);
  const StoredColumn& c = schema.columns[index];
  if (!fieldcodec::isIntegerStorage(c.type) || c.type == FieldType::Boolean)
    fail(refusal.arg(c.name, tableName), c.name);
  return index;
}

FieldSpec Table::Impl::spec(int index) const {
  requireActive();
  if (index < 0 || index >= columnCount() + lookups.count())
    fail(QStringLiteral("La tabla %1 no tiene el campo número %2.")
             .arg(tableName, QString::number(index)));
  if (isLookup(index)) {
    const LookupFields::Lookup& lookup = lookups.at(index - columnCount());
    return {tableName, lookup.name, FieldType::Text, lookup.size};
  }
  const StoredColumn& c = schema.columns[index];
  // During an insert `current` still holds the row the cursor was on before, so its row id must
  // not be given out as that of the new record.
  const bool stored = hasRow && state != TableState::Insert;
  return {tableName, c.name, c.type, c.size, stored ? current.rowId : 0};
}

KeysetStatements Table::Impl::statements() const {
  return {*sql, schema, order, orderUnique, link.count()};
}

// A negative `field` in the order stands for the row id, which is not among the row's values.
Key Table::Impl::keyOf(const Row& row) const {
  Key key;
  key.reserve(order.size());
  for (const OrderColumn& c : order)
    key << (c.field < 0 ? QVariant(row.rowId) : row.values[c.field]);
  return key;
}

void Table::Impl::notifySources(const QString& field) {
  notifyListeners([&](RecordListener& l) { l.recordDataChanged(field); });
}

void Table::Impl::recordMoved() {
  const Notice notice(*this);
  emit q->recordChanged();
  notifySources({});
}

// The state is assigned before the signal, so a slot that asks the table sees the new one. Setting
// the same state again emits nothing.
void Table::Impl::setState(TableState next) {
  if (state == next) return;
  state = next;
  const Notice notice(*this);
  emit q->stateChanged(next);
}

void Table::Impl::rowsReread() {
  const Notice notice(*this);
  emit q->rowsChanged();
}

void Table::Impl::markViewChanged() {
  reader.viewChanged();
  detailBatch.clear();
  invalidate();
}

// Used when only the link's values differ. The reader may keep what it has if it accepts that;
// otherwise the view is treated as wholly changed.
void Table::Impl::markViewValuesChanged() {
  if (state == TableState::Inactive || !reader.viewValuesChanged()) return markViewChanged();
  invalidate();
}

void Table::Impl::checkVersion() {
  reconnectIfLost();
  if (db->inTransaction()) return;
  // While a notice is running, many listeners may read the table in turn; the version is asked for
  // once and the later checks return at once.
  if (noticeDepth > 0) {
    if (versionReadInNotice) return;
    versionReadInNotice = true;
  }
  readVersion();
}

void Table::Impl::readVersion() {
  const qint64 version = db->dataVersion();
  if (version != seenVersion) {
    invalidate();
    seenVersion = version;
  }
}

// The group's transaction is the connection's: after a failed write that the engine rolled back
// (the message says so), the group's next write begins a new one.
void Table::Impl::beginWrite() {
  if (readPasses > 0)
    fail(QStringLiteral("La tabla %1 se está leyendo de una vez para un listado: no se puede "
                        "cambiar hasta que termine.")
             .arg(tableName));
  // Outside a group no transaction is begun here.
  if (!grouping) return;
  // A transaction another table on the same connection began holds this group's writes too.
  if (db->inTransaction()) {
    // Compared only at the group's first write in a transaction it joined; later writes keep that
    // answer.
    if (!groupBegun) schemaAsRead = db->schemaVersion() == schema.version;
    groupBegun = true;
    return;
  }
  // The group had begun but no transaction is open now, so its earlier writes went with the one
  // that ended. This is recorded before a new one begins.
  if (groupBegun) groupDropped = true;
  db->begin();
  groupBegun = true;
  // Another program may have committed since the last check: the transaction sees it from here.
  readVersion();
  schemaAsRead = db->schemaVersion() == schema.version;
}

// Passes nest: only the outermost call begins a transaction, and only the matching last
// `endReadPass` ends it. With two calls open, the first end just takes the count from 2 to 1.
void Table::Impl::beginReadPass() {
  requireConnected();
  if (readPasses++ > 0) return;
  try {
    if (!db->inTransaction()) {
      db->beginRead();
      // Stays false when a transaction was already open, so that `endReadPass` does not end one
      // that belongs to somebody else.
      readPassBegun = db->inTransaction();
    }
    readVersion();
  } catch (...) {
    // Takes back the count raised above and closes a transaction already begun, since the caller
    // will not call `endReadPass` after a throw.
    endReadPass();
    throw;
  }
}

void Table::Impl::endReadPass() noexcept {
  if (readPasses == 0 || --readPasses > 0) return;
  detailBatch.clear();
  if (!readPassBegun) return;
  readPassBegun = false;
  // Nothing was written: ending it either way lets the next operation see the others' commits.
  try {
    db->commit();
  } catch (const EngineError&) {
    try {
      db->rollback();
    } catch (const EngineError&) {
    }
  }
}

void Table::Impl::wrote() {
  invalidate();
  // The version after this table's own write is taken as seen, so the next check drops the cache
  // only if it has moved on from there. Inside a transaction this is left alone.
  if (!db->inTransaction()) seenVersion = db->dataVersion();
}

SqlCondition Table::Impl::computeView() const {
  return statements().view(link.active(), link.values(), activeFilter());
}

bool Table::Impl::linkedOnWholeNumbers() const {
  for (int i = 0; i < link.count(); ++i) {
    const OrderColumn& c = order[i];
    if (!c.collation.isEmpty() || !fieldcodec::isIntegerStorage(schema.columns[c.field].type))
      return false;
  }
  return link.count() > 0;
}

// Looks only at rows the master has already cached ahead, so it runs no query on the master. A
// master in edition gives no keys.
QList<QVariantList> Table::Impl::masterKeysAhead(int most) const {
  const Table* master = link.master();
  if (!master || !master->isActive() || master->m_impl->editing()) return {};
  const Impl& m = *master->m_impl;
  QVector<int> columns;
  for (const QString& name : link.fields().mid(0, link.count())) {
    const int index = m.findColumn(name);
    if (index < 0) return {};  // a lookup field: read through the master's record only
    columns << index;
  }
  QList<QVariantList> keys;
  for (const Row& row : m.cache.rowsAhead(false).mid(0, most)) {
    keys << link.keyOf(
        [&](int i) {
          const StoredColumn& c = m.schema.columns[columns[i]];
          return fieldcodec::toValue({m.tableName, c.name, c.type, c.size, row.rowId},
                                     row.values[columns[i]]);
        },
        schema, tableName, order);
  }
  return keys;
}

// Reads the details of several master rows with one statement during a read pass: the current key
// first, then those of the master rows to come. Null means the batch cannot serve this key, and
// `startAtEnd` then reads the view itself.
const QVector<Row>* Table::Impl::batchedDetailRows() {
  if (!readPassBegun || !link.active() || !linkedOnWholeNumbers()) return nullptr;
  const QVariantList& key = link.values();
  // An empty key shows no rows, which the view's own statement finds at once.
  for (const QVariant& v : key)
    if (v.metaType() != QMetaType::fromType<qlonglong>()) return nullptr;
  const SqlCondition filter = activeFilter();
  // Rows kept under another filter would be the wrong ones for this view.
  if (!detailBatch.readWith(filter)) detailBatch.clear();
  if (const QVector<Row>* rows = detailBatch.rowsOf(key)) return rows;
  QList<QVariantList> keys{key};
  keys << masterKeysAhead(DetailBatch::kMasterRows - 1);
  // Keys to the batch's size, so that one statement serves every read: an empty one matches
  // nothing.
  while (keys.size() < DetailBatch::kMasterRows) keys << QVariantList(link.count());
  QVector<int> linkColumns;
  for (int i = 0; i < link.count(); ++i) linkColumns << order[i].field;
  detailBatch.keep(keys, reader.rowsWhere(statements().views(keys, filter), DetailBatch::kMostRows),
                   linkColumns, filter);
  return detailBatch.rowsOf(key);
}

const QVector<Row>* Table::Impl::wholeViewRead() {
  static const QVector<Row> kNoRows;
  // A view counted empty is read whole too: a filter that matches nothing, a subscriber
  // without invoices.
  auto whole = [this]() -> const QVector<Row>* {
    if (hasRow) return cache.wholeView(current.rowId);
    return cache.count() == 0 ? &kNoRows : nullptr;
  };
  // Asked twice on purpose: the first call avoids a version check when the view is not held whole,
  // and the check may then empty the cache, so the earlier pointer must not be returned.
  if (!whole()) return nullptr;
  checkVersion();
  return whole();
}

// Inside a group whose schema is unchanged, the row can be made from the values just bound,
// sparing a query. In other cases, or if the record cannot supply it, the row is read back.
std::optional<Row> Table::Impl::insertedRow(qint64 rowId) {
  if (grouping && db->inTransaction() && schemaAsRead)
    if (std::optional<Row> row = record.rowAsBound(schema, rowId)) return row;
  return reader.rowById(rowId);
}

// Lookup values are worked out once here and served from `currentLookups` while browsing. The end
// flags and the record number are left to the caller.
void Table::Impl::setCurrent(const Row& row) {
  cache.currentReplaced();
  current = row;
  hasRow = true;
  currentLookups = lookups.values(row.values, schema, tableName);
}

bool Table::Impl::moveToMatch(const std::optional<Row>& match) {
  if (!match) return false;
  // Finding the current row again keeps its known position (a write since resets it anyway).
  if (!hasRow || match->rowId != current.rowId) cache.setRecNo(-1);
  setCurrent(*match);
  atBof = atEof = false;
  recordMoved();
  return true;
}

void Table::Impl::setNoRow() {
  hasRow = false;
  atEof = atBof = true;
  current = Row();
  currentLookups.clear();
  cache.setRecNo(-1);
}

const QVector<QVariant>& Table::Impl::recordValues() const {
  return editing() ? record.values() : current.values;
}

QVariant Table::Impl::storedValue(int index) const {
  const FieldSpec s = spec(index);
  if (isLookup(index)) {
    const int i = index - columnCount();
    // While editing, lookups follow the values in the record, so they change as soon as the field
    // they depend on is written.
    if (editing()) return lookupValue(i, record.values());
    return hasRow ? currentLookups.value(i) : QVariant();
  }
  if (!editing() && !hasRow) return {};
  return recordValues()[index];
}

QVariant Table::Impl::lookupValue(int i, const QVector<QVariant>& values) const {
  return lookups.value(i, values, schema, tableName);
}

// Field setters call this before `write`, which indexes `schema.columns` directly and so must not
// be given a lookup's index.
FieldSpec Table::Impl::writableSpec(int index) const {
  const FieldSpec s = spec(index);
  if (isLookup(index))
    fail(QStringLiteral("El campo %1 de la tabla %2 es de solo lectura: se toma de otra tabla.")
             .arg(s.name, tableName),
         s.name);
  return s;
}

void Table::Impl::write(int index, const QVariant& stored) {
  // Half of a UTF-16 pair has no UTF-8 form: stored, it would be bytes no reader takes for text.
  if (stored.typeId() == QMetaType::QString && !QStringView(stored.toString()).isValidUtf16()) {
    const QString& name = schema.columns[index].name;
    fail(QStringLiteral("El texto del campo %1 de la tabla %2 tiene un carácter incompleto y no "
                        "se puede guardar.")
             .arg(name, tableName),
         name);
  }
  // Writing while browsing opens the record first, or starts a new one if the view is empty. It
  // must precede `record.set`, because starting the record replaces its values.
  if (state == TableState::Browse) q->edit();
  record.set(index, stored);
  // A copy rather than a reference, since a slot may cause a reconnection that replaces the schema
  // before the name is used again.
  const QString name = schema.columns[index].name;
  emit q->fieldChanged(name);
  notifySources(name);
}

void Table::Impl::leaveRecord() {
  if (!editing()) return;
  // Listeners may still write to the record here, so whether it was modified is asked afterwards.
  // If `post` throws, the exception stops the move that called this.
  notifyListeners([](RecordListener& l) { l.leavingRecord(); });
  if (record.isModified())
    q->post();
  else
    dropRecord();
}

void Table::Impl::dropRecord() {
  if (!editing()) return;
  record.clear();
  setState(TableState::Browse);
  recordMoved();
}

void Table::Impl::masterChanged() {
  if (state == TableState::Inactive || link.count() == 0) return;
  reconnectIfLost();
  auto [active, values] = link.masterKey(schema, tableName, order);
  // Moving or changing the master without altering the linked key keeps the detail's position and
  // its pending record.
  if (active == link.active() && values == link.values()) return;
  // The pending detail is settled while the link still has the old key.
  leaveRecord();
  link.setKey(active, std::move(values));
  markViewValuesChanged();
  reload();
}

void Table::Impl::connectMaster() {
  link.connect(q, [this] { masterChanged(); });
}

void Table::Impl::resolveOrder() {
  CursorOrder resolved = ::resolveOrder(schema, tableName, indexName, indexFieldNames);
  order = std::move(resolved.columns);
  orderUnique = resolved.unique;
  markViewChanged();
}

void Table::Impl::resolveLink() {
  link.resolve(schema, tableName, order);
  if (link.count() > 0) markViewChanged();
}

SqlCondition Table::Impl::resolveFilter(const QList<FilterTerm>& terms, const QString& text) const {
  return ::filterCondition(
      terms, text, tableName, [this](const QString& name) -> std::optional<FilterColumn> {
        const int index = findColumn(name);
        if (index < 0) return std::nullopt;
        const StoredColumn& c = schema.columns[index];
        // A filter compares an autoincrement column as a plain integer.
        const FieldType type = c.type == FieldType::AutoInc ? FieldType::Integer : c.type;
        return FilterColumn{sql->quote(c.name), c.name, type, c.size};
      });
}

void Table::Impl::reload() {
  reconnectIfLost();
  invalidate();
  startAtEnd(false);
  const Notice notice(*this);
  rowsReread();
  recordMoved();
}

// Prefers the same row, then the next, then the previous. With keys 10, 20, 30 and the cursor on
// 20, a deleted 20 leads to 30; with the cursor on 30, a deleted 30 leads back to 20.
void Table::Impl::rereadCurrent() {
  if (!hasRow) {
    startAtEnd(false);
    return;
  }
  const Key key = keyOf(current);
  QVector<Row> rows = reader.rowsFrom(key, false, true, 0, 1);
  if (rows.isEmpty()) rows = reader.rowsFrom(key, true, false, 0, 1);
  if (rows.isEmpty()) {
    setNoRow();
  } else {
    setCurrent(rows.first());
    atBof = atEof = false;
  }
}

void Table::Impl::toEnd(bool backward) {
  requireConnected();
  leaveRecord();
  checkVersion();
  startAtEnd(backward);
  recordMoved();
}

void Table::Impl::startAtEnd(bool backward) {
  const QVector<Row>* batched = backward ? nullptr : batchedDetailRows();
  QVector<Row> rows =
      batched ? *batched : reader.rowsFromEnd(backward, 0, RowCache::kFirstReadAhead);
  if (rows.isEmpty()) {
    setNoRow();
    cache.setCount(0);
    return;
  }
  // Fewer rows than asked for means that the view ended there; a batch holds all the rows of its
  // key.
  const bool toTheEnd = batched || rows.size() < RowCache::kFirstReadAhead;
  setCurrent(rows.first());
  atBof = !backward;
  atEof = false;
  cache.startedAtEnd(std::move(rows), backward, toTheEnd);
}

void Table::Impl::step(bool backward) {
  requireConnected();
  leaveRecord();
  if (!hasRow) return;
  checkVersion();
  // Set only when a step finds no further row; the current row then stays where it is and no move
  // is announced.
  bool& pastEnd = backward ? atBof : atEof;
  (backward ? atEof : atBof) = false;
  RowCache::Walk walk;
  if (std::optional<RowCache::Walk> kept = cache.takeAhead(backward)) {
    walk = std::move(*kept);
  } else {
    // The walk goes on where its rows ran out; anything else starts a new one.
    const int size = cache.nextReadAhead(backward);
    walk.rows = reader.rowsFrom(keyOf(current), backward, false, 0, size);
    walk.toTheEnd = walk.rows.size() < size;
  }
  if (walk.next >= walk.rows.size()) {
    pastEnd = true;
    cache.walkEnded();
    return;
  }
  setCurrent(walk.rows[walk.next++]);
  cache.stepped(std::move(walk), backward);
  pastEnd = false;
  recordMoved();
}

// The record is settled under the old order, before the columns and the link that depend on it are
// resolved anew.
void Table::Impl::reorder() {
  if (state == TableState::Inactive) return;
  leaveRecord();
  resolveOrder();
  resolveLink();
  reload();
}

std::unique_ptr<EngineConnection> Table::Impl::connect() {
  const Impl* first = transactionsWith ? transactionsWith->m_impl.get() : nullptr;
  // The engine tells whether the two reach one database (another context's engine may).
  if (first && first->db && !first->db->lost())
    return engine->connectBeside(*first->db, fileName, tableName, context);
  return engine->connect(fileName, tableName, context);
}

// The reader is detached before the connection it uses is destroyed. The state is assigned
// directly, so no `stateChanged` is emitted from here.
void Table::Impl::closeConnection() {
  link.disconnect();
  reader.attach(nullptr);
  lookupMatches.clear();
  db.reset();
  readPassBegun = false;  // closing the connection ended its transaction
  writeTexts.clear();
  sql = nullptr;
  engine.reset();
  endGroup();
  state = TableState::Inactive;
  setNoRow();
  record.clear();
  markViewChanged();
  seenVersion = -1;
}

QVector<Row> Table::Impl::rowsAtPosition(int from, int count, int total) {
  const QVector<Row> rows = reader.rowsAtPosition(from, count, total, cache.anchors());
  // Remembers the first and last rows and those at multiples of 32 as known positions for later
  // reads. For 40 rows from position 30, these are 30, 32, 64 and 69.
  for (int i = 0; i < rows.size(); ++i)
    if (i == 0 || i == rows.size() - 1 || (from + i) % 32 == 0) remember(from + i, rows[i]);
  return rows;
}
