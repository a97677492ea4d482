// The monthly invoice emission of one installation, run as the desk runs it when the user picks
// month and year and presses the button; the tests kill it at random moments, or cap the size of
// the files it may write, as a full disk would.
//
//   emission_runner DIR MONTH YEAR [MAXBYTES]    DIR holds datos/ and ZUL.INI; prints "ready"
//                                                before the run; no file may grow past MAXBYTES
//
// Exits 0 after the run, 3 when the table layer failed (its message on stderr).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "billing/emission.h"
#include "config/zul_ini.h"
#include "platform/location.h"

namespace {

class InstallationFolder final : public ProgramLocation {
 public:
  explicit InstallationFolder(QString folder) : m_folder(std::move(folder)) {}
  QString executableDirectory() const override { return m_folder; }

 private:
  QString m_folder;
};

// A write past the cap fails as on a full disk, instead of ending the process.
bool capFileSizes(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 1;
  QCoreApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir::setCurrent(folder)) return 2;
  installProgramLocation(std::make_unique<InstallationFolder>(folder));
  const QDate monthStart(std::atoi(argv[3]), std::atoi(argv[2]), 1);
  try {
    MonthlyEmission emission;
    if (argc == 5 && !capFileSizes(std::strtoull(argv[4], nullptr, 10))) return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    emission.run(monthStart, ZulIni().periodAmounts(), [](int) {});
  } catch (const EngineError& e) {
    std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
    return 3;
  }
  return 0;
}
