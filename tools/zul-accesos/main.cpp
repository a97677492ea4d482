// zul-accesos: creates the access log datos/accesos.db of a test installation, where no gate
// side has made one. Never touches a file that exists.
//
//   zul-accesos [--dir INSTALLATION]     (default: the current directory)
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

#include "data/installation.h"
#include "data/engine_error.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const char* dir = ".";
  if (argc == 3 && std::strcmp(argv[1], "--dir") == 0) {
    dir = argv[2];
  } else if (argc != 1) {
    std::fputs("uso: zul-accesos [--dir INSTALACION]\n", stderr);
    return 1;
  }
  if (!QDir().mkpath(QString::fromLocal8Bit(dir)) ||
      !QDir::setCurrent(QString::fromLocal8Bit(dir))) {
    std::fprintf(stderr, "zul-accesos: no se puede usar la carpeta %s\n", dir);
    return 2;
  }
  try {
    if (createAccessLog())
      std::printf("creado %s/datos/accesos.db\n", dir);
    else
      std::printf("%s/datos/accesos.db ya existe: no se toca\n", dir);
  } catch (const EngineError& error) {
    std::fprintf(stderr, "zul-accesos: %s\n", error.what());
    return 2;
  }
  return 0;
}
