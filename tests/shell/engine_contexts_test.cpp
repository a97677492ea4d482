#include <gtest/gtest.h>

#include "config/zul_ini.h"
#include "data/engine.h"
#include "data/engine_servers.h"
#include "shell/zulg_menu.h"
#include "support/desk_test.h"

// The desk's windows on the server ZUL.INI names.

namespace {

using EngineContextsTest = DeskTest;

// The rate editor on a server that cannot be reached: the error box names the host, the window
// never opens and the menu stays.
TEST_F(EngineContextsTest, AWindowWhoseServerCannotBeReachedDoesNotOpen) {
  writeZulIni("[ZUL_c]\r\nServidorDatos=host=/nonexistent/servidor dbname=zul user=zul_caja\r\n");
  configureEngineContexts({{QString(), ZulIni().tablesServer()}});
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
