#pragma once

#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <memory>

#include "data/schema.h"
#include "data/statement_rows.h"
#include "data/table.h"
#include "support/rules_test.h"

// Tables in the test's own datos folder, and a plain SQLite view of their files: what the gate
// side and outside tools see. Fixture is RulesTest, or DeskTest for tests of windows.
template <class Fixture>
class TablesFixture : public Fixture {
 protected:
  // A table object on datos/<name>.db that creates the schema's table when the file is missing.
  std::unique_ptr<Table> tableOf(const TableSchema& schema) {
    auto table = std::make_unique<Table>(QStringLiteral("datos/%1.db").arg(schema.name));
    const TableSchema* s = &schema;
    table->onBeforeOpen = [s](Table& t) { applyCreationRule(t, *s); };
    return table;
  }
  std::unique_ptr<Table> openTable(const TableSchema& schema) {
    auto table = tableOf(schema);
    table->open();
    return table;
  }
  // The vehicles of the subscriber current in `subscribers`, open, as the subscriber file has them.
  std::unique_ptr<Table> vehiclesOf(Table& subscribers) {
    auto vehicles = tableOf(vehiculosSchema());
    vehicles->setIndexName(QStringLiteral("iAbonados"));
    vehicles->setMasterSource(&subscribers, QStringLiteral("ida"));
    vehicles->open();
    return vehicles;
  }
};

using TableTest = TablesFixture<RulesTest>;

// A connection of its own on a table file, outside the table layer.
class RawFile final {
 public:
  explicit RawFile(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
      ADD_FAILURE() << "cannot open " << path.toStdString();
    sqlite3_busy_timeout(m_db, 8000);
  }
  ~RawFile() { sqlite3_close(m_db); }
  RawFile(const RawFile&) = delete;
  RawFile& operator=(const RawFile&) = delete;

  void exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
      sqlite3_free(error);
    }
  }
  // Every row of a query, each column as text ("NULL" for an empty one) joined by '|', rows by
  // newlines; a column's storage class is given by typeof() in the query itself.
  QString rows(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << sqlite3_errmsg(m_db);
      return {};
    }
    const QStringList lines = statementRows(statement);
    sqlite3_finalize(statement);
    return lines.join(u'\n');
  }

 private:
  sqlite3* m_db = nullptr;
};
