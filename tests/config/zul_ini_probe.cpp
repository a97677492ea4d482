// Prints PuertoEscritor of the ZUL.INI beside this executable.
#include <cstdio>

#include "config/zul_ini.h"

int main() {
  std::printf("%d\n", ZulIni().writerPort());
  return 0;
}
