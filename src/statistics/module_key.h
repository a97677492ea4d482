#pragma once

// [ZUL_g] ModuloEstadisticas of ZUL.INI, a whole number: 1 turns the statistics module on; absent
// or any other value, "Estadísticas" shows that the module is not in this version.
bool statisticsModuleOn();
