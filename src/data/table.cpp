/*
 * Passes the public cursor operations to Impl, which holds the state, and fixes the order of their
 * steps: the record in edit is settled first, then settings change, then the view is read again.
 * While the table is closed, order, link, filter and lookup fields are only kept; open() resolves
 * them against the schema it has just read. Creation, by contrast, needs the table closed and goes
 * straight to the engine.
 */
#include "data/table.h"

#include "data/table_impl.h"

// --- Table -----------------------------------------------------------------------------------

Table::Table(const QString& fileName, QObject* parent)
    : QObject(parent), m_impl(std::make_unique<Impl>(this, fileName)) {}

Table::~Table() { m_impl->closeConnection(); }

QString Table::fileName() const { return m_impl->fileName; }
QString Table::tableName() const { return m_impl->tableName; }

// Index name and index field names exclude each other: setting one clears the other, so the last
// call decides the order.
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
  // The pending record is settled under the old master; if that throws, the link stays as it was.
  if (isActive()) d.leaveRecord();
  d.link.set(master, masterFields);
  if (isActive()) {
    d.resolveLink();
    d.connectMaster();
    d.reload();
  }
}

void Table::shareTransactionsWith(Table* first) { m_impl->transactionsWith = first; }

bool Table::sharesTransactionsWith(const Table& other) const {
  const Impl& d = *m_impl;
  const Impl& o = *other.m_impl;
  // Both tables need a connection, so a closed table shares with none, not even with itself.
  return d.db && o.db && (&d == &o || d.db->sharesTransactionWith(*o.db));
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
  // Parsing comes before any change, so a text that cannot be parsed leaves the previous filter in
  // place, open or closed.
  const QList<FilterTerm> terms = parseFilter(filterText, d.tableName);
  if (!isActive()) {
    d.filterText = filterText;
    d.filterTerms = terms;
    return;
  }
  // Resolved into a local first: a term that does not fit the schema throws while the old filter
  // and the pending record are still untouched.
  Impl::ResolvedFilter resolved = d.resolveFilter(terms, filterText);
  if (d.filtered) d.leaveRecord();
  d.filterText = filterText;
  d.filterTerms = terms;
  d.applyFilter(std::move(resolved));
  d.markViewValuesChanged();
  // With filtering off the new filter is stored and resolved, but the rows stay as they are until
  // setFiltered(true).
  if (d.filtered) d.reload();
}

QString Table::filter() const { return m_impl->filterText; }

void Table::setFiltered(bool filtered) {
  Impl& d = *m_impl;
  // Setting the same value again neither posts a pending record nor moves the cursor.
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

void Table::createMissingIndexes() {
  if (isActive())
    m_impl->fail(QStringLiteral("La tabla %1 está abierta: no se le pueden añadir índices.")
                     .arg(tableName()));
  const std::shared_ptr<Engine> engine = engineFor(m_impl->context);
  // A connection for this call alone, since the table is closed; it ends with the function, also
  // when a statement throws before the commit.
  const std::unique_ptr<EngineConnection> db =
      engine->connect(m_impl->fileName, m_impl->tableName, m_impl->context);
  const QStringList statements = engine->dialect().createMissingIndexes(
      db->readSchema().table, m_impl->fieldDefs, m_impl->indexDefs);
  db->begin();
  for (const QString& sql : statements) db->execute(sql);
  db->commit();
}

void Table::open() {
  Impl& d = *m_impl;
  if (isActive()) return;
  // The hook runs while the table is still inactive, so it may call createTable() or
  // createMissingIndexes(), which refuse an open table.
  if (onBeforeOpen) onBeforeOpen(*this);
  try {
    d.engine = engineFor(d.context);
    d.sql = &d.engine->dialect();
    d.db = d.connect();
    d.reader.attach(d.db.get());
    d.schema = d.db->readSchema();
    // Resolved before the table counts as open, so that a failure leaves it closed.
    d.state = TableState::Browse;
    d.resolveOrder();
    d.resolveLink();
    d.resolveFilterAnew();
    d.markViewChanged();
    d.lookups.resolve(d.schema, d.tableName);
    d.record.clear();
    // Noted before reload() reads the rows, so that a commit by another connection in between does
    // not pass for one already seen.
    d.seenVersion = d.db->dataVersion();
  } catch (...) {
    d.closeConnection();
    throw;
  }
  // Past the try block: a throw from here on is not answered by closing the connection.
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

bool Table::isEditing() const { return m_impl->editing(); }

void Table::first() { m_impl->toEnd(false); }

void Table::next() { m_impl->step(false); }

void Table::prior() { m_impl->step(true); }

void Table::last() { m_impl->toEnd(true); }

// A closed table is at both ends, so a loop that runs until eof() stops at once.
bool Table::eof() const { return !isActive() || m_impl->atEof; }
bool Table::bof() const { return !isActive() || m_impl->atBof; }

void Table::refresh() {
  Impl& d = *m_impl;
  d.requireConnected();
  d.leaveRecord();
  d.invalidate();
  // Without a current row there is nothing to read again in place, so the whole view is reloaded.
  if (!d.hasRow) {
    d.reload();
    return;
  }
  d.rereadCurrent();
  const Impl::Notice notice(d);
  d.rowsReread();
  d.recordMoved();
}

// Sends no BEGIN itself, which is why commit() asks the connection whether a transaction is
// running.
void Table::startTransaction() {
  Impl& d = *m_impl;
  d.requireActive();
  d.endGroup();
  d.grouping = true;
}

void Table::commit() {
  Impl& d = *m_impl;
  d.requireConnected();
  if (!d.grouping)
    d.fail(
        QStringLiteral("La tabla %1 no tiene cambios agrupados que confirmar.").arg(d.tableName));
  // A commit that fails keeps the group, so that it can be committed again or dropped.
  if (d.db->inTransaction()) d.db->commit();
  d.endGroup();
}

void Table::rollback() {
  Impl& d = *m_impl;
  d.requireActive();
  if (!d.grouping)
    d.fail(QStringLiteral("La tabla %1 no tiene cambios agrupados que deshacer.").arg(d.tableName));
  // Cancelled before refresh(), whose leaveRecord() would otherwise find a changed record and post
  // it after the group had ended.
  if (d.editing()) cancel();
  d.endGroup();
  d.db->rollback();
  refresh();
}

bool Table::inTransaction() const { return m_impl->grouping; }

// A group that has not begun has lost nothing and counts as held; once begun, the connection must
// still be in its transaction. A recorded drop outweighs both, even if a new transaction is
// running.
bool Table::groupHeld() const {
  const Impl& d = *m_impl;
  return !d.groupDropped && (!d.groupBegun || (d.db && d.db->inTransaction()));
}

// Null and repeated listeners are ignored, so one removal is enough. The table keeps bare
// pointers: a listener must remove itself before it is destroyed.
void Table::addRecordListener(RecordListener* listener) {
  if (listener && !m_impl->listeners.contains(listener)) m_impl->listeners.append(listener);
}

void Table::removeRecordListener(RecordListener* listener) {
  m_impl->listeners.removeAll(listener);
}
