/*
 * Prints entry and exit tickets by running a template's lines through ExpandTicketLine and sending
 * the results to a PrinterJob. Templates and printer settings are copied out of ZUL.INI at
 * construction, so a later change to the file reaches only a TicketPrinter built after it.
 */
#include "tickets/ticketprint.h"

#include "tickets/ticketline.h"
#include "tickets/ticketport.h"

QStringList readTicketTemplate(const ZulIni& ini, const QString& section) {
  QStringList lines;
  for (const QByteArray& line : ini.ticketTemplate(section)) lines.append(iniText(line));
  return lines;
}

PrinterSettings PrinterSettings::fromIni(const ZulIni& ini) {
  return {ini.printerDevice(), ini.printerCodePage()};
}

TicketPrinter::TicketPrinter(const ZulIni& ini)
    : TicketPrinter(readTicketTemplate(ini, QLatin1String(kEntryTicketSection)),
                    readTicketTemplate(ini, QLatin1String(kExitTicketSection)),
                    PrinterSettings::fromIni(ini)) {}

TicketPrinter::TicketPrinter(QStringList entryLines, QStringList exitLines, PrinterSettings printer)
    : m_entryLines(std::move(entryLines)),
      m_exitLines(std::move(exitLines)),
      m_printer(std::move(printer)) {}

void TicketPrinter::PrintTicket(qint64 number, TicketKind kind, Money amount, qint64 stayCode,
                                DateTime entry, DateTime exit) const {
  const QStringList& lines = kind == TicketKind::Entry ? m_entryLines : m_exitLines;
  const QString lineFeed(u'\n');
  PrinterJob job(m_printer);
  job.OpenPrinterPort(QStringLiteral("LPT1"));
  job.SendPrinterLine(lineFeed);
  // No result is checked: after a line that fails, the job writes nothing more, so the remaining
  // calls have no effect. With the feed sent first, a template of two lines makes five sends.
  for (const QString& line : lines) {
    job.SendPrinterLine(ExpandTicketLine(line, number, amount, stayCode, entry, exit));
    job.SendPrinterLine(lineFeed);
  }
  job.ClosePrinterPort();
}
