/*
 * Configures the two engine contexts with a pair of connection strings, then asks engineFor which
 * engine each one got. The cases share one test body, so each configuration has to displace the
 * one the case before it left behind.
 */
#include <gtest/gtest.h>

#include "data/engine.h"
#include "data/engine_servers.h"
#include "data/postgres_engine.h"
#include "data/sqlite_engine.h"
#include "support/rules_test.h"

// Each engine context on the server its connection string names, or in datos/ without one.

namespace {

constexpr char kAccessLog[] = "AccesosZUL";

class EngineServersTest : public RulesTest {
 protected:
  // The host of the context's server, or "datos" for its files.
  static QString placeOf(const QString& context) {
    // The registry hands out the Engine interface, so the concrete class tells files from a
    // server. An engine of neither class gives an empty string, which matches no expected place
    // and fails the case.
    const std::shared_ptr<Engine> engine = engineFor(context);
    if (dynamic_cast<SqliteEngine*>(engine.get())) return QStringLiteral("datos");
    if (auto* server = dynamic_cast<PostgresEngine*>(engine.get())) return server->host();
    return {};
  }
};

struct ServersCase {
  const char* name;
  const char* tablesServer;
  const char* accessLogServer;
  // Expected places as placeOf words them; a string that names a service instead of a host reads
  // as "del servicio" and its name.
  const char* tables;
  const char* accessLog;
};

TEST_F(EngineServersTest, EachContextTakesItsServerOrItsFiles) {
  for (const ServersCase& c : {
           ServersCase{"no servers", "", "", "datos", "datos"},
           ServersCase{"both on one host", "host=caja.lan dbname=zul",
                       "host=caja.lan dbname=zul options='-c search_path=zul_accesos'", "caja.lan",
                       "caja.lan"},
           ServersCase{"the desk's tables only", "host=db1", "", "db1", "datos"},
           ServersCase{"the access log only", "", "service=puertas", "datos",
                       "del servicio puertas"},
           ServersCase{"blanks only", "", " ", "datos", "datos"},
       }) {
    SCOPED_TRACE(c.name);
    configureEngineContexts({{QString(), QString::fromLatin1(c.tablesServer)},
                             {QLatin1String(kAccessLog), QString::fromLatin1(c.accessLogServer)}});
    EXPECT_EQ(placeOf({}), QString::fromLatin1(c.tables));
    EXPECT_EQ(placeOf(QLatin1String(kAccessLog)), QString::fromLatin1(c.accessLog));
  }
}

}  // namespace
