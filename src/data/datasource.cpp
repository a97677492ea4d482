#include "data/datasource.h"

#include "data/table.h"

DataSource::DataSource(Table* table, QObject* parent) : QObject(parent), m_table(table) {
  if (m_table) m_table->attachDataSource(this);
}

DataSource::~DataSource() {
  if (m_table) m_table->detachDataSource(this);
}

Table* DataSource::table() const { return m_table.data(); }

void DataSource::notifyDataChange(const QString& field) {
  if (onDataChange) onDataChange(field);
  emit dataChanged(field);
}

void DataSource::notifyUpdateData() {
  emit updatingData();
  if (onUpdateData) onUpdateData();
}

void DataSource::notifyLeavingRecord() { emit updatingData(); }
