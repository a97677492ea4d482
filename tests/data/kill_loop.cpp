// The table layer under SIGKILL: a child process writes subscribers and their invoices, or
// creates the subscriber file's four tables, and is killed at a random moment; after each kill
// every file must pass SQLite's integrity check and hold exactly the rows written, whole and
// once; a creation cut short must leave, after the next creation, no scratch file behind.
// Run by hand (not part of the suite):
//
//   build/tests/data/table_kill_loop RUNS FOLDER    e.g. 60 /tmp/kill-loop (emptied first)
//
// Prints one line per run and a summary; exits 1 when any check failed.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>

#include "data/schema.h"
#include "data/table.h"
#include "statement_rows.h"

namespace {

constexpr int kKillAfterWriteMs = 400;  // writing: killed within this time
constexpr int kKillAfterCreateMs = 40;  // creating: creation takes a few milliseconds

const TableSchema* const kCreated[] = {&abonadosSchema(), &vehiculosSchema(), &cardsSchema(),
                                       &facturasSchema()};

std::unique_ptr<Table> openWithRule(const QString& folder, const TableSchema& schema) {
  auto table = std::make_unique<Table>(folder + QStringLiteral("/datos/") + schema.name + ".db");
  table->onBeforeOpen = [&schema](Table& t) { applyCreationRule(t, schema); };
  table->open();
  return table;
}

// The child that writes: subscriber n (dni "n", cp n % 100000) and its invoice (importe n * 100),
// each posted on its own; "n" is appended to the acknowledgement file once both are posted.
[[noreturn]] void writeForEver(const QString& folder) {
  auto subscribers = openWithRule(folder, abonadosSchema());
  auto invoices = openWithRule(folder, facturasSchema());
  QFile acks(folder + QStringLiteral("/acks"));
  if (!acks.open(QIODevice::Append)) std::_Exit(3);
  for (int n = subscribers->recordCount() + 1;; ++n) {
    subscribers->insert();
    subscribers->fieldByName("dni").setAsString(QString::number(n));
    subscribers->fieldByName("nombre").setAsString(QStringLiteral("Abonado %1").arg(n));
    subscribers->fieldByName("cp").setAsInteger(n % 100000);
    subscribers->post();
    invoices->insert();
    invoices->fieldByName("idc").setAsInteger(subscribers->fieldByName("ida").asInteger());
    invoices->fieldByName("importe").setAsMoney(Money{n} * 100);
    invoices->fieldByName("pagado").setAsBoolean(false);
    invoices->post();
    acks.write(QByteArray::number(n) + '\n');
    acks.flush();  // a write(2): the page cache outlives a SIGKILL
  }
}

[[noreturn]] void createTables(const QString& folder) {
  for (const TableSchema* schema : kCreated) openWithRule(folder, *schema);
  std::_Exit(0);
}

bool intact(const QString& path) {
  return fileRows(path, "PRAGMA integrity_check") == QStringList{"ok"};
}

QStringList scratchFiles(const QString& datos) {
  return QDir(datos).entryList({QStringLiteral(".*.db.*")}, QDir::Files | QDir::Hidden);
}

struct Census {
  int subscribers = 0;
  int acknowledged = 0;
  QStringList faults;
};

// Subscribers 1..k in order and whole, k the last acknowledged or the one after it; every
// acknowledged one with exactly one invoice of its amount, the others (killed between the two
// posts) with none or that one; no invoice of anyone else.
Census census(const QString& folder) {
  Census c;
  QSet<int> acked;
  QFile acks(folder + QStringLiteral("/acks"));
  if (acks.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : acks.readAll().split('\n'))
      if (!line.isEmpty()) acked.insert(c.acknowledged = line.toInt());
  }
  const QStringList subscribers = fileRows(
      folder + "/datos/abonados.db", "SELECT ida, dni, nombre, cp FROM abonados ORDER BY ida");
  QHash<QString, QStringList> invoicesOf;  // by idc: importe|count
  for (const QString& row : fileRows(folder + "/datos/TbFacturas.db",
                                     "SELECT idc, importe, count(*) FROM TbFacturas GROUP BY idc, "
                                     "importe"))
    invoicesOf[row.section(u'|', 0, 0)] << row.section(u'|', 1);
  c.subscribers = int(subscribers.size());
  for (int i = 0; i < subscribers.size(); ++i) {
    const QStringList cells = subscribers[i].split(u'|');
    const int n = i + 1;
    if (cells.value(1) != QString::number(n) ||
        cells.value(2) != QStringLiteral("Abonado %1").arg(n) ||
        cells.value(3) != QString::number(n % 100000))
      c.faults << QStringLiteral("abonado %1: %2").arg(n).arg(subscribers[i]);
    const QStringList invoices = invoicesOf.take(cells.value(0));
    const QStringList whole{QStringLiteral("%1|1").arg(qint64(n) * 100)};
    if (invoices != whole && !(invoices.isEmpty() && !acked.contains(n)))
      c.faults << QStringLiteral("facturas del abonado %1: %2").arg(n).arg(invoices.join(u','));
  }
  if (!invoicesOf.isEmpty()) c.faults << QStringLiteral("facturas sin abonado");
  if (c.subscribers != c.acknowledged && c.subscribers != c.acknowledged + 1)
    c.faults
        << QStringLiteral("%1 abonados, %2 confirmados").arg(c.subscribers).arg(c.acknowledged);
  return c;
}

// Starts this program as the child, kills it after up to maxMs; false when it ended by itself.
bool runAndKill(const char* mode, const QString& folder, int maxMs) {
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray where = QFile::encodeName(folder);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(self.constData(), self.constData(), mode, where.constData(), nullptr);
    std::_Exit(4);
  }
  QThread::msleep(QRandomGenerator::global()->bounded(maxMs) + 1);
  const bool killed = ::kill(pid, SIGKILL) == 0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return killed && WIFSIGNALED(status);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--write") writeForEver(QFile::decodeName(argv[2]));
  if (argc == 3 && QByteArray(argv[1]) == "--create") createTables(QFile::decodeName(argv[2]));
  if (argc != 3) {
    std::fputs("uso: table_kill_loop VECES CARPETA\n", stderr);
    return 2;
  }
  const int runs = QByteArray(argv[1]).toInt();
  const QString root = QFile::decodeName(argv[2]);
  QDir(root).removeRecursively();
  const QString writing = root + QStringLiteral("/escritura");
  QDir().mkpath(writing + QStringLiteral("/datos"));

  int faults = 0, leftovers = 0, kept = 0;
  for (int run = 1; run <= runs; ++run) {
    const bool killedWriting = runAndKill("--write", writing, kKillAfterWriteMs);
    const Census c = census(writing);
    const bool writeIntact =
        intact(writing + "/datos/abonados.db") && intact(writing + "/datos/TbFacturas.db");

    const QString creating = root + QStringLiteral("/creacion%1").arg(run);
    QDir().mkpath(creating + QStringLiteral("/datos"));
    const bool killedCreating = runAndKill("--create", creating, kKillAfterCreateMs);
    bool createIntact = true;
    for (const TableSchema* schema : kCreated) {
      const QString path = creating + "/datos/" + schema->name + ".db";
      if (QFile::exists(path)) createIntact = createIntact && intact(path);
    }
    const QStringList left = scratchFiles(creating + "/datos");
    leftovers += left.isEmpty() ? 0 : 1;
    for (const TableSchema* schema : kCreated) openWithRule(creating, *schema);  // the next desk
    const QStringList after = scratchFiles(creating + "/datos");
    kept += int(after.size());

    const bool ok = writeIntact && createIntact && c.faults.isEmpty() && after.isEmpty();
    faults += ok ? 0 : 1;
    std::printf(
        "%3d escritura %s: %d abonados (%d confirmados), integridad %s%s | creacion %s: "
        "integridad %s, restos %lld, tras crear %lld\n",
        run, killedWriting ? "matada" : "terminada", c.subscribers, c.acknowledged,
        writeIntact ? "ok" : "MAL", c.faults.isEmpty() ? "" : " CENSO MAL",
        killedCreating ? "matada" : "terminada", createIntact ? "ok" : "MAL",
        static_cast<long long>(left.size()), static_cast<long long>(after.size()));
    for (const QString& fault : c.faults) std::printf("    %s\n", fault.toUtf8().constData());
  }
  std::printf(
      "%d vueltas, %d con fallos; %d creaciones cortadas dejaron restos, %d restos "
      "quedaron tras la siguiente creacion\n",
      runs, faults, leftovers, kept);
  return faults == 0 ? 0 : 1;
}
