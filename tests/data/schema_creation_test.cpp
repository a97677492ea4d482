/*
 * Checks what table creation leaves on disk. The first half opens a table from its schema in an
 * empty folder and compares the file's column and index text with literal lists, one parameterized
 * run per table. The second half covers the rules around a file: one that exists is kept as it
 * stands, a creation that fails leaves nothing behind, scratch files of a killed creation are
 * cleared, and search indexes can be added later. Tables are closed before the folder or a file's
 * bytes are examined, since an open SQLite connection in WAL mode keeps side files next to the
 * table.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "data/installation.h"
#include "table_fixture.h"

// The six tables, and the access log of a test installation, as the creation rule writes them,
// read back with plain SQLite as the gate side and outside tools read them.

namespace {

// The schema is held as a function, so building the static list below calls no code from another
// source file during static initialization.
struct SchemaCase {
  const TableSchema& (*schema)();
  const char* columns;  // name type, in order
  const char* indexes;  // name(unique) key [DESC], in order of creation
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SchemaCase; failures then show the table name instead of raw bytes.
void PrintTo(const SchemaCase& c, std::ostream* os) { *os << c.schema().name.toStdString(); }

// The expected text is written out rather than derived from the schemas, so a schema change has to
// be made here too. A (1) marks a unique index. The table precios declares no primary key column:
// its uniqueness comes from the index named Primary.
const SchemaCase kSchemas[] = {
    {abonadosSchema,
     "ida INTEGER PRIMARY KEY AUTOINCREMENT|dni TEXT(20)|nombre TEXT(20)|apellidos TEXT(40)|"
     "direccion TEXT(40)|localidad TEXT(20)|provincia TEXT(20)|cp INTEGER|telefono1 TEXT(20)|"
     "telefono2 TEXT(20)|tipoa INTEGER|estado INTEGER|vip BOOLEAN|dentro BOOLEAN|falta DATE|"
     "fperiodo INTEGER",
     "iBuscaNombre(0) nombre|iBuscaApellidos(0) apellidos|iBuscaDni(0) dni|"
     "iBuscaTelefono1(0) telefono1|iEstado(0) estado|iDentro(0) dentro"},
    {vehiculosSchema,
     "idc INTEGER PRIMARY KEY AUTOINCREMENT|ida INTEGER|idCard INTEGER|matricula TEXT(10)|"
     "color TEXT(15)|modelo TEXT(40)|idplaza TEXT(5)",
     "iAbonados(0) ida idCard|iCards(0) idCard"},
    {cardsSchema,
     "id INTEGER PRIMARY KEY AUTOINCREMENT|idowner INTEGER|idh INTEGER|idCard INTEGER|"
     "vCard INTEGER|fechaM DATE|acceso BOOLEAN|vip BOOLEAN|msg TEXT(32)",
     "iOwner(0) idowner|iCards(1) idCard"},
    {facturasSchema,
     "id INTEGER PRIMARY KEY AUTOINCREMENT|idc INTEGER|fechaE DATE|fechaS DATE|horaE TIME|"
     "horaS TIME|importe CURRENCY|pagado BOOLEAN|fechaP DATE",
     "iOwner(0) idc|iExpira(0) fechaS DESC|iPago(0) fechaP idc importe|iPagado(0) pagado id "
     "importe"},
    {tabonadosSchema,
     "idta INTEGER PRIMARY KEY AUTOINCREMENT|desc TEXT(15)|cuota CURRENCY|acceso BOOLEAN|"
     "faccesoAM INTEGER|faccesoPM INTEGER|msg TEXT(32)",
     ""},
    {preciosSchema, "Tiempo INTEGER|Precio CURRENCY", "Primary(1) Tiempo"},
    {accesosSchema,
     "id INTEGER PRIMARY KEY AUTOINCREMENT|idCard INTEGER|fechaE DATE|horaE TIME|fechaS DATE|"
     "horaS TIME|PuedeSalir BOOLEAN",
     "iCards(0) idCard|iSalida(0) PuedeSalir fechaS|iEntrada(0) fechaE horaE|"
     "iFechaS(0) fechaS horaS"},
};

class SchemaTest : public TableTest, public testing::WithParamInterface<SchemaCase> {};

TEST_P(SchemaTest, CreatesTheTableWithItsFieldsAndIndexesEmpty) {
  const TableSchema& schema = GetParam().schema();
  const QString path = QStringLiteral("datos/%1.db").arg(schema.name);
  auto table = openTable(schema);
  EXPECT_EQ(table->recordCount(), 0);
  EXPECT_EQ(table->fieldCount(), schema.fields.size());
  // Closing the last connection makes SQLite remove the -wal and -shm files, which the exact
  // folder listing below would otherwise include.
  table->close();
  EXPECT_EQ(QDir(pathOf("datos")).entryList(QDir::Files | QDir::Hidden),
            QStringList{QFileInfo(path).fileName()});

  RawFile file(pathOf(path));
  const QByteArray name = schema.name.toUtf8();
  // The declared column list as it stands in the file's own CREATE TABLE.
  QString create = file.rows(
      QByteArray("SELECT sql FROM sqlite_master WHERE name = '" + name + "'").constData());
  // Cuts at the first parenthesis only, so lengths such as TEXT(20) survive, then drops the
  // closing one. For example ("Tiempo" INTEGER, "Precio" CURRENCY) becomes Tiempo INTEGER|Precio
  // CURRENCY.
  create = create.section(u'(', 1).chopped(1).replace(u'"', QString()).replace(", ", "|");
  EXPECT_EQ(create, QString::fromLatin1(GetParam().columns));
  // SQLite numbers a table's indexes from the newest, so descending seq gives the order of
  // creation. The key = 1 condition leaves out the rowid column that index_xinfo also reports.
  const QString indexes = file.rows(
      QByteArray("SELECT l.name || '(' || l.\"unique\" || ') ' || group_concat(x.name || "
                 "CASE x.\"desc\" WHEN 1 THEN ' DESC' ELSE '' END, ' ') FROM pragma_index_list('" +
                 name +
                 "') l, pragma_index_xinfo(l.name) x WHERE x.key = 1 GROUP BY l.seq "
                 "ORDER BY l.seq DESC")
          .constData());
  EXPECT_EQ(indexes.split(u'\n', Qt::SkipEmptyParts).join(u'|'),
            QString::fromLatin1(GetParam().indexes));
  // WAL mode is recorded in the file itself, so this separate connection sees what the creation
  // set.
  EXPECT_EQ(file.rows("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(file.rows(QByteArray("SELECT count(*) FROM \"" + name + "\"").constData()), "0");
}

INSTANTIATE_TEST_SUITE_P(Tables, SchemaTest, testing::ValuesIn(kSchemas), [](const auto& info) {
  return testName(info.param.schema().name.toStdString());
});

class CreationRuleTest : public TableTest {};

TEST_F(CreationRuleTest, AnExistingFileIsNeitherTestedNorChanged) {
  {
    // The file gets a field the schema lacks and misses those it has, so a later open that altered
    // or rebuilt it would show in the field names and the bytes.
    Table other("datos/abonados.db");
    other.addFieldDef({"ida", FieldType::AutoInc});
    other.addFieldDef({"otro", FieldType::Text, 5});
    other.createTable();
  }
  QFile file(pathOf("datos/abonados.db"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  auto table = openTable(abonadosSchema());
  EXPECT_EQ(table->fieldNames(), (QStringList{"ida", "otro"}));
  EXPECT_THROW(table->fieldByName("dni"), EngineError);
  table->close();
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
}

// A database of another program that happens to hold a table of the desk's name is not the
// desk's table file: it is refused as it stands, not switched to the desk's journal.
TEST_F(CreationRuleTest, AFileHoldingOtherTablesIsRefusedAndLeftAsItIs) {
  const QString path = pathOf("datos/abonados.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE abonados (ida INTEGER PRIMARY KEY, nombre TEXT);"
                           "CREATE TABLE clientes (id INTEGER PRIMARY KEY, nombre TEXT);"
                           "INSERT INTO abonados (nombre) VALUES ('Ana');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  try {
    openTable(abonadosSchema());
    // ADD_FAILURE does not return, unlike FAIL, so the checks on the file's bytes still run if the
    // open wrongly succeeds.
    ADD_FAILURE() << "opened";
  } catch (const EngineError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("otras tablas (clientes)"))) << e.what();
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), before);
  EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
  RawFile raw(path);
  // "delete" is the SQLite default journal the file was made with; a switch to WAL would have
  // persisted in its header.
  EXPECT_EQ(raw.rows("PRAGMA journal_mode"), "delete");
}

// Readable by the gate side, which may run as another user: the permissions of any new file.
TEST_F(CreationRuleTest, ANewFileHasTheUsualPermissions) {
  // The mask is fixed so the result does not depend on who runs the tests: 0666 without 022 is
  // 0644. It applies to the whole process, hence the restore right after the creation.
  const mode_t mask = ::umask(022);
  openTable(tabonadosSchema())->close();
  ::umask(mask);
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(pathOf("datos/tabonados.db")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(CreationRuleTest, WithoutDatosFolderNothingIsCreated) {
  // rmdir removes only an empty folder, so this also confirms that nothing was in it beforehand.
  ASSERT_TRUE(QDir(workDir()).rmdir("datos"));
  auto table = tableOf(preciosSchema());
  try {
    table->open();
    FAIL() << "opened";
  } catch (const EngineError& e) {
    EXPECT_TRUE(e.message().contains("precios")) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains("datos")) << e.message().toStdString();
  }
  EXPECT_FALSE(QDir(workDir()).exists("datos"));
}

TEST_F(CreationRuleTest, AFailedCreationLeavesNoFile) {
  Table table("datos/roto.db");
  table.addFieldDef({"id", FieldType::AutoInc});
  // The index names a field that was never defined, which makes the creation fail. Listing hidden
  // files too catches a scratch file left under a dotted name.
  table.addIndexDef({"iNada", "nada", {}});
  EXPECT_THROW(table.createTable(), EngineError);
  EXPECT_TRUE(QDir(pathOf("datos")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A desk killed while it created a table leaves its scratch files; the next creation of the same
// table removes them, but not those a running desk still holds, nor those of other tables.
TEST_F(CreationRuleTest, LeftoversOfACreationAreRemovedByTheNext) {
  // Scratch names are a dot, the table's file name, a dot and six characters, with optional -wal
  // or -shm. The last entry is a side file whose main file is already gone.
  const QStringList stale{".tabonados.db.Ab3xZ9", ".tabonados.db.Ab3xZ9-wal",
                          ".tabonados.db.Ab3xZ9-shm", ".tabonados.db.Qq1234-wal"};
  // Near misses, in order: another table's scratch file, one that is locked, one without the
  // leading dot, and one whose ending is not six characters.
  const QStringList kept{".precios.db.Ab3xZ9", ".tabonados.db.Held01", "tabonados.db.Ab3xZ9",
                         ".tabonados.db.bak"};
  for (const QString& name : stale + kept) writeFile("datos/" + name, "x");
  // A running desk holds its scratch file locked while it builds the table.
  const int held = ::open(QFile::encodeName(pathOf("datos/.tabonados.db.Held01")), O_RDWR);
  ASSERT_GE(held, 0);
  // A flock lock belongs to this particular open of the file, so another open conflicts with it
  // even within the same process. That lets the test stand in for a running desk; the descriptor
  // must stay open until the creation is over.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  openTable(tabonadosSchema())->close();
  ::close(held);
  QStringList expected = kept;
  expected << "tabonados.db";
  expected.sort();
  EXPECT_EQ(QDir(pathOf("datos")).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(u' '),
            expected.join(u' '));
}

TEST_F(CreationRuleTest, CreatingOverAnExistingFileIsRefused) {
  openTable(preciosSchema())->close();
  Table again("datos/precios.db");
  again.addFieldDef({"x", FieldType::Integer});
  EXPECT_THROW(again.createTable(), EngineError);
  auto table = openTable(preciosSchema());
  EXPECT_EQ(table->fieldNames(), (QStringList{"Tiempo", "Precio"}));
}

TEST_F(CreationRuleTest, TariffRowsAreListedByTiempoAndUnique) {
  auto table = openTable(preciosSchema());
  // Inserted out of order, so a listing in order of insertion would fail.
  for (int tiempo : {60, 9001, 30}) {
    table->insert();
    table->fieldByName("Tiempo").setAsInteger(tiempo);
    table->post();
  }
  QList<int> listed;
  for (table->first(); !table->eof(); table->next())
    listed << table->fieldByName("Tiempo").asInteger();
  EXPECT_EQ(listed, (QList<int>{30, 60, 9001}));
  table->insert();
  table->fieldByName("Tiempo").setAsInteger(60);
  // The duplicate value is accepted into the field and refused when the row is posted.
  EXPECT_THROW(table->post(), EngineError);
}

}  // namespace

// An installation made before the search indexes: the explicit step adds them to its existing
// table, keeps its rows, leaves alone what it has, and the sums read the same rows either way.
TEST_F(CreationRuleTest, SearchIndexesAreAddedToAnExistingTableWithItsRowsKept) {
  // Creating from this copy leaves out iPago and iPagado, as in an older table.
  TableSchema before = facturasSchema();
  before.searchIndexes.clear();
  {
    auto table = openTable(before);
    // Two rows fall in March, one of them on its first day: 10000 + 25000 = 35000. The April and
    // February rows must stay out of the sum.
    for (const auto& [idc, paidOn, importe] : {std::tuple{5, "2025-03-01", 10000},
                                               {-1, "2025-03-02", 25000},
                                               {7, "2025-04-01", 4000},
                                               {-1, "2025-02-28", 8000}}) {
      table->append();
      table->fieldByName("idc").setAsInteger(idc);
      table->fieldByName("fechaP").setAsDateTime(
          dateToDateTime(QDate::fromString(QLatin1String(paidOn), Qt::ISODate)));
      table->fieldByName("importe").setAsMoney(importe);
      table->post();
    }
  }
  RawFile file(pathOf("datos/TbFacturas.db"));
  const char* indexes = "SELECT group_concat(name, ' ') FROM pragma_index_list('TbFacturas')";
  const QString without = file.rows(indexes);
  ASSERT_FALSE(without.contains("iPago"));
  // Opens the table afresh on each call, so the second sum runs with the indexes in place, and
  // closes it again before addSearchIndexes, which refuses an open table.
  auto marchTotal = [this] {
    Table table("datos/TbFacturas.db");
    table.open();
    table.setFilter("[fechaP] >= '01/03/2025' AND [fechaP] <= '31/03/2025'");
    table.setFiltered(true);
    return table.sum("importe");
  };
  const Money total = marchTotal();
  EXPECT_EQ(total, Money(35000));

  // The second run finds both indexes present and must add nothing.
  for (int run = 0; run < 2; ++run) {
    Table table("datos/TbFacturas.db");
    addSearchIndexes(table, facturasSchema());
  }
  // The list comes newest first, so iPago was added before iPagado, and the earlier indexes follow
  // unchanged.
  EXPECT_EQ(file.rows(indexes), "iPagado iPago " + without);
  EXPECT_EQ(file.rows("SELECT count(*) FROM TbFacturas"), "4");
  EXPECT_EQ(file.rows("PRAGMA integrity_check"), "ok");
  // iPago starts with fechaP, which serves the date range, and also holds importe, so SQLite can
  // sum from the index without reading the table's rows.
  EXPECT_TRUE(file.rows("EXPLAIN QUERY PLAN SELECT sum(importe) FROM TbFacturas WHERE fechaP >= "
                        "'2025-03-01' AND fechaP <= '2025-03-31'")
                  .contains("COVERING INDEX iPago"));
  EXPECT_EQ(marchTotal(), total);
}

TEST_F(CreationRuleTest, SearchIndexesAreNotAddedToAnOpenTable) {
  auto table = openTable(facturasSchema());
  EXPECT_THROW(addSearchIndexes(*table, facturasSchema()), EngineError);
}
