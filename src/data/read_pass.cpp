/*
 * Begins a read pass on each active table, in list order, and ends them when the object goes.
 */
#include "data/read_pass.h"

#include "data/table_impl.h"

ReadPass::ReadPass(const QList<Table*>& tables) {
  try {
    for (Table* table : tables) {
      if (!table || !table->isActive()) continue;
      table->m_impl->beginReadPass();
      m_tables << table;
    }
  } catch (...) {
    // The destructor does not run for a constructor that throws.
    end();
    throw;
  }
}

ReadPass::~ReadPass() { end(); }

void ReadPass::end() noexcept {
  for (const QPointer<Table>& table : m_tables)
    if (table) table->m_impl->endReadPass();
  m_tables.clear();
}
