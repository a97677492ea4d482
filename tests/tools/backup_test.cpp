// The daily backup: taken by its command while this process goes on writing, restored the way
// docs/installing.md says (the day's files into an empty datos/), and found whole: every file
// sound, every row committed before the backup began there, and no row torn or missing between.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "backup.h"
#include "data/installation.h"
#include "data/sqlite_backup.h"
#include "data/table.h"
#include "support/rules_test.h"

namespace {

// Each test works in its own installation folder, with the tables created there and one open
// cursor on abonados.db standing in for the desk that writes. The backup runs as a separate
// process on the same files, so the two meet only through the database. Tests that touch table
// files directly reset the cursor first.
class BackupTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    createMissingTables();
    subscribers = std::make_unique<Table>(QStringLiteral("datos/abonados.db"));
    subscribers->open();
  }
  // The cursor is closed before the base class tears down, so that this test holds no table open
  // by then.
  void TearDown() override {
    subscribers.reset();
    RulesTest::TearDown();
  }
  // One subscriber posted as the desk posts it; its number is committed once this returns.
  int addSubscriber() {
    subscribers->append();
    // The counter is also the number in the name: the nth row is "Abonado n". In a new table its
    // ida is n too, and the check of the restored rows relies on both.
    const int next = ++written;
    subscribers->fieldByName(QStringLiteral("nombre"))
        .setAsString(QStringLiteral("Abonado %1").arg(next));
    subscribers->post();
    return subscribers->fieldByName(QStringLiteral("ida")).asInteger();
  }
  // The caller owns the process returned. Days go to "copias" under the test's folder, and `more`
  // adds options after the fixed ones.
  QProcess* startBackup(const QStringList& more = {}) {
    auto* process = new QProcess;
    // With both channels merged, a single readAll() gives the table lines and the error messages
    // alike.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QStringLiteral(ZUL_BACKUP_COMMAND),
                   QStringList{QStringLiteral("--dir"), workDir(), QStringLiteral("--destino"),
                               pathOf(QStringLiteral("copias"))} +
                       more);
    EXPECT_TRUE(process->waitForStarted());
    return process;
  }
  // Every folder is listed, whatever its name, so a half-made one left behind would show up in the
  // tests' counts and comparisons. QDir sorts by name, which puts ISO dates in order of time.
  QStringList dayFolders() const {
    return QDir(pathOf(QStringLiteral("copias"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  }

  std::unique_ptr<Table> subscribers;
  int written = 0;
};

TEST_F(BackupTest, ABackupTakenWhileAWriterRunsRestoresWhole) {
  for (int i = 0; i < 300; ++i) addSubscriber();
  // The lower bound for the restored rows: these were committed before the process was started.
  const int committedBefore = written;
  std::unique_ptr<QProcess> backup(startBackup());
  // Waiting 0 ms only polls, so rows keep being posted for as long as the command runs, and at
  // least one is posted after its start.
  do addSubscriber();
  while (!backup->waitForFinished(0));
  const QString output = QString::fromUtf8(backup->readAll());
  ASSERT_EQ(backup->exitCode(), 0) << output.toStdString();
  ASSERT_EQ(dayFolders().size(), 1) << dayFolders().join(' ').toStdString();
  const QString day = pathOf(QStringLiteral("copias/") + dayFolders().first());
  // One file a table, nothing beside it: the -wal and -shm files are never part of a backup.
  QStringList tableFiles;
  for (const InstallationTable& table : installationTables())
    tableFiles.append(QFileInfo(table.file()).fileName());
  // Both lists must be sorted by the same rule, ignoring case, since installationTables() has an
  // order of its own.
  tableFiles.sort(Qt::CaseInsensitive);
  EXPECT_EQ(QDir(day).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase), tableFiles);

  // The restore: the day's files into the datos/ of an installation, checked first.
  QDir().mkpath(pathOf(QStringLiteral("restaurada/datos")));
  for (const QString& file : QDir(day).entryList(QDir::Files))
    ASSERT_TRUE(
        QFile::copy(QDir(day).filePath(file), pathOf(QStringLiteral("restaurada/datos/") + file)));
  const BackupResult checked = checkBackupFolder(pathOf(QStringLiteral("restaurada/datos")));
  EXPECT_TRUE(checked.ok) << checked.lines.join('\n').toStdString();
  EXPECT_EQ(checked.lines.size(), installationTables().size());

  Table restored(pathOf(QStringLiteral("restaurada/datos/abonados.db")));
  restored.open();
  // Numbers must run 1, 2, 3 without a gap. Were row 57 missing, ida 58 would turn up while 57 is
  // expected, and the test would stop there.
  int expected = 1;
  for (restored.first(); !restored.eof(); restored.next(), ++expected) {
    ASSERT_EQ(restored.fieldByName(QStringLiteral("ida")).asInteger(), expected);
    ASSERT_EQ(restored.fieldByName(QStringLiteral("nombre")).asString(),
              QStringLiteral("Abonado %1").arg(expected));
  }
  // The loop ends one past the last row: after 300 rows, expected is 301.
  const int rows = expected - 1;
  // The backup may take its view of the table at any moment of the run, so the count is only known
  // to lie between the rows committed before it and all those written.
  EXPECT_GE(rows, committedBefore);
  EXPECT_LE(rows, written);
  // The exact count is checked here instead: what the command reported must be what the restored
  // file holds.
  EXPECT_TRUE(output.contains(QStringLiteral("abonados: %1 filas").arg(rows)))
      << output.toStdString();
}

// A damaged table fails the backup: the day's earlier backup and the older days stay, and no
// half-made folder is left.
TEST_F(BackupTest, ADamagedTableFailsTheBackupAndReplacesOrRemovesNothing) {
  addSubscriber();
  std::unique_ptr<QProcess> first(startBackup());
  ASSERT_TRUE(first->waitForFinished());
  ASSERT_EQ(first->exitCode(), 0) << first->readAll().toStdString();
  const QStringList before = dayFolders();
  // With --dias 3 this old day would be due for removal, so its survival shows that a failed run
  // expires nothing.
  QDir().mkpath(pathOf(QStringLiteral("copias/2001-01-01")));
  subscribers.reset();
  // These bytes lack the header of an SQLite file, so the table cannot be read as a database.
  writeFile(QStringLiteral("datos/precios.db"), QByteArray(4096, 'x'));

  std::unique_ptr<QProcess> second(startBackup({QStringLiteral("--dias"), QStringLiteral("3")}));
  ASSERT_TRUE(second->waitForFinished());
  const QString output = QString::fromUtf8(second->readAll());
  EXPECT_EQ(second->exitCode(), 2) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("precios:"))) << output.toStdString();
  // 2001 sorts before the day just made, so the equality covers order, survival and the absence of
  // any extra folder.
  EXPECT_EQ(dayFolders(), QStringList{QStringLiteral("2001-01-01")} + before);
  // The name alone would not show that the day's folder had been replaced, so its contents are
  // checked as well.
  const BackupResult kept = checkBackupFolder(pathOf(QStringLiteral("copias/") + before.first()));
  EXPECT_TRUE(kept.ok) << kept.lines.join('\n').toStdString();
}

TEST_F(BackupTest, TheCheckOfABackupFolderFindsADamagedCopy) {
  addSubscriber();
  subscribers.reset();
  QDir().mkpath(pathOf(QStringLiteral("copia")));
  backupTableFile(pathOf(QStringLiteral("datos/abonados.db")),
                  pathOf(QStringLiteral("copia/abonados.db")));
  // The copy passes before it is damaged, so the failure below can come only from the bytes
  // overwritten.
  EXPECT_TRUE(checkBackupFolder(pathOf(QStringLiteral("copia"))).ok);
  QFile copy(pathOf(QStringLiteral("copia/abonados.db")));
  ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
  copy.seek(copy.size() - 1024);  // inside the last page, where the row lies
  copy.write(QByteArray(1024, '\xff'));
  copy.close();
  const BackupResult checked = checkBackupFolder(pathOf(QStringLiteral("copia")));
  EXPECT_FALSE(checked.ok) << checked.lines.join('\n').toStdString();
}

// One case: the folder names found, the number of days to keep and the names expected back.
struct Expiry {
  const char* label;
  QStringList names;
  int days;
  QStringList expired;
};

// gtest calls this to show the parameter in its messages, by label.
void PrintTo(const Expiry& expiry, std::ostream* os) { *os << expiry.label; }

// A fixed today keeps the cases independent of the clock. It counts as one of the days kept: with
// 14 days, 2027-01-01 is the oldest kept and 2026-12-31 the first to go.
const QDate kToday(2027, 1, 14);

const Expiry kExpiries[] = {
    {"the last days kept, today among them",
     {"2027-01-14", "2027-01-01", "2026-12-31", "2027-01-13"},
     14,
     {"2026-12-31"}},
    {"one day kept: only today", {"2027-01-14", "2027-01-13"}, 1, {"2027-01-13"}},
    {"other folders and files are never chosen",
     {"notas", "2027-01-01.parcial", "2027-13-01", "27-01-01", "2020-02-30", "2020-01-01"},
     14,
     {"2020-01-01"}},
    {"a day after today is kept", {"2027-02-01"}, 14, {}},
};

class ExpiryTest : public testing::TestWithParam<Expiry> {};

TEST_P(ExpiryTest, ChoosesTheDaysOutsideThoseKept) {
  EXPECT_EQ(expiredDayFolders(GetParam().names, kToday, GetParam().days), GetParam().expired);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpiryTest, testing::ValuesIn(kExpiries),
                         [](const auto& info) { return testName(info.param.label); });

}  // namespace
