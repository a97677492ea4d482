#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

#include "data/installation.h"
#include "values/datetime.h"
#include "values/money.h"

class Table;

// Keeps the access log open for one operation only, so that every operation reads it as the
// gate side left it. A missing or unreadable file is the table layer's error at construction.
class AccessLogOperation final {
 public:
  explicit AccessLogOperation(Table& log);
  ~AccessLogOperation();
  AccessLogOperation(const AccessLogOperation&) = delete;
  AccessLogOperation& operator=(const AccessLogOperation&) = delete;

 private:
  Table& m_log;
};

// A ticket's access record as the desk reads it; empty dates and times read as 0.
struct AccessRecord {
  int id = 0;
  int idCard = 0;
  DateTime fechaE = 0, horaE = 0, fechaS = 0, horaS = 0;
  bool hasExit = false;  // the gate side recorded the exit date
  DateTime entry() const { return fechaE + horaE; }
  DateTime exit() const { return fechaS + horaS; }
};

// The ticket number of an access record: its id × 2 + 1 (odd numbers mark ticket cards).
inline int ticketNumber(int accessId) { return accessId * 2 + 1; }

// A new record entered at the moment given and not free to leave, with its ticket number; the
// cursor stays on it. The record and its number reach the log together: when either write
// fails the log is closed, which drops the record, and the failure is thrown on.
AccessRecord issueAccessRecord(Table& log, QDate day, QTime time);
// The first record whose idCard is the number (an integer, or text the table layer compares
// with the integer field: other text is its error).
bool locateTicket(Table& log, const QVariant& number);
AccessRecord currentAccessRecord(Table& log);
// PuedeSalir = true on the current record; the fields the gate side writes are left as they are.
// A write that fails leaves the record as it was.
void markFreeToLeave(Table& log);

// The sale of a ticket appended to TbFacturas: idc kOccasionalIdc, the entry of the record, the
// exit and the payment at the moment given, paid. Gives the sale row's id; a write that fails
// leaves no row and the table browsing.
int appendTicketSale(Table& sales, const AccessRecord& record, QDate day, QTime time, Money amount);
// Takes a sale row back; one already gone is nothing to do.
void removeTicketSale(Table& sales, int saleId);
