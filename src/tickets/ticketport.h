#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

#include "platform/codepage.h"
#include "platform/printerport.h"
#include "tickets/ticketprint.h"

// How long one ticket may take to reach the printer, from the opening of "LPT1"; what the
// printer has not taken by then is dropped.
inline constexpr std::chrono::seconds kTicketWriteBound{5};

// The bytes of one printer line: the text in the code page, one byte per character, each
// control token ("[B]", "[fc]", ...) overwritten in place by its ESC/POS command, every byte FF
// made 00. As many bytes as the text has characters.
QByteArray PrinterLineBytes(const QString& text, const CodePage& codePage);

// "LPT1" while one ticket is printed: opened, written line by line until the ticket's deadline,
// closed. Nothing is ever reported.
class PrinterJob final {
 public:
  explicit PrinterJob(const PrinterSettings& settings);

  // "LPT1" is the settings' device; any other name is no device here.
  bool OpenPrinterPort(const QString& name);
  // Whether every byte of the line was written. After a line that was not, or once the
  // ticket's time is up, nothing more is written.
  bool SendPrinterLine(const QString& text);
  void ClosePrinterPort();

 private:
  QString m_device;
  CodePage m_codePage;
  PrinterPort PrinterHandle;
  PrinterPort::Deadline m_deadline;
  bool m_givenUp = true;
};
