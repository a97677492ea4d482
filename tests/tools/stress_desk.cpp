// One cash desk for the stress test: for the seconds given, charges the first vehicle in the
// access log that is not yet free to leave, as the ticket desk does, racing the other desks for
// the same vehicles, and issues a ticket now and then, as a desk does for a lane without an
// entry terminal. One line per outcome on standard output:
//   "entrada ID IDCARD"  this desk issued a ticket
//   "cobro ID"      this desk charged the vehicle
//   "conflicto ID"  the table layer refused this desk's charge (another desk's came first)
//   "ya ID"         on reading the record again it had been charged meanwhile
//
//   stress_desk DIR SECONDS     (DIR: the installation, whose ZUL.INI may name a server)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

#include "config/zul_ini.h"
#include "data/table.h"
#include "tickets/accesslog.h"

namespace {

constexpr qint64 kIssueEveryMs = 400;

// Charges the vehicle under the cursor.
void charge(Table& log) {
  const int id = log.fieldByName(QStringLiteral("id")).asInteger();
  log.edit();  // reads the record again
  if (log.fieldByName(QStringLiteral("PuedeSalir")).asBoolean()) {
    log.cancel();
    std::printf("ya %d\n", id);
    return;
  }
  try {
    markFreeToLeave(log);
    std::printf("cobro %d\n", id);
  } catch (const EngineError&) {
    log.cancel();
    std::printf("conflicto %d\n", id);
  }
}

// Charges for the time given; 0, or 2 after a failure of the table layer.
int runDesk(qint64 milliseconds) {
  Table log{QString::fromLatin1(kAccessLogFile)};
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  try {
    log.open();
    QElapsedTimer clock;
    clock.start();
    qint64 issued = 0;
    while (clock.elapsed() < milliseconds) {
      if (clock.elapsed() / kIssueEveryMs > issued) {
        ++issued;
        const QDateTime now = QDateTime::currentDateTime();
        const AccessRecord record = issueAccessRecord(log, now.date(), now.time());
        std::printf("entrada %d %d\n", record.id, record.idCard);
      }
      log.refresh();
      if (log.locate(QStringLiteral("PuedeSalir"), false))
        charge(log);
      else
        QThread::msleep(5);
    }
  } catch (const EngineError& error) {
    std::fprintf(stderr, "stress_desk: %s\n", error.what());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
    std::fputs("uso: stress_desk CARPETA SEGUNDOS\n", stderr);
    return 1;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const ZulIni ini(QDir::current().filePath(QLatin1String(ZulIni::kFileName)));
  configureInstallationEngines(ini);
  return runDesk(qint64(std::atof(argv[2]) * 1000));
}
