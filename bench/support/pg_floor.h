#pragma once

// The PostgreSQL floors of the benchmarks: hand-written statements through libpq on the same
// server the table layer's cases use, in the same run. A failure stops the benchmark with the
// server's message.
#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// A result that is cleared when it goes; ok() unless the server refused the statement.
class PgResult final {
 public:
  explicit PgResult(PGresult* result) : m_result(result) {}
  ~PgResult() { PQclear(m_result); }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PgResult(PgResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }

  int rows() const { return PQntuples(m_result); }
  const char* value(int row, int column) const { return PQgetvalue(m_result, row, column); }
  bool isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

 private:
  PGresult* m_result;
};

// A plain connection as a careful hand-written program would keep it: each statement prepared
// once on the server and run with text parameters, one round trip a run.
class PgRawConnection final {
 public:
  explicit PgRawConnection(const std::string& conninfo) : m_db(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(m_db) != CONNECTION_OK) fail("connect", nullptr);
  }
  ~PgRawConnection() { PQfinish(m_db); }
  PgRawConnection(const PgRawConnection&) = delete;
  PgRawConnection& operator=(const PgRawConnection&) = delete;

  // A statement without parameters (transaction control, the floor's own schema).
  void exec(const char* sql) { checked(PQexec(m_db, sql), sql); }
  PgResult run(const char* sql, const std::vector<std::string>& values = {}) {
    const std::string& name = prepared(sql, static_cast<int>(values.size()));
    std::vector<const char*> texts;
    for (const std::string& value : values) texts.push_back(value.c_str());
    return checked(PQexecPrepared(m_db, name.c_str(), static_cast<int>(texts.size()), texts.data(),
                                  nullptr, nullptr, 0),
                   sql);
  }

 private:
  const std::string& prepared(const char* sql, int parameters) {
    auto found = m_names.find(sql);
    if (found != m_names.end()) return found->second;
    const std::string name = "s" + std::to_string(m_names.size());
    checked(PQprepare(m_db, name.c_str(), sql, parameters, nullptr), sql);
    return m_names.emplace(sql, name).first->second;
  }
  PgResult checked(PGresult* result, const char* what) {
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(what, result);
    return PgResult(result);
  }
  [[noreturn]] void fail(const char* what, PGresult* result) {
    const std::string message = std::string(what) + ": " + PQerrorMessage(m_db);
    PQclear(result);
    throw std::runtime_error(message);
  }

  PGconn* m_db;
  std::map<std::string, std::string> m_names;
};

// A throw-away server for one benchmark run (scripts/pg-cluster in a fresh short folder),
// stopped and removed when it goes. conninfo() is the desk role's connection.
class ScopedPgCluster final {
 public:
  ScopedPgCluster() {
    char folder[] = "/tmp/zul-bench-pg-XXXXXX";
    if (!mkdtemp(folder)) throw std::runtime_error("mkdtemp");
    m_dir = folder;
    if (std::system((script() + " start " + m_dir + " >&2").c_str()) != 0)
      throw std::runtime_error("pg-cluster start " + m_dir);
  }
  ~ScopedPgCluster() { std::system((script() + " stop " + m_dir).c_str()); }
  ScopedPgCluster(const ScopedPgCluster&) = delete;
  ScopedPgCluster& operator=(const ScopedPgCluster&) = delete;

  std::string host() const { return m_dir; }
  std::string conninfo() const { return "host=" + m_dir + " dbname=zul user=zul_caja"; }

 private:
  static std::string script() { return ZUL_PG_CLUSTER; }
  std::string m_dir;
};
