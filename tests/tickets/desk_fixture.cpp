#include "desk_fixture.h"

#include <sqlite3.h>

#include <QFile>
#include <ostream>

#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "tickets/accesslog.h"

namespace {

// The schema is applied by the hook that runs before opening, so the hook must be set before
// open(). The Table then goes out of scope and leaves the file for the desk.
void create(const QString& file, const TableSchema& schema) {
  Table table(file);
  table.onBeforeOpen = [&schema](Table& t) { applyCreationRule(t, schema); };
  table.open();
}

// The access log in its own engine context, as the desk opens it.
void openAccessLog(Table& log) {
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  log.open();
}

QString textOf(Table& table, const char* field) {
  return table.fieldByName(QLatin1String(field)).asString();
}

}  // namespace

OtherProgram::OtherProgram(const QString& file) {
  EXPECT_EQ(
      sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr),
      SQLITE_OK)
      << file.toStdString();
}

OtherProgram::~OtherProgram() { sqlite3_close(m_db); }

void OtherProgram::run(const char* sql) {
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// GoogleTest finds this by argument-dependent lookup, so it stays outside the unnamed namespace,
// beside StoredSale's own scope.
void PrintTo(const StoredSale& s, std::ostream* os) {
  *os << "{idc " << s.idc << ", E " << s.fechaE.toStdString() << " " << s.horaE.toStdString()
      << ", S " << s.fechaS.toStdString() << " " << s.horaS.toStdString() << ", importe "
      << s.importe << ", pagado " << s.pagado << ", P " << s.fechaP.toStdString() << "}";
}

void TicketDeskTest::SetUp() {
  DeskTest::SetUp();
  chooseEngines();
  if (IsSkipped()) return;
  create(QStringLiteral("datos/TbFacturas.db"), facturasSchema());
  create(QStringLiteral("datos/precios.db"), preciosSchema());
  create(QStringLiteral("datos/cards.db"), cardsSchema());
  ASSERT_TRUE(createAccessLog());
  writeDeskIni();
}

// `more` follows the [ZUL_c] keys: bare keys such as IDsVumoE join that section, while text with
// its own header starts another.
void TicketDeskTest::writeDeskIni(const QByteArray& more) {
  writeFile(QStringLiteral("printer"), {});
  writeZulIni("[ZUL_c]\r\nDispositivoLPT1=" + pathOf(QStringLiteral("printer")).toLocal8Bit() +
              "\r\n" + more +
              "\r\n[ticketE]\r\ncab1=ENTRADA [idt]\r\n[ticketS]\r\ncab1=SALIDA [idt] [mm]\r\n");
}

// An unreadable or absent file also gives no bytes, so an empty result alone does not prove that
// the printer file exists.
QByteArray TicketDeskTest::printed() const {
  QFile file(pathOf(QStringLiteral("printer")));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TicketDeskTest::addTariffStep(int tiempo, double precio) {
  Table prices(QStringLiteral("datos/precios.db"));
  prices.open();
  prices.insert();
  prices.fieldByName("Tiempo").setAsInteger(tiempo);
  prices.fieldByName("Precio").setAsMoney(moneyFromDouble(precio));
  prices.post();
}

int TicketDeskTest::addAccessRecords(int count) {
  Table log(QString::fromLatin1(kAccessLogFile));
  openAccessLog(log);
  int id = 0;
  for (int i = 0; i < count; ++i) {
    log.insert();
    log.fieldByName("idCard").setAsInteger(-1);
    log.post();
    id = log.fieldByName("id").asInteger();
  }
  return id;
}

QList<StoredAccess> TicketDeskTest::accessRecords() {
  Table log(QString::fromLatin1(kAccessLogFile));
  openAccessLog(log);
  QList<StoredAccess> records;
  for (log.first(); !log.eof(); log.next())
    records.append({log.fieldByName("id").asInteger(), log.fieldByName("idCard").asInteger(),
                    textOf(log, "fechaE"), textOf(log, "horaE"), textOf(log, "fechaS"),
                    textOf(log, "horaS"), log.fieldByName("PuedeSalir").asBoolean()});
  return records;
}

std::optional<StoredAccess> TicketDeskTest::accessRecord(int id) {
  for (const StoredAccess& record : accessRecords())
    if (record.id == id) return record;
  return std::nullopt;
}

QList<JournalEntry> TicketDeskTest::journalRows() {
  Table journal(QString::fromLatin1(kJournalFile));
  if (!journal.fileExists()) return {};
  journal.open();
  QList<JournalEntry> rows;
  for (journal.first(); !journal.eof(); journal.next()) rows.append(currentJournalEntry(journal));
  return rows;
}

QList<StoredSale> TicketDeskTest::sales() {
  Table sales(QStringLiteral("datos/TbFacturas.db"));
  sales.open();
  QList<StoredSale> rows;
  for (sales.first(); !sales.eof(); sales.next())
    rows.append({sales.fieldByName("idc").asInteger(), textOf(sales, "fechaE"),
                 textOf(sales, "horaE"), textOf(sales, "fechaS"), textOf(sales, "horaS"),
                 sales.fieldByName("importe").asMoney(), sales.fieldByName("pagado").asBoolean(),
                 textOf(sales, "fechaP")});
  return rows;
}
