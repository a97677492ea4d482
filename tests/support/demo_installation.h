#pragma once

// DemoInstallation: a fixture whose datos/ hold the demo installation's samples, with the period
// amounts of a demo ZUL.INI, over RulesTest (DemoTablesTest) or DeskTest for tests of windows
// (DemoInstallationTest). Link zul_demo_data and zul_config.

#include "config/zul_ini.h"
#include "demodata.h"
#include "platform/clock.h"
#include "support/desk_test.h"
#include "support/rules_test.h"

template <class Fixture>
class DemoInstallation : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    this->writeZulIni(
        "[ZUL_g]\r\nImporteMensual=30,00\r\nImporteBimestral=57,50\r\n"
        "ImporteTrimestral=84,00\r\nImporteAnual=320,00\r\n");
    createDemoData(today(), ZulIni().periodAmounts());
  }
};

using DemoTablesTest = DemoInstallation<RulesTest>;
using DemoInstallationTest = DemoInstallation<DeskTest>;
