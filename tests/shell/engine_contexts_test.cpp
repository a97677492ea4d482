#include <gtest/gtest.h>

#include "data/engine.h"
#include "data/postgres_engine.h"
#include "data/sqlite_engine.h"
#include "shell/engine_contexts.h"
#include "shell/zul_ini.h"
#include "shell/zulg_menu.h"
#include "support/desk_test.h"

// Each engine context on the server its ZUL.INI key names, or in datos/ without it.

namespace {

class EngineContextsTest : public DeskTest {
 protected:
  void TearDown() override {
    registerEngine({}, nullptr);
    registerEngine(QStringLiteral("AccesosZUL"), nullptr);
    DeskTest::TearDown();
  }
  // The host of the context's server, or "datos" for its files.
  static QString placeOf(const QString& context) {
    const std::shared_ptr<Engine> engine = engineFor(context);
    if (dynamic_cast<SqliteEngine*>(engine.get())) return QStringLiteral("datos");
    if (auto* server = dynamic_cast<PostgresEngine*>(engine.get())) return server->host();
    return {};
  }
};

struct ContextsCase {
  const char* name;
  const char* ini;
  const char* tables;
  const char* accessLog;
};

TEST_F(EngineContextsTest, EachContextTakesTheServerOfItsKeyOrItsFiles) {
  for (const ContextsCase& c : {
           ContextsCase{"no keys", "[ZUL_c]\r\nIDsVumoE=1;\r\n", "datos", "datos"},
           ContextsCase{"both on one host",
                        "[ZUL_c]\r\nServidorDatos=host=caja.lan dbname=zul\r\n"
                        "ServidorAccesos=host=caja.lan dbname=zul options='-c "
                        "search_path=zul_accesos'\r\n",
                        "caja.lan", "caja.lan"},
           ContextsCase{"the desk's tables only", "[ZUL_c]\r\nServidorDatos=host=db1\r\n", "db1",
                        "datos"},
           ContextsCase{"the access log only", "[ZUL_c]\r\nServidorAccesos=service=puertas\r\n",
                        "datos", "del servicio puertas"},
           ContextsCase{"empty values", "[ZUL_c]\r\nServidorDatos=\r\nServidorAccesos= \r\n",
                        "datos", "datos"},
       }) {
    SCOPED_TRACE(c.name);
    writeZulIni(c.ini);
    configureEngineContexts(ZulIni());
    EXPECT_EQ(placeOf({}), QString::fromLatin1(c.tables));
    EXPECT_EQ(placeOf(QStringLiteral("AccesosZUL")), QString::fromLatin1(c.accessLog));
  }
}

// The rate editor on a server that cannot be reached: the error box names the host, the window
// never opens and the menu stays.
TEST_F(EngineContextsTest, AWindowWhoseServerCannotBeReachedDoesNotOpen) {
  writeZulIni("[ZUL_c]\r\nServidorDatos=host=/nonexistent/servidor dbname=zul user=zul_caja\r\n");
  configureEngineContexts(ZulIni());
  TMainForm menu;
  menu.show();
  menu.BitBtn6Click();
  ASSERT_EQ(answers().errors().size(), 1);
  EXPECT_TRUE(answers().errors().first().contains(QStringLiteral("/nonexistent/servidor")))
      << answers().errors().first().toStdString();
  EXPECT_FALSE(answers().errors().first().contains(QStringLiteral("dbname")));
  EXPECT_TRUE(menu.isVisible());
}

}  // namespace
