/*
 * Checks how a table moves between browsing, editing and inserting, and what it keeps, writes or
 * refuses at each change. The row tests run on every engine and look only at the table object,
 * while the SQLite tests also read the files with RawFile to see what was really stored. A second
 * group spoils the datos folder or the table file before opening and expects an EngineError that
 * names the table and leaves the files alone. The last test takes write access from the folder
 * through ReadOnlyFolder, which gives it back when it goes out of scope.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "engine_rows.h"

namespace {

// Cursor states on every engine; the cases that look into the files themselves are SQLite's.
class TableStateRowTest : public EngineRowTest {};

INSTANTIATE_TEST_SUITE_P(Engines, TableStateRowTest, testing::ValuesIn(kEngines), engineRowName);

class TableStateTest : public TableTest {};

TEST_P(TableStateRowTest, InsertPostLeavesTheCursorOnTheNewRowWithItsNumber) {
  auto table = openTable(tabonadosSchema());
  EXPECT_TRUE(table->isEmpty());
  for (const char* desc : {"Normal", "Empresa", "VIP"}) {
    table->insert();
    EXPECT_EQ(table->state(), TableState::Insert);
    table->fieldByName("DESC").setAsString(QString::fromLatin1(desc));
    table->post();
    EXPECT_EQ(table->state(), TableState::Browse);
    EXPECT_EQ(table->fieldByName("desc").asString(), QString::fromLatin1(desc));
  }
  EXPECT_EQ(table->fieldByName("idta").asInteger(), 3);
  EXPECT_EQ(table->recordCount(), 3);
  table->first();
  EXPECT_EQ(table->fieldByName("desc").asString(), "Normal");
  table->next();
  table->next();
  // Standing on the last row is not yet eof. Only the next() that finds no further row sets it,
  // and the cursor then still shows the last row, VIP.
  EXPECT_FALSE(table->eof());
  table->next();
  EXPECT_TRUE(table->eof());
  EXPECT_EQ(table->fieldByName("desc").asString(), "VIP");
}

TEST_P(TableStateRowTest, PostOutsideEditOrInsertIsAnError) {
  auto table = openTable(tabonadosSchema());
  EXPECT_THROW(table->post(), EngineError);
  table->insert();
  table->fieldByName("desc").setAsString("Uno");
  table->post();
  // The first post put the table back into Browse, so a second one has nothing to write and is
  // refused.
  EXPECT_THROW(table->post(), EngineError);
}

TEST_P(TableStateRowTest, DeleteOnAnEmptyViewIsAnError) {
  auto table = openTable(tabonadosSchema());
  EXPECT_THROW(table->deleteRecord(), EngineError);
}

TEST_P(TableStateRowTest, BeforeDeleteHookCancelsSilently) {
  auto table = openTable(tabonadosSchema());
  table->insert();
  table->fieldByName("desc").setAsString("Uno");
  table->post();
  bool allow = false;
  // Captures allow by reference, so the same hook first refuses and then permits. A refusal is no
  // error: deleteRecord returns and the row is still there.
  table->onBeforeDelete = [&](Table&) { return allow; };
  table->deleteRecord();
  EXPECT_EQ(table->recordCount(), 1);
  allow = true;
  table->deleteRecord();
  EXPECT_EQ(table->recordCount(), 0);
  EXPECT_TRUE(table->isEmpty());
}

TEST_P(TableStateRowTest, UnknownFieldIsAnErrorNamingTableAndField) {
  auto table = openTable(abonadosSchema());
  try {
    table->insert();
    table->fieldByName("fInicio").setAsDateTime(0);
    FAIL() << "no error";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), "abonados");
    // The error gives the name as the caller wrote it, and the table by its bare name without
    // folder or extension.
    EXPECT_EQ(e.field(), "fInicio");
    EXPECT_TRUE(e.message().contains("fInicio")) << e.message().toStdString();
  }
}

TEST_P(TableStateRowTest, MissingFileWithoutCreationRuleFails) {
  // No field definitions are given, so open has nothing to create the table from. It must fail
  // without leaving a new file behind.
  Table table("datos/tabonados.db");
  EXPECT_THROW(table.open(), EngineError);
  EXPECT_FALSE(table.isActive());
  EXPECT_FALSE(QFile::exists(pathOf("datos/tabonados.db")));
}

TEST_P(TableStateRowTest, LeavingAChangedRecordWritesIt) {
  auto table = openTable(tabonadosSchema());
  for (const char* desc : {"Uno", "Dos"}) {
    table->insert();
    table->fieldByName("desc").setAsString(QString::fromLatin1(desc));
    table->post();
  }
  table->first();
  // Writing to a field while browsing starts the edit by itself, and next() posts it before it
  // moves. That is why the new text is there when the cursor returns.
  table->fieldByName("desc").setAsString("Primero");
  EXPECT_EQ(table->state(), TableState::Edit);
  table->next();
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(table->fieldByName("desc").asString(), "Dos");
  table->first();
  EXPECT_EQ(table->fieldByName("desc").asString(), "Primero");
}

TEST_P(TableStateRowTest, AnUntouchedNewRecordIsDroppedWhenLeftAndTheHookValuesAreStoredOnPost) {
  auto table = tableOf(abonadosSchema());
  // Values set by this hook do not count as a change by the user: first() drops the record
  // although three fields are filled. An explicit post stores it all the same, with those values.
  table->onNewRecord = [](Table& t) {
    t.fieldByName("falta").setAsDateTime(dateToDateTime(QDate(2005, 3, 15)));
    t.fieldByName("estado").setAsInteger(0);
    t.fieldByName("fperiodo").setAsInteger(0);
  };
  table->open();
  table->insert();
  EXPECT_EQ(table->fieldByName("estado").isNull(), false);
  table->first();
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(table->recordCount(), 0);
  table->insert();
  table->post();
  EXPECT_EQ(table->recordCount(), 1);
  // The dropped record used up no number, so the first stored one gets 1.
  EXPECT_EQ(table->fieldByName("ida").asInteger(), 1);
  EXPECT_EQ(dateTimeToDate(table->fieldByName("falta").asDateTime()), QDate(2005, 3, 15));
  EXPECT_FALSE(table->fieldByName("fperiodo").isNull());
}

TEST_P(TableStateRowTest, ClosingDropsAPendingInsert) {
  auto table = openTable(preciosSchema());
  table->insert();
  table->fieldByName("Tiempo").setAsInteger(30);
  // Unlike moving to another row, closing does not write a changed record; the Tiempo typed above
  // is lost.
  table->close();
  table->open();
  EXPECT_EQ(table->recordCount(), 0);
}

TEST_F(TableStateTest, ARefusedKeyOfThePrimaryIndexKeepsTheRecordAsItWas) {
  struct Case {
    const char* what;
    std::function<void(Table&)> change;
    TableState state;
    const char* inMessage;
  };
  // Each change runs with a stored row of Tiempo 30 as the current row. The first two start a new
  // record, while the third clears the key of the stored row and so ends in Edit.
  const Case cases[] = {
      {"a Tiempo that exists",
       [](Table& t) {
         t.insert();
         t.fieldByName("Tiempo").setAsInteger(30);
         t.fieldByName("Precio").setAsMoney(25000);
       },
       TableState::Insert, "Clave duplicada"},
      {"new row without Tiempo",
       [](Table& t) {
         t.insert();
         t.fieldByName("Precio").setAsMoney(25000);
       },
       TableState::Insert, "vacío"},
      {"Tiempo cleared in edit",
       [](Table& t) {
         t.fieldByName("Tiempo").clear();
         t.fieldByName("Precio").setAsMoney(25000);
       },
       TableState::Edit, "vacío"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto table = openTable(preciosSchema());
    table->insert();
    table->fieldByName("Tiempo").setAsInteger(30);
    table->post();
    c.change(*table);
    try {
      table->post();
      ADD_FAILURE() << "the key was accepted";
    } catch (const EngineError& e) {
      EXPECT_EQ(e.field(), "Tiempo");
      EXPECT_TRUE(e.message().contains("precios")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage)))
          << e.message().toStdString();
    }
    // A refused post leaves the state and the typed values alone, so the user can correct the key
    // and post again, as is done below with 60.
    EXPECT_EQ(table->state(), c.state);
    EXPECT_EQ(table->fieldByName("Precio").asMoney(), 25000);
    // The file still holds only the first row, whose Precio was never set; nothing of the refused
    // record was written.
    EXPECT_EQ(RawFile(pathOf("datos/precios.db")).rows("SELECT Tiempo, Precio FROM precios"),
              "30|NULL");
    table->fieldByName("Tiempo").setAsInteger(60);
    table->post();
    EXPECT_EQ(table->state(), TableState::Browse);
    table->close();
    // The cases share one file, so it is emptied for the next case, which inserts Tiempo 30 again.
    // The table is closed first.
    RawFile(pathOf("datos/precios.db")).exec("DELETE FROM precios");
  }
}

TEST_F(TableStateTest, ADetailRowNeedsAStoredMasterRow) {
  auto master = openTable(abonadosSchema());
  auto detail = vehiclesOf(*master);
  struct Case {
    const char* what;
    std::function<void()> master;
    std::function<void()> add;
  };
  const auto insertRow = [&] { detail->insert(); };
  // Typing into an empty view starts an insert without a call to insert(), so it has to meet the
  // same refusal.
  const auto typeIntoEmptyView = [&] { detail->fieldByName("matricula").setAsString("1234ABC"); };
  const Case cases[] = {
      {"no subscribers, insert", [] {}, insertRow},
      {"no subscribers, typing", [] {}, typeIntoEmptyView},
      {"subscriber not written yet", [&] { master->insert(); }, insertRow},
      {"subscriber file closed", [&] { master->close(); }, insertRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.master();
    try {
      c.add();
      ADD_FAILURE() << "a vehicle without its subscriber was started";
    } catch (const EngineError& e) {
      EXPECT_TRUE(e.message().contains("vehiculos")) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains("abonados")) << e.message().toStdString();
    }
    EXPECT_EQ(detail->state(), TableState::Browse);
    // Brings the master back for the next case: opens it again if the case closed it, and drops
    // the subscriber that was started but not written.
    if (!master->isActive()) master->open();
    master->cancel();
  }
  // With a written subscriber the vehicle is started, with the subscriber's number.
  master->insert();
  master->fieldByName("nombre").setAsString("Ana");
  master->post();
  detail->insert();
  detail->fieldByName("matricula").setAsString("1234ABC");
  detail->post();
  // The subscriber has number 1, as the one cancelled earlier never took a number.
  EXPECT_EQ(RawFile(pathOf("datos/vehiculos.db")).rows("SELECT ida, matricula FROM vehiculos"),
            "1|1234ABC");
}

TEST_P(TableStateRowTest, EditingAnEmptyViewStartsANewRecord) {
  auto table = openTable(tabonadosSchema());
  table->fieldByName("desc").setAsString("Nuevo");
  EXPECT_EQ(table->state(), TableState::Insert);
  table->post();
  EXPECT_EQ(table->recordCount(), 1);
}

TEST_P(TableStateRowTest, DeletingMovesToTheNextRowOrThePriorAtTheEnd) {
  auto table = openTable(preciosSchema());
  for (int tiempo : {30, 60, 90}) {
    table->insert();
    table->fieldByName("Tiempo").setAsInteger(tiempo);
    table->post();
  }
  table->first();
  table->deleteRecord();
  // With 30, 60 and 90 stored, deleting 30 moves on to 60. Deleting 90 at the end goes back to 60,
  // and deleting that leaves an empty view at eof.
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 60);
  table->last();
  table->deleteRecord();
  EXPECT_EQ(table->fieldByName("Tiempo").asInteger(), 60);
  table->deleteRecord();
  EXPECT_TRUE(table->isEmpty());
  EXPECT_TRUE(table->eof());
  EXPECT_THROW(table->deleteRecord(), EngineError);
}

// Amounts beyond a double's exact integers still sum exactly; empty ones count 0.
TEST_P(TableStateRowTest, ASumOfAmountsIsExact) {
  auto facturas = openTable(facturasSchema());
  for (const Money amount :
       {Money(4'503'599'627'370'497), Money(4'503'599'627'370'497), Money(-1)}) {
    facturas->insert();
    facturas->fieldByName("importe").setAsMoney(amount);
    facturas->post();
  }
  facturas->insert();
  facturas->fieldByName("idc").setAsInteger(7);
  facturas->post();
  // The first two amounts are 2^52 + 1 each, and with the -1 the total is 2^53 + 1, the first
  // whole number a double cannot hold. A sum taken through doubles would be off by one. The fourth
  // row has no importe and adds nothing.
  EXPECT_EQ(facturas->sum("importe"), Money(9'007'199'254'740'993));
  EXPECT_EQ(facturas->sum("idc"), 7);
}

TEST_P(TableStateRowTest, DeletingANewRecordOnlyCancelsIt) {
  auto table = openTable(preciosSchema());
  table->insert();
  table->fieldByName("Tiempo").setAsInteger(30);
  table->post();
  // The hook throws, so the test would fail if deleteRecord ran it for a record that was never
  // stored. The row with 30 must remain.
  table->onBeforeDelete = [](Table&) -> bool { throw EngineError("hook run"); };
  table->insert();
  table->deleteRecord();
  EXPECT_EQ(table->state(), TableState::Browse);
  EXPECT_EQ(table->recordCount(), 1);
}

// prepare spoils the work folder before the table is opened, and inMessage is the part of the
// error text that tells this failure from the others.
struct FileFailureCase {
  const char* name;
  std::function<void(const QDir& work)> prepare;
  const char* inMessage;
};

void PrintTo(const FileFailureCase& c, std::ostream* os) { *os << c.name; }

class FileFailureTest : public TableStateTest,
                        public testing::WithParamInterface<FileFailureCase> {};

// The QFile objects close at the end of each lambda, so the contents are on disk before open is
// tried. The last case builds a real database under another name and renames it, so only the table
// inside is wrong.
const FileFailureCase kFileFailures[] = {
    {"missing datos folder", [](const QDir& work) { work.rmdir("datos"); }, "carpeta"},
    {"not a database",
     [](const QDir& work) {
       QFile file(work.filePath("datos/tabonados.db"));
       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       file.write("esto no es una tabla");
     },
     "dañado"},
    {"an empty file",
     [](const QDir& work) {
       QFile file(work.filePath("datos/tabonados.db"));
       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
     },
     "no es una tabla"},
    {"a database without the table",
     [](const QDir&) {
       Table other("datos/otra.db");
       other.addFieldDef({"x", FieldType::Integer});
       other.createTable();
       QFile::rename("datos/otra.db", "datos/tabonados.db");
     },
     "no contiene la tabla tabonados"},
};

// The creation rule runs, yet the open fails with a clear message and leaves files as they were.
TEST_P(FileFailureTest, OpenFailsNamingTheTable) {
  const FileFailureCase& c = GetParam();
  c.prepare(QDir(workDir()));
  // A missing file and an empty one both read as an empty array here, so the list of file names
  // below is what shows a file that was created. It includes hidden files.
  const QByteArray before = [&] {
    QFile file(pathOf("datos/tabonados.db"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  const QDir datos(pathOf("datos"));
  const QStringList files = datos.entryList(QDir::Files | QDir::Hidden);
  // The schema gives the table a creation rule, so open could build a new file; it must not do so
  // over a file that is already there.
  auto table = tableOf(tabonadosSchema());
  try {
    table->open();
    FAIL() << "opened";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), "tabonados");
    EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage))) << e.message().toStdString();
  }
  EXPECT_FALSE(table->isActive());
  QFile file(pathOf("datos/tabonados.db"));
  EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), before);
  EXPECT_EQ(datos.entryList(QDir::Files | QDir::Hidden), files);
}

INSTANTIATE_TEST_SUITE_P(Files, FileFailureTest, testing::ValuesIn(kFileFailures),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace

namespace {

// Makes a folder read-only for this process for the life of the object: its mode, and for root,
// whom the mode does not stop, the immutable attribute where the file system has it.
class ReadOnlyFolder final {
 public:
  explicit ReadOnlyFolder(const QString& path) : m_path(QFile::encodeName(path)) {
    ::chmod(m_path.constData(), 0555);
    // Write access that survives mode 0555 means the process is not bound by the mode, as with
    // root, and only then is the attribute tried.
    if (::access(m_path.constData(), W_OK) == 0) setImmutable(true);
  }
  ~ReadOnlyFolder() {
    // The attribute goes first, because an immutable folder refuses the chmod that follows.
    if (m_immutable) setImmutable(false);
    ::chmod(m_path.constData(), 0755);
  }
  // False where neither the mode nor the attribute had an effect; the test then skips, since its
  // writes would succeed.
  bool holds() const { return ::access(m_path.constData(), W_OK) != 0; }

 private:
  void setImmutable(bool on) {
    const int fd = ::open(m_path.constData(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    // The present flags are read first and only one bit is changed, so other attributes of the
    // folder survive. If the folder cannot be opened or its flags cannot be read, nothing changes.
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      // Remembers only an attribute that was really set, so the destructor does not try to clear
      // one that was refused.
      m_immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && on;
    }
    if (fd >= 0) ::close(fd);
  }
  QByteArray m_path;
  bool m_immutable = false;
};

TEST_F(TableStateTest, AReadOnlyDatosFolderIsNamedAsSuch) {
  // The table has to exist before the folder is locked, so that the first case meets an existing
  // file and not a failed creation.
  openTable(tabonadosSchema())->close();
  ReadOnlyFolder folder(pathOf("datos"));
  if (!folder.holds()) GTEST_SKIP() << "this system lets the test write into any folder";
  const struct {
    const char* what;
    std::function<void()> run;
    const char* table;
  } cases[] = {
      {"a new row in an existing table",
       [this] {
         auto table = openTable(tabonadosSchema());
         // The view is empty, so typing starts a new record. An error from the open, the typing or
         // the post is accepted, as long as it names the table and the read-only folder.
         table->fieldByName("desc").setAsString("Nuevo");
         table->post();
       },
       "tabonados"},
      {"a new table", [this] { openTable(preciosSchema()); }, "precios"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      FAIL() << "written";
    } catch (const EngineError& e) {
      EXPECT_EQ(e.table(), c.table);
      EXPECT_TRUE(e.message().contains("la carpeta datos es de solo lectura"))
          << e.message().toStdString();
    }
  }
}

}  // namespace
