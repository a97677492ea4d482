// The terminal address lists of ZUL.INI on arbitrary text. Every ';' ends one entry, which is
// either kept or rejected; text after the last ';' changes nothing.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "tickets/terminals.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const NumberList list = ParseAddressList(text);
  require(list.values.size() + list.rejected == text.count(u';'));

  const NumberList longer = ParseAddressList(text + QStringLiteral("9x"));
  require(longer.values == list.values);
  require(longer.rejected == list.rejected);
  return 0;
}
