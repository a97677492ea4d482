#pragma once

// DemoInstallationTest: a DeskTest whose datos/ hold the demo installation's samples, with the
// period amounts of a demo ZUL.INI. Link zul_demo_data and zul_config.

#include "config/zul_ini.h"
#include "demodata.h"
#include "platform/clock.h"
#include "support/desk_test.h"

class DemoInstallationTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    writeZulIni(
        "[ZUL_g]\r\nImporteMensual=30,00\r\nImporteBimestral=57,50\r\n"
        "ImporteTrimestral=84,00\r\nImporteAnual=320,00\r\n");
    createDemoData(today(), ZulIni().periodAmounts());
  }
};
