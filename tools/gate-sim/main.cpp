// gate-sim: the gate side of an installation, for tests that share the access log and for a
// desk without gates. A separate process on the installation's access log (datos/accesos.db, or
// the server that the installation's ZUL.INI names in ServidorAccesos) that
//   - lets out every vehicle the desk has marked free to leave (PuedeSalir true) and that has
//     not left yet: it records fechaS and horaS, the moment it saw it;
//   - enters new vehicles at the rate chosen, each with its ticket (idCard = id × 2 + 1), as an
//     entry terminal that issues tickets does.
// Every movement is one line on standard output: "entrada ID IDCARD", or "salida ID DATE TIME"
// with the exit as stored (2025-03-14 18:05:00.000).
//
//   gate-sim [--dir INSTALLATION] [--rate N] [--seconds S] [--check-ms MS]
//     --rate N       vehicles entered per second (default 0: none, exits only)
//     --seconds S    stop after S seconds (default: until SIGINT or SIGTERM)
//     --check-ms MS  how often exits are looked for (default 100)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/zul_ini.h"
#include "data/table.h"
#include "tickets/accesslog.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
constexpr int kExitsPerLook = 20;

void requestStop(int) { g_stop = 1; }

struct Options {
  QString dir = QStringLiteral(".");
  double rate = 0;
  double seconds = -1;
  int checkMs = 100;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--dir")
      options.dir = QString::fromLocal8Bit(value);
    else if (name == "--rate")
      options.rate = std::atof(value);
    else if (name == "--seconds")
      options.seconds = std::atof(value);
    else if (name == "--check-ms")
      options.checkMs = std::atoi(value);
    else
      return false;
  }
  return argc % 2 == 1 && options.rate >= 0 && options.checkMs > 0;
}

// Records the exits of vehicles free to leave that have not left, up to `most` of them, so that
// a stream of exits does not hold up the entries.
void letOut(Table& log, int most) {
  const QDateTime now = QDateTime::currentDateTime();
  for (int i = 0; i < most && log.locate(accesos::kFechaS, QVariant()); ++i) {
    const int id = log.fieldByName(accesos::kId).asInteger();
    log.edit();
    log.fieldByName(accesos::kFechaS).setAsDateTime(dateToDateTime(now.date()));
    log.fieldByName(accesos::kHoraS).setAsDateTime(timeToDateTime(now.time()));
    log.post();
    std::printf("salida %d %s\n", id,
                qPrintable(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))));
  }
}

// The index zul-accesos makes for this search, where the log has it.
void openInExitOrder(Table& log) {
  log.setIndexName(QStringLiteral("iSalida"));
  try {
    log.open();
  } catch (const EngineError&) {
    log.setIndexName(QString());
    log.open();
  }
}

void enter(Table& log) {
  const QDateTime now = QDateTime::currentDateTime();
  const AccessRecord record = issueAccessRecord(log, now.date(), now.time());
  std::printf("entrada %d %d\n", record.id, record.idCard);
}

// Enters and lets out vehicles until stopped; 0, or 2 after a failure of the table layer.
int runGate(const Options& options) {
  // Two cursors on the log, as two gate programs would have: the exits see only the vehicles
  // free to leave.
  Table exits{QString::fromLatin1(kAccessLogFile)};
  Table entries{QString::fromLatin1(kAccessLogFile)};
  exits.setEngineContext(QString::fromLatin1(kAccessLogContext));
  entries.setEngineContext(QString::fromLatin1(kAccessLogContext));
  try {
    exits.setFilter(QStringLiteral("[%1]=true").arg(QLatin1String(accesos::kPuedeSalir)));
    exits.setFiltered(true);
    openInExitOrder(exits);
    entries.open();
    QElapsedTimer clock;
    clock.start();
    qint64 entered = 0;
    while (!g_stop && (options.seconds < 0 || clock.elapsed() < options.seconds * 1000)) {
      exits.refresh();
      letOut(exits, kExitsPerLook);
      const auto due = static_cast<qint64>(options.rate * double(clock.elapsed()) / 1000.0);
      for (; entered < due && !g_stop; ++entered) enter(entries);
      QThread::msleep(static_cast<unsigned long>(
          options.rate > 0 ? qMin<double>(options.checkMs, 1000.0 / options.rate / 2 + 1)
                           : options.checkMs));
    }
  } catch (const EngineError& error) {
    std::fprintf(stderr, "gate-sim: %s\n", error.what());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  if (!parse(argc, argv, options)) {
    std::fputs("uso: gate-sim [--dir INSTALACION] [--rate N] [--seconds S] [--check-ms MS]\n",
               stderr);
    return 1;
  }
  if (!QDir::setCurrent(options.dir)) {
    std::fprintf(stderr, "gate-sim: no se puede usar la carpeta %s\n", qPrintable(options.dir));
    return 2;
  }
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const ZulIni ini(QDir::current().filePath(QLatin1String(ZulIni::kFileName)));
  configureInstallationEngines(ini);
  return runGate(options);
}
