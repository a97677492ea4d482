// The first bytes pick the values of the ticket, the code page and the regional settings; the
// rest is a template line as ZUL.INI holds it. The line is expanded and sent to a printer file,
// which must then hold as many bytes as the expanded text has characters, no byte FF, and no
// control token left as text.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "config/zul_ini.h"
#include "platform/regional.h"
#include "tickets/ticketline.h"
#include "tickets/ticketport.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

template <typename T>
T take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = std::min(sizeof value, size);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

constexpr const char* kTokens[] = {"[r]", "[n]",  "[fc]", "[F]",  "[f]", "[B]", "[b]", "[E]",
                                   "[e]", "[fA]", "[fB]", "[fC]", "[L]", "[C]", "[R]"};
constexpr const char* kCodePages[] = {"Windows-1252", "CP850", "ISO-8859-15", "Klingon"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto choice = take<std::uint8_t>(data, size);
  const auto number = take<qint64>(data, size);
  const auto amount = take<Money>(data, size);
  const auto stay = take<qint64>(data, size);
  // Date-times within the table layer's range of days, fractions included.
  const DateTime entry = take<std::int32_t>(data, size) / 1000.0;
  const DateTime exit = take<std::int32_t>(data, size) / 1000.0;
  const QString line = iniText(QByteArray(reinterpret_cast<const char*>(data), size));

  setRegionalLocale(choice & 1 ? QLocale(QLocale::Spanish, QLocale::Spain) : QLocale::c());
  const QString text = ExpandTicketLine(line, number, amount, stay, entry, exit);

  static QTemporaryDir dir;
  const QString device = QDir(dir.path()).filePath("lp0");
  QFile printer(device);
  if (!printer.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  printer.close();

  PrinterJob job(PrinterSettings{device, kCodePages[(choice >> 1) % 4]});
  require(job.OpenPrinterPort("LPT1"));
  require(job.SendPrinterLine(text));
  job.ClosePrinterPort();

  require(printer.open(QIODevice::ReadOnly));
  const QByteArray bytes = printer.readAll();
  require(bytes.size() == text.toUcs4().size());
  require(!bytes.contains('\xFF'));
  for (const char* token : kTokens) require(!bytes.contains(token));
  return 0;
}
