#pragma once

#include <QString>
#include <QStringList>

#include "config/zul_ini.h"
#include "values/datetime.h"
#include "values/money.h"

enum class TicketKind { Entry, Exit };

inline constexpr char kEntryTicketSection[] = "ticketE";
inline constexpr char kExitTicketSection[] = "ticketS";
inline constexpr char kClosingTicketSection[] = "ticketC";

struct ClosingRecord;

// The lines of a ticket template as text: cab1, cab2, ... of the section, up to the first
// missing key or the value "<<EOF>>", each read as ZUL.INI's text values are.
QStringList readTicketTemplate(const ZulIni& ini, const QString& section);

// The printer "LPT1" as the installation has it: the device behind it and the code page its
// text is sent in, as read from ZUL.INI (an unknown code page counts as the default).
struct PrinterSettings {
  QString device;
  QString codePage;
  static PrinterSettings fromIni(const ZulIni& ini);
};

// What the ticket desk reads when it is built and prints from: both templates and the printer.
class TicketPrinter final {
 public:
  explicit TicketPrinter(const ZulIni& ini);
  TicketPrinter(QStringList entryLines, QStringList exitLines, PrinterSettings printer);

  const QStringList& EntryTicketLines() const { return m_entryLines; }
  const QStringList& ExitTicketLines() const { return m_exitLines; }
  const QStringList& ClosingTicketLines() const { return m_closingLines; }
  const PrinterSettings& printer() const { return m_printer; }

  // Opens "LPT1", writes the ticket of the kind's template and closes it. Reports nothing: a
  // missing device, a failed write or a printer that stops taking bytes only cost the ticket.
  void PrintTicket(qint64 number, TicketKind kind, Money amount, qint64 stayCode, DateTime entry,
                   DateTime exit) const;
  // The cash closing's ticket, from the ticketC template, the same way.
  void PrintClosingTicket(const ClosingRecord& closing) const;

 private:
  // A line feed, then each line expanded and its line feed, on "LPT1".
  template <typename Expand>
  void print(const QStringList& lines, Expand expand) const;

  QStringList m_entryLines;
  QStringList m_exitLines;
  QStringList m_closingLines;
  PrinterSettings m_printer;
};
