// Editing through the table: field writes, edit, insert, post, cancel and delete.
#include "data/table.h"

#include "data/table_impl.h"

// Every setter takes this route: writableSpec() is evaluated first, as an argument, so a closed
// table, a bad index or a lookup field fails before the value is converted and before write()
// moves the table into edit.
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

void Table::edit() {
  Impl& d = *m_impl;
  d.requireConnected();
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
  // A value written now was typed or computed over what the cursor showed: the save stays bound
  // to those values, so that another desk's change since then is refused, not overwritten.
  const QVector<QVariant> shown = d.current.values;
  const bool changedMeanwhile = fresh->values != shown;
  if (changedMeanwhile) d.setCurrent(*fresh);
  d.record.start(d.current.values, shown);
  d.setState(TableState::Edit);
  if (changedMeanwhile) d.recordMoved();
}

void Table::insert() {
  Impl& d = *m_impl;
  d.requireConnected();
  d.link.requireMasterRow(d.schema, d.tableName, d.order);
  d.leaveRecord();
  d.record.start(QVector<QVariant>(d.columnCount()));
  d.setState(TableState::Insert);
  try {
    if (d.link.count() > 0) {
      const auto [active, values] = d.link.masterKey(d.schema, d.tableName, d.order);
      for (int i = 0; active && i < d.link.count(); ++i)
        d.record.preset(d.order[i].field, values[i]);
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
  d.requireConnected();
  if (!d.editing())
    d.fail(QStringLiteral("La tabla %1 no está en edición ni en inserción: no hay nada que grabar.")
               .arg(d.tableName));
  d.notifyListeners([](RecordListener& l) { l.updateRecordData(); });
  d.record.requirePrimaryKey(d.schema, d.tableName);

  bool reordered = false;
  qint64 rowId = d.current.rowId;
  RecordWrites writes{*d.db, *d.sql, d.schema, [&d] { d.beginWrite(); }, d.writeTexts};
  if (d.state == TableState::Insert) {
    rowId = writes.insert(d.record);
    reordered = true;
  } else if (d.record.anyChanged()) {
    for (int i = 0; i < d.columnCount(); ++i) {
      if (!d.record.isChanged(i)) continue;
      for (const OrderColumn& c : d.order) reordered = reordered || c.field == i;
      for (const FilterTerm& term : d.filterTerms)
        reordered = reordered || d.findColumn(term.field) == i;
    }
    const bool written = writes.update(d.record, d.current.rowId) > 0;
    // Nothing written: the row is gone, or another desk wrote one of these fields since it was
    // read, and its change is kept rather than silently overwritten.
    if (!written && d.reader.rowById(d.current.rowId))
      d.fail(QStringLiteral("Otro puesto ha cambiado este registro de la tabla %1 desde que se "
                            "leyó: no se graba. Cancele y vuelva a editarlo.")
                 .arg(d.tableName));
    if (!written)
      d.fail(QStringLiteral("El registro actual de la tabla %1 ya no existe: otro programa lo ha "
                            "borrado.")
                 .arg(d.tableName));
  }
  // An update that leaves the row where it was in the view keeps what was read of the view (a
  // trigger may write other rows).
  const bool inPlace =
      d.state == TableState::Edit && d.record.anyChanged() && !reordered && !d.schema.hasTriggers;
  if (inPlace)
    d.wroteInPlace();
  else if (d.state == TableState::Insert || d.record.anyChanged())
    d.wrote();
  const std::optional<Row> stored =
      d.state == TableState::Insert ? d.insertedRow(rowId) : d.reader.rowById(rowId);
  if (!stored) {
    d.invalidate();
  } else if (inPlace) {
    d.rewriteCurrent(*stored);
  } else {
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
  try {
    // A new connection reads the record again itself; otherwise it shows what is stored now:
    // after a refused save, the other desk's change.
    d.reconnectIfLost(false);
    if (d.editing() && d.hasRow)
      if (const std::optional<Row> stored = d.reader.rowById(d.current.rowId))
        d.setCurrent(*stored);
  } catch (const EngineError&) {
    d.dropRecord();  // the record is dropped as asked, even while the server is away
    throw;
  }
  d.dropRecord();
}

void Table::deleteRecord() {
  Impl& d = *m_impl;
  d.requireConnected();
  if (d.state == TableState::Insert) {
    d.dropRecord();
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
  RecordWrites{*d.db, *d.sql, d.schema, [&d] { d.beginWrite(); }, d.writeTexts}.remove(
      d.current.rowId);
  const int recNo = d.cache.recNo();
  d.wrote();
  const Key key = d.keyOf(d.current);
  QVector<Row> rows = d.reader.rowsFrom(key, false, false, 0, 1);
  if (!rows.isEmpty()) {
    d.setCurrent(rows.first());
    d.cache.setRecNo(recNo);
  } else if (!(rows = d.reader.rowsFrom(key, true, false, 0, 1)).isEmpty()) {
    d.setCurrent(rows.first());
    d.cache.setRecNo(recNo > 0 ? recNo - 1 : -1);
  } else {
    d.setNoRow();
  }
  if (d.hasRow) d.atBof = d.atEof = false;
  const Impl::Notice notice(d);
  d.rowsReread();
  d.recordMoved();
}
