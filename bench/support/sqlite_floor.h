#pragma once

// The raw SQLite calls of the benchmarks' floors: a failure stops the benchmark with its message.
#include <sqlite3.h>

#include <map>
#include <stdexcept>
#include <string>

inline void check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

inline sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  check(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), db, sql);
  return statement;
}

// A plain connection with the settings a careful hand-written program would use: a busy timeout,
// no locking of the connection (one thread uses it, as the table layer's own connections), and
// each statement prepared once and reset for every use.
class RawConnection final {
 public:
  explicit RawConnection(const std::string& path) {
    check(
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
        m_db, "open");
    sqlite3_busy_timeout(m_db, 8000);
  }
  ~RawConnection() {
    for (auto& [sql, statement] : m_statements) sqlite3_finalize(statement);
    sqlite3_close(m_db);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  void exec(const char* sql) {
    check(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), m_db, sql);
  }
  sqlite3_stmt* statement(const char* sql) {
    sqlite3_stmt*& statement = m_statements[sql];
    if (!statement) statement = prepare(m_db, sql);
    sqlite3_reset(statement);
    return statement;
  }
  bool step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    check(rc, m_db, "step");
    return rc == SQLITE_ROW;
  }
  sqlite3* db() const { return m_db; }

 private:
  sqlite3* m_db = nullptr;
  std::map<std::string, sqlite3_stmt*> m_statements;
};
