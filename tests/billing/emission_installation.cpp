/*
 * Builds folders the emission runner can work on, starts the runner as a separate process and
 * reads the tables back to judge what it left. A caller seeds one folder, copies it, runs the
 * emission on a copy and compares tableRows() of the copies, either whole or turned into one text
 * per subscriber. The functions share no state but the files in the folder, so a folder must not
 * be copied or compared while a runner still works on it.
 */
#include "billing/emission_installation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "data/schema.h"
#include "data/statement_rows.h"
#include "data/table.h"

namespace {

const QStringList kTables{QStringLiteral("abonados"), QStringLiteral("TbFacturas"),
                          QStringLiteral("emisiones")};

QString fileOf(const QString& folder, const QString& table) {
  return folder + QStringLiteral("/datos/") + table + QStringLiteral(".db");
}

std::unique_ptr<Table> created(const QString& folder, const TableSchema& schema) {
  auto table = std::make_unique<Table>(fileOf(folder, schema.name));
  applyCreationRule(*table, schema);
  table->open();
  return table;
}

}  // namespace

void seedInstallation(const QString& folder, int subscribers) {
  QDir().mkpath(folder + QStringLiteral("/datos"));
  QFile ini(folder + QStringLiteral("/ZUL.INI"));
  if (ini.open(QIODevice::WriteOnly))
    ini.write(
        "[ZUL_g]\r\nImporteMensual=30\r\nImporteBimestral=40\r\nImporteTrimestral=50\r\n"
        "ImporteAnual=60\r\n");
  auto abonados = created(folder, abonadosSchema());
  auto invoices = created(folder, facturasSchema());
  // Each file has its own transaction around the whole loop, so thousands of posts end in one
  // commit per file.
  abonados->startTransaction();
  invoices->startTransaction();
  for (int i = 1; i <= subscribers; ++i) {
    abonados->insert();
    abonados->fieldByName(QStringLiteral("nombre"))
        .setAsString(QStringLiteral("Abonado %1").arg(i));
    abonados->fieldByName(QStringLiteral("estado")).setAsInteger(i % 20 == 0 ? 3 : 0);
    abonados->fieldByName(QStringLiteral("fperiodo")).setAsInteger(i % 4);
    abonados->post();
    // Odd numbers that do not end in 5 get no invoice: of 1 to 10, the even ones get a paid
    // invoice, 5 an unpaid one, and 1, 3, 7 and 9 none.
    if (i % 2 != 0 && i % 10 != 5) continue;
    invoices->insert();
    // Relies on the new table numbering its subscribers from 1 in the order of insertion, so that
    // i is also the ida.
    invoices->fieldByName(QStringLiteral("idc")).setAsInteger(i);
    invoices->fieldByName(QStringLiteral("pagado")).setAsBoolean(i % 10 != 5);
    invoices->fieldByName(QStringLiteral("fechaE"))
        .setAsDateTime(dateToDateTime(QDate(2025, 2, 1)));
    invoices->fieldByName(QStringLiteral("fechaS"))
        .setAsDateTime(dateToDateTime(QDate(2025, 3, 1)));
    invoices->fieldByName(QStringLiteral("importe")).setAsMoney(Money{300000});
    invoices->post();
  }
  abonados->commit();
  invoices->commit();
}

bool copyInstallation(const QString& from, const QString& to) {
  // QFile::copy() does not overwrite, so files left from an earlier round would make the copy
  // fail.
  QDir(to).removeRecursively();
  if (!QDir().mkpath(to + QStringLiteral("/datos"))) return false;
  if (!QFile::copy(from + QStringLiteral("/ZUL.INI"), to + QStringLiteral("/ZUL.INI")))
    return false;
  const QDir datos(from + QStringLiteral("/datos"));
  // The -wal file can hold committed rows that the .db file lacks, so the whole folder is copied,
  // not just the .db files.
  for (const QString& name : datos.entryList(QDir::Files | QDir::Hidden))
    if (!QFile::copy(datos.filePath(name), to + QStringLiteral("/datos/") + name)) return false;
  return true;
}

TableRows tableRows(const QString& folder) {
  TableRows all;
  all[QStringLiteral("abonados")] =
      fileRows(fileOf(folder, QStringLiteral("abonados")), "SELECT * FROM abonados ORDER BY ida");
  all[QStringLiteral("TbFacturas")] = fileRows(fileOf(folder, QStringLiteral("TbFacturas")),
                                               "SELECT * FROM TbFacturas ORDER BY id");
  all[QStringLiteral("emisiones")] = fileRows(fileOf(folder, QStringLiteral("emisiones")),
                                              "SELECT * FROM emisiones ORDER BY anio, mes");
  return all;
}

QString tableDifferences(const TableRows& now, const TableRows& expected) {
  QStringList differences;
  for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
    const QStringList& have = now.value(it.key());
    const QStringList& want = it.value();
    if (have == want) continue;
    // Stops at the first difference or at the end of the shorter list. With 3 rows that match the
    // first 3 of 5, row ends at 3 and value(3) gives an empty text for the missing row.
    qsizetype row = 0;
    while (row < have.size() && row < want.size() && have[row] == want[row]) ++row;
    differences << QStringLiteral(
                       "%1: %2 filas (esperadas %3), primera distinta «%4» (esperada «%5»)")
                       .arg(it.key())
                       .arg(have.size())
                       .arg(want.size())
                       .arg(have.value(row), want.value(row));
  }
  return differences.join(u'\n');
}

bool runFinished(const QString& folder) {
  // True only for exactly one record, and that one finished; no record at all gives false.
  return fileRows(fileOf(folder, QStringLiteral("emisiones")), "SELECT terminada FROM emisiones") ==
         QStringList{QStringLiteral("1")};
}

QStringList damagedTables(const QString& folder) {
  QStringList damaged;
  for (const QString& table : kTables) {
    const QString path = fileOf(folder, table);
    // Seeding creates no emisiones file, so a missing file is not counted as damage.
    if (QFile::exists(path) && fileRows(path, "PRAGMA integrity_check") != QStringList{"ok"})
      damaged << table;
  }
  return damaged;
}

// Takes ida from the first column of abonados and idc from the second of TbFacturas. The text
// includes the invoice ids, so two states are equal only if the invoices also got the same
// numbers.
QMap<int, QString> subscriberStates(const TableRows& rows) {
  QMap<int, QString> states;
  for (const QString& row : rows.value(QStringLiteral("abonados")))
    states[row.section(u'|', 0, 0).toInt()] = row;
  // TbFacturas: id|idc|...; invoices in id order follow their subscriber's row.
  for (const QString& row : rows.value(QStringLiteral("TbFacturas")))
    states[row.section(u'|', 1, 1).toInt()] += QStringLiteral(" / ") + row;
  return states;
}

QStringList halfDoneSubscribers(const QMap<int, QString>& now, const QMap<int, QString>& before,
                                const QMap<int, QString>& after) {
  QStringList half;
  // value() gives an empty text for an unknown ida, so an invoice without a subscriber in either
  // reference is reported too.
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (it.value() != before.value(it.key()) && it.value() != after.value(it.key()))
      half << it.value();
  return half;
}

RunnerOutcome runEmission(const QString& folder, int killAfterMs, qint64 maxBytes) {
  QStringList arguments{folder, QString::number(kMarchMonth), QString::number(kMarchYear)};
  if (maxBytes > 0) arguments << QString::number(maxBytes);
  QProcess runner;
  runner.start(QStringLiteral(ZUL_EMISSION_RUNNER), arguments);
  RunnerOutcome outcome;
  if (!runner.waitForStarted()) return outcome;
  if (killAfterMs >= 0 && !runner.waitForFinished(killAfterMs)) {
    runner.kill();
    // Waits until the process is really gone, so that the caller reads files nobody is writing.
    runner.waitForFinished();
    outcome.killed = true;
    return outcome;
  }
  runner.waitForFinished(300000);
  // A crash gives -1, which keeps it apart from the runner's own exit codes.
  outcome.exitCode = runner.exitStatus() == QProcess::NormalExit ? runner.exitCode() : -1;
  outcome.errors = QString::fromUtf8(runner.readAllStandardError());
  return outcome;
}
