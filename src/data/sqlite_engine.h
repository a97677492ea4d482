#pragma once

#include "data/engine.h"
#include "data/sqlite_dialect.h"

// SQLite over one file per table: the table "abonados" of location "datos/abonados.db" is the
// one table of that file. Existence is a stat, never an open; a new file is built beside its
// final name and moved there only when complete, never over an existing file.
class SqliteEngine final : public Engine {
 public:
  const SqlDialect& dialect() const override;
  bool tableExists(const QString& path, const QString& table) const override;
  void createTable(const QString& path, const QString& table, const QList<FieldDef>& fields,
                   const QList<IndexDef>& indexes) override;
  std::unique_ptr<EngineConnection> connect(const QString& path, const QString& table,
                                            const QString& context) override;
  // Readers of a WAL file do not wait for one another: one a processor, up to eight.
  int readersAtOnce() const override;

 private:
  SqliteDialect m_dialect;
};
