/*
 * Reads one setting from ZUL.INI on each call; text such as "1x" fails the number conversion and
 * counts as off.
 */
#include "statistics/module_key.h"

#include "platform/profile.h"
#include "shell/zul_ini.h"

bool statisticsModuleOn() {
  const auto value =
      IniProfile::fromFile(ZulIni().path()).value("ZUL_g", "ModuloEstadisticas");
  bool whole = false;
  return value && value->trimmed().toInt(&whole) == 1 && whole;
}
