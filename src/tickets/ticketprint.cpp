/*
 * Loads the ticket templates and printer settings from the ini and prints tickets from them. Each
 * print call opens its own PrinterJob, feeds it the expanded lines and closes it. Placeholders are
 * filled in here; control tokens stay in the text until the job turns it into bytes.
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
                    PrinterSettings::fromIni(ini)) {
  // The constructor delegated to takes no closing lines, so a printer built through it directly
  // prints a closing ticket as a lone line feed.
  m_closingLines = readTicketTemplate(ini, QLatin1String(kClosingTicketSection));
}

TicketPrinter::TicketPrinter(QStringList entryLines, QStringList exitLines, PrinterSettings printer)
    : m_entryLines(std::move(entryLines)),
      m_exitLines(std::move(exitLines)),
      m_printer(std::move(printer)) {}

template <typename Expand>
void TicketPrinter::print(const QStringList& lines, Expand expand) const {
  const QString lineFeed(u'\n');
  PrinterJob job(m_printer);
  // The result can be ignored: after a failed open the job writes none of the lines sent to it.
  job.OpenPrinterPort(QStringLiteral("LPT1"));
  job.SendPrinterLine(lineFeed);
  for (const QString& line : lines) {
    job.SendPrinterLine(expand(line));
    // Sent apart from the text, so that an empty template line still advances the paper.
    job.SendPrinterLine(lineFeed);
  }
  job.ClosePrinterPort();
}

void TicketPrinter::PrintTicket(qint64 number, TicketKind kind, Money amount, qint64 stayCode,
                                DateTime entry, DateTime exit) const {
  print(kind == TicketKind::Entry ? m_entryLines : m_exitLines, [&](const QString& line) {
    return ExpandTicketLine(line, number, amount, stayCode, entry, exit);
  });
}

void TicketPrinter::PrintClosingTicket(const ClosingRecord& closing) const {
  print(m_closingLines, [&](const QString& line) { return ExpandClosingLine(line, closing); });
}
