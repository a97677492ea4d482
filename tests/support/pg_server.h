#pragma once

// The tests' throw-away PostgreSQL server: ctest starts it before the tests declared POSTGRES
// (tests/CMakeLists.txt, scripts/pg-cluster) and passes its socket folder and database in the
// environment. A test run by hand without it skips its PostgreSQL cases:
//
//   void SetUp() override {
//     RulesTest::SetUp();
//     m_server = pgTestServer();
//     if (!m_server) GTEST_SKIP() << kNoPgTestServer;
//     m_schemas = m_server->freshSchemas();  // this test's own empty tables
//     writeZulIni(m_server->zulIniSection(m_schemas));
//   }

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <optional>

// The installation's roles as docs/postgresql/roles.sql makes them; the test server's socket
// trusts them, so no password is involved.
inline constexpr char kPgDeskRole[] = "zul_caja";
inline constexpr char kPgGateRole[] = "zul_puerta";

// An installation's two schemas: the desk's tables, and the access log the gate role reaches.
struct PgSchemas {
  QString desk;
  QString accessLog;
};

struct PgTestServer {
  QString host;  // the folder of the server's Unix socket
  QString database;

  // A libpq connection string for the role; with a schema, the tables are looked for and made
  // there. Never holds a password.
  QString connection(const QString& role, const QString& schema = QString()) const;
  // The ZUL.INI lines that put both engine contexts of an installation on this server, as
  // docs/postgresql.md describes them.
  QByteArray zulIniSection(const PgSchemas& schemas) const;
  // Runs statements as the role, in the schema, on a connection of its own; the server's
  // messages of those that failed, one a line (empty when all ran).
  QString run(const QString& role, const QString& schema, const QStringList& statements) const;
  // A new pair of empty schemas with the installation's grants, unique to this process and
  // call, so that tests running side by side never see each other's tables.
  PgSchemas freshSchemas() const;
};

inline constexpr char kNoPgTestServer[] = "no test PostgreSQL server (run the test through ctest)";

// The server ctest started, or nothing when the environment names none.
std::optional<PgTestServer> pgTestServer();
