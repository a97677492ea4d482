// The monthly invoice emission under SIGKILL: rounds of runs of March over the same seeded
// installation, each run killed at a random moment of its course, then one run to its end. After
// each kill every file passes SQLite's integrity check and every subscriber is either as before
// the run or as one uninterrupted run leaves it; after the last run the files hold, row for row,
// what one uninterrupted run of the same installation holds.
//
//   emission_kill_loop KILLS FOLDER    e.g. 60 /tmp/emission-kill-loop (emptied first)
//
// Prints one line per round and a summary; exits 1 when any check failed.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

#include "billing/emission_installation.h"

namespace {

constexpr int kSubscribers = 5000;
constexpr int kKillsPerRound = 6;

struct Round {
  int kills = 0;
  QStringList faults;
};

Round killRound(const QString& folder, int runMs, const QMap<int, QString>& before,
                const QMap<int, QString>& after, const TableRows& uninterrupted) {
  Round round;
  for (int kill = 0; kill < kKillsPerRound; ++kill) {
    const RunnerOutcome outcome =
        runEmission(folder, int(QRandomGenerator::global()->bounded(runMs + 1)));
    if (!outcome.killed) {
      // This run reached its end: it is the round's last.
      if (outcome.exitCode != 0) round.faults << QStringLiteral("fallo: %1").arg(outcome.errors);
      break;
    }
    ++round.kills;
    for (const QString& table : damagedTables(folder))
      round.faults << QStringLiteral("%1 dañada tras la muerte %2").arg(table).arg(kill + 1);
    for (const QString& half :
         halfDoneSubscribers(subscriberStates(tableRows(folder)), before, after))
      round.faults << QStringLiteral("abonado a medias: %1").arg(half);
    // Killed after its last commit, on its way out: the month is done.
    if (runFinished(folder)) break;
  }
  if (round.kills == kKillsPerRound && !runFinished(folder)) {
    const RunnerOutcome last = runEmission(folder);
    if (last.exitCode != 0) round.faults << QStringLiteral("fallo: %1").arg(last.errors);
  }
  const QString differences = tableDifferences(tableRows(folder), uninterrupted);
  if (!differences.isEmpty()) round.faults << differences;
  return round;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("uso: emission_kill_loop MUERTES CARPETA\n", stderr);
    return 2;
  }
  const int wanted = QByteArray(argv[1]).toInt();
  const QString root = QFile::decodeName(argv[2]);
  QDir(root).removeRecursively();
  const QString seed = root + QStringLiteral("/semilla");
  const QString reference = root + QStringLiteral("/referencia");
  const QString killed = root + QStringLiteral("/matada");
  seedInstallation(seed, kSubscribers);
  if (!copyInstallation(seed, reference)) return 2;
  QElapsedTimer clock;
  clock.start();
  if (runEmission(reference).exitCode != 0) return 2;
  const int runMs = int(clock.elapsed());
  const TableRows uninterrupted = tableRows(reference);
  const QMap<int, QString> before = subscriberStates(tableRows(seed));
  const QMap<int, QString> after = subscriberStates(uninterrupted);

  int kills = 0;
  int faultyRounds = 0;
  for (int round = 1; kills < wanted; ++round) {
    if (!copyInstallation(seed, killed)) return 2;
    const Round r = killRound(killed, runMs, before, after, uninterrupted);
    kills += r.kills;
    faultyRounds += r.faults.isEmpty() ? 0 : 1;
    std::printf("%3d: %d muertes, %s\n", round, r.kills,
                r.faults.isEmpty() ? "igual a la pasada sin cortes" : "FALLOS");
    for (const QString& fault : r.faults.mid(0, 10))
      std::printf("    %s\n", fault.toUtf8().constData());
  }
  std::printf("%d muertes en total (pasada sin cortes: %d ms), %d vueltas con fallos\n", kills,
              runMs, faultyRounds);
  return faultyRounds == 0 ? 0 : 1;
}
