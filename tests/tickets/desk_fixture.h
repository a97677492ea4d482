#pragma once

// The ticket desk's tables in the test's datos/: the sales, the tariff, the cards and an access
// log as zul-accesos makes it; the printer is a file of the test's folder.
#include <QByteArray>
#include <QList>
#include <optional>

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

class TicketDeskTest : public DeskTest {
 protected:
  void SetUp() override;

  // ZUL.INI with the printer at the file "printer" (created empty), short templates and `more`.
  void writeDeskIni(const QByteArray& more = {});
  QByteArray printed() const;  // the bytes the printer file received

  void addTariffStep(int tiempo, double precio);
  // Records of the access log as another program adds them; gives the id of the last.
  int addAccessRecords(int count);
  QList<StoredAccess> accessRecords();
  std::optional<StoredAccess> accessRecord(int id);
  QList<StoredSale> sales();
};
