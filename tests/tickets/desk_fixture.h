#pragma once

// The ticket desk's tables in the test's datos/: the sales, the tariff, the cards and an access
// log as zul-accesos makes it; the printer is a file of the test's folder.
#include <QByteArray>
#include <QList>
#include <optional>
#include "cash/journal.h"

#include "support/desk_test.h"
#include "values/money.h"

struct StoredAccess {
  int id = 0;
  int idCard = 0;
  QString fechaE, horaE, fechaS, horaS;  // as the field texts show them, empty when empty
  bool puedeSalir = false;
};

struct StoredSale {
  int idc = 0;
  QString fechaE, horaE, fechaS, horaS;
  Money importe = 0;
  bool pagado = false;
  QString fechaP;
  bool operator==(const StoredSale&) const = default;
};
void PrintTo(const StoredSale& s, std::ostream* os);

struct sqlite3;

// Another program's connection to a table file of datos/, to hold a lock on it or to change it
// behind the desk's back (a trigger that refuses a write). Closed when it goes.
class OtherProgram final {
 public:
  explicit OtherProgram(const QString& file);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  void run(const char* sql);  // a statement SQLite refuses fails the test

 private:
  sqlite3* m_db = nullptr;
};

class TicketDeskTest : public DeskTest {
 protected:
  void SetUp() override;
  // Registers the engines of a test whose tables are not the files of datos/; runs before the
  // tables are made. A test that cannot have its engines skips itself.
  virtual void chooseEngines() {}

  // ZUL.INI with the printer at the file "printer" (created empty), short templates and `more`.
  void writeDeskIni(const QByteArray& more = {});
  QByteArray printed() const;  // the bytes the printer file received

  void addTariffStep(int tiempo, double precio);
  // Records of the access log as another program adds them; gives the id of the last.
  int addAccessRecords(int count);
  QList<StoredAccess> accessRecords();
  std::optional<StoredAccess> accessRecord(int id);
  QList<StoredSale> sales();
  QList<JournalEntry> journalRows();  // the payment journal, empty when it does not exist
};
