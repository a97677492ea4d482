// Feeds arbitrary bytes to the INI profile reader and reads every ZUL.INI key from them, in
// memory.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "config/zul_ini.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const IniProfile profile = IniProfile::fromBytes(bytes);
  for (const char* section : {"ZUL_g", "zul_w", "ticketE", "", "["}) {
    for (const char* key : {"cfgPWD", "cab1", "", "="}) {
      if (const auto value = profile.value(section, key)) {
        // A value never keeps surrounding blanks or a line end.
        if (value->contains('\n') || value->contains('\r')) std::abort();
        if (!value->isEmpty() && (value->front() == ' ' || value->back() == ' ')) std::abort();
      }
    }
  }

  const ZulIni ini = ZulIni::fromBytes(bytes);
  ini.periodAmounts();
  ini.writerPort();
  ini.cardLayoutKeys();
  for (int port = -1; port <= 4; ++port) ini.serialDevice(port);
  parseNumberList(ini.entryTerminalsText());
  parseNumberList(ini.exitTerminalsText());
  ini.ticketTemplate("ticketE");
  ini.ticketTemplate("ticketS");
  parseNumberList(QString::fromLatin1(bytes));
  return 0;
}
