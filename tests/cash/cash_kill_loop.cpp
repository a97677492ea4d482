// Charges and cash closings under SIGKILL, on the files: a worker issues tickets, charges them
// through the desk's own charge and closes the cash now and then, and is killed at a random
// moment, again and again. After each kill the desk's start settles its journal, and then every
// journal row belongs to a sale that exists, every sale has exactly one journal row, no car is
// free to leave without its sale, and the closings follow one another without counting a row
// twice or missing one, each with the totals of its rows.
//
//   cash_kill_loop KILLS FOLDER        e.g. 60 /tmp/cash-kill-loop (emptied first)
//   cash_kill_loop --work FOLDER       the worker, until it is killed
//
// Prints one line per kill and a summary; exits 1 when any check failed.
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <cstdio>

#include "cash/closing.h"
#include "cash/journal.h"
#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "tickets/accesslog.h"
#include "tickets/charge.h"

namespace {

const QString kDesk = QStringLiteral("1");
constexpr int kClosingEvery = 5;  // charges between two closings

[[noreturn]] void work() {
  completeInterruptedPayments(kDesk);  // as the desk does when it opens
  Table sales{QString::fromLatin1(kInvoicesFile)};
  sales.open();
  Table journal{QString::fromLatin1(kJournalFile)};
  journal.onBeforeOpen = applyJournalCreationRule;
  journal.shareTransactionsWith(&sales);
  journal.open();
  Table log{QString::fromLatin1(kAccessLogFile)};
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  log.shareTransactionsWith(&sales);
  Table closings{QString::fromLatin1(kClosingsFile)};
  closings.onBeforeOpen = applyClosingsCreationRule;
  closings.open();
  for (int i = 1;; ++i) {
    {
      const AccessLogOperation operation(log);
      const TicketCharge charge{issueAccessRecord(log, QDate::currentDate(), QTime::currentTime()),
                                QDate::currentDate(), QTime::currentTime(),
                                Money(QRandomGenerator::global()->bounded(1, 2000)) * 100};
      writeWholeOrNothing(chargeWrites(sales, journal, log, charge, kDesk),
                          {&sales, &journal, &log});
    }
    if (i % kClosingEvery != 0) continue;
    ClosingRecord closing = openClosing(kDesk, QDate::currentDate(), QTime::currentTime());
    closing.counted = closing.expected();
    if (!closing.isEmpty()) recordClosing(closings, closing);
  }
}

template <typename Row>
QList<Row> rowsOf(const QString& file, const QString& context, Row (*read)(Table&)) {
  Table table{file};
  table.setEngineContext(context);
  table.open();
  QList<Row> rows;
  for (table.first(); !table.eof(); table.next()) rows << read(table);
  return rows;
}

struct Sale {
  int id = 0;
  Money amount = 0;
  QString entry;  // the access record's fechaE and horaE, as the sale copies them
};

Sale readSale(Table& t) {
  return {t.fieldByName(facturas::kId).asInteger(), t.fieldByName(facturas::kImporte).asMoney(),
          t.fieldByName(facturas::kFechaE).asString() + t.fieldByName(facturas::kHoraE).asString()};
}

struct Exit {
  bool freeToLeave = false;
  QString entry;
};

Exit readExit(Table& t) {
  return {t.fieldByName(accesos::kPuedeSalir).asBoolean(),
          t.fieldByName(accesos::kFechaE).asString() + t.fieldByName(accesos::kHoraE).asString()};
}

// What a desk starting now finds, once it has settled its journal; the faults found.
QStringList check() {
  completeInterruptedPayments(kDesk);
  QStringList faults;
  QHash<int, Sale> sales;
  for (const Sale& s : rowsOf(QString::fromLatin1(kInvoicesFile), {}, readSale))
    sales.insert(s.id, s);
  QHash<int, int> journalled;  // sale id -> journal rows naming it
  const QList<JournalEntry> journal =
      rowsOf(QString::fromLatin1(kJournalFile), {}, currentJournalEntry);
  for (const JournalEntry& e : journal) {
    if (e.pending) faults << QStringLiteral("fila %1 del diario pendiente").arg(e.id);
    const auto sale = sales.constFind(e.invoiceId);
    if (sale == sales.constEnd())
      faults << QStringLiteral("fila %1 del diario sin su venta %2").arg(e.id).arg(e.invoiceId);
    else if (sale->amount != e.amount)
      faults << QStringLiteral("fila %1 del diario con otro importe").arg(e.id);
    ++journalled[e.invoiceId];
  }
  QSet<QString> soldEntries;
  for (const Sale& s : sales) {
    soldEntries.insert(s.entry);
    if (journalled.value(s.id) != 1)
      faults << QStringLiteral("venta %1 en %2 filas del diario")
                    .arg(s.id)
                    .arg(journalled.value(s.id));
  }
  for (const Exit& x : rowsOf(QString::fromLatin1(kAccessLogFile),
                              QString::fromLatin1(kAccessLogContext), readExit))
    if (x.freeToLeave && !soldEntries.contains(x.entry))
      faults << QStringLiteral("vehículo libre para salir sin venta (%1)").arg(x.entry);

  int previous = 0;
  for (const ClosingRecord& c : rowsOf(QString::fromLatin1(kClosingsFile), {}, currentClosing)) {
    if (c.fromJournal != previous)
      faults << QStringLiteral("cierre %1 empieza en %2, no en %3")
                    .arg(c.id)
                    .arg(c.fromJournal)
                    .arg(previous);
    int count = 0;
    Money total = 0;
    for (const JournalEntry& e : journal)
      if (e.id > c.fromJournal && e.id <= c.lastJournal) {
        ++count;
        total += e.amount;
      }
    if (count != c.tickets || total != c.ticketsTotal)
      faults << QStringLiteral("cierre %1 cuenta %2 (%3) y sus filas son %4 (%5)")
                    .arg(c.id)
                    .arg(c.tickets)
                    .arg(c.ticketsTotal)
                    .arg(count)
                    .arg(total);
    previous = c.lastJournal;
  }
  return faults;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == u"--work") {
    QDir::setCurrent(args[2]);
    work();
  }
  if (args.size() != 3) {
    std::fputs("uso: cash_kill_loop MUERTES CARPETA\n", stderr);
    return 2;
  }
  const int kills = args[1].toInt();
  const QString folder = QDir(args[2]).absolutePath();
  QDir(folder).removeRecursively();
  QDir().mkpath(folder + QStringLiteral("/datos"));
  QDir::setCurrent(folder);
  createMissingTables();
  for (const auto& [file, rule] : {std::pair{kJournalFile, &applyJournalCreationRule},
                                   std::pair{kClosingsFile, &applyClosingsCreationRule}}) {
    Table table{QString::fromLatin1(file)};
    rule(table);
  }

  int failed = 0;
  for (int kill = 1; kill <= kills; ++kill) {
    QProcess worker;
    worker.start(app.applicationFilePath(), {QStringLiteral("--work"), folder});
    if (!worker.waitForStarted()) return 2;
    const int after = 50 + int(QRandomGenerator::global()->bounded(400));
    if (worker.waitForFinished(after)) {
      std::fprintf(stderr, "el trabajador terminó solo: %s\n",
                   worker.readAllStandardError().constData());
      return 2;
    }
    worker.kill();  // SIGKILL
    worker.waitForFinished();
    const QStringList faults = check();
    failed += faults.isEmpty() ? 0 : 1;
    std::printf("muerte %d a los %d ms: %s\n", kill, after,
                faults.isEmpty() ? "bien" : qPrintable(faults.join(QStringLiteral("; "))));
  }
  const int sales = Table{QString::fromLatin1(kInvoicesFile)}.fileExists() ? [] {
    Table t{QString::fromLatin1(kInvoicesFile)};
    t.open();
    return t.recordCount();
  }() : 0;
  std::printf("%d muertes, %d con fallos; %d ventas en total\n", kills, failed, sales);
  return failed == 0 ? 0 : 1;
}
