#pragma once

// The table layer's suite runs once per engine: a test of a fixture below takes the engine as its
// data row (INSTANTIATE_TEST_SUITE_P(Engines, X, testing::ValuesIn(kEngines), engineRowName)).
// The SQLite row keeps the tables in the test's datos folder; the PostgreSQL row puts them in a
// fresh pair of schemas of the tests' throw-away server, and is skipped without one.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <memory>
#include <optional>

#include "data/engine.h"
#include "data/postgres_engine.h"
#include "support/pg_server.h"
#include "table_fixture.h"

enum class TestEngine { Sqlite, Postgres };

inline const TestEngine kEngines[] = {TestEngine::Sqlite, TestEngine::Postgres};

inline std::string engineRowName(const testing::TestParamInfo<TestEngine>& info) {
  return info.param == TestEngine::Sqlite ? "SQLite" : "PostgreSQL";
}

class EngineTableTest : public TableTest {
 protected:
  // Puts the tables of both engine contexts on the engine; false for PostgreSQL without a server.
  bool useEngine(TestEngine engine) {
    m_engine = engine;
    if (engine == TestEngine::Sqlite) return true;
    m_server = pgTestServer();
    if (!m_server) return false;
    startOver();
    return true;
  }
  // Every table gone: an empty datos folder, or new empty schemas.
  void startOver() {
    if (m_engine == TestEngine::Sqlite) {
      QDir datos(pathOf(QStringLiteral("datos")));
      for (const QString& name : datos.entryList(QDir::Files | QDir::Hidden)) datos.remove(name);
      return;
    }
    m_schemas = m_server->freshSchemas();
    m_deskEngine.emplace(QString(), std::make_shared<PostgresEngine>(m_server->connection(
                                        QLatin1String(kPgDeskRole), m_schemas.desk)));
    m_logEngine.emplace(QStringLiteral("AccesosZUL"),
                        std::make_shared<PostgresEngine>(
                            m_server->connection(QLatin1String(kPgDeskRole), m_schemas.accessLog)));
  }

  TestEngine m_engine = TestEngine::Sqlite;
  std::optional<PgTestServer> m_server;
  PgSchemas m_schemas;  // the PostgreSQL row's tables
  std::optional<EngineRegistration> m_deskEngine;
  std::optional<EngineRegistration> m_logEngine;
};

// An EngineTableTest whose data row is the engine alone.
class EngineRowTest : public EngineTableTest, public testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override {
    EngineTableTest::SetUp();
    if (!useEngine(GetParam())) GTEST_SKIP() << kNoPgTestServer;
  }
};

// An EngineTableTest whose data row is an engine and a case of a table of cases.
template <typename Case>
class EngineCaseTest : public EngineTableTest,
                       public testing::WithParamInterface<std::tuple<TestEngine, Case>> {
 protected:
  void SetUp() override {
    EngineTableTest::SetUp();
    if (!useEngine(std::get<0>(this->GetParam()))) GTEST_SKIP() << kNoPgTestServer;
  }
  const Case& testCase() const { return std::get<1>(this->GetParam()); }
};

// Every engine with every case: INSTANTIATE_TEST_SUITE_P(Cases, X, engineCases(kCases),
// engineCaseName<Case>), each case with a name.
template <typename Case, size_t N>
auto engineCases(const Case (&cases)[N]) {
  return testing::Combine(testing::ValuesIn(kEngines), testing::ValuesIn(cases));
}

template <typename Case>
std::string engineCaseName(const testing::TestParamInfo<std::tuple<TestEngine, Case>>& info) {
  return engineRowName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).name;
}

// An invoice by its payment: unpaid, with no payment day, when paidOn is null.
struct PaidInvoice {
  int idc;
  QDate paidOn;
  Money importe;
};

// Appends the invoices through the cursor of TbFacturas.
inline void addPaidInvoices(Table& invoices, const QList<PaidInvoice>& rows) {
  for (const PaidInvoice& row : rows) {
    invoices.append();
    invoices.fieldByName(QStringLiteral("idc")).setAsInteger(row.idc);
    invoices.fieldByName(QStringLiteral("pagado")).setAsBoolean(row.paidOn.isValid());
    if (row.paidOn.isValid())
      invoices.fieldByName(QStringLiteral("fechaP")).setAsDateTime(dateToDateTime(row.paidOn));
    invoices.fieldByName(QStringLiteral("importe")).setAsMoney(row.importe);
    invoices.post();
  }
}
