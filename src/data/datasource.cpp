/*
 * Relays the record events of one table to an optional hook and to Qt signals, as a listener
 * registered from construction to destruction.
 */
#include "data/datasource.h"

DataSource::DataSource(Table* table, QObject* parent) : QObject(parent), m_table(table) {
  if (m_table) m_table->addRecordListener(this);
}

DataSource::~DataSource() {
  // The QPointer is null when the table was destroyed first.
  if (m_table) m_table->removeRecordListener(this);
}

Table* DataSource::table() const { return m_table.data(); }

void DataSource::recordDataChanged(const QString& field) {
  if (onDataChange) onDataChange(field);
  emit dataChanged(field);
}

void DataSource::updateRecordData() {
  emit updatingData();
  if (onUpdateData) onUpdateData();
}

void DataSource::leavingRecord() { emit updatingData(); }
