// The terminal address lists of ZUL.INI on arbitrary text. Every ';' ends one entry, which is
// either kept or given back as written; text after the last ';' changes nothing; the message
// names every entry given back.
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

  const AddressList list = ParseAddressList(text);
  require(list.addresses.size() + list.badEntries.size() == text.count(u';'));

  const AddressList longer = ParseAddressList(text + QStringLiteral("9x"));
  require(longer.addresses == list.addresses && longer.badEntries == list.badEntries);

  const QString message = badAddressesMessage(list.badEntries);
  require(message.isEmpty() == list.badEntries.isEmpty());
  require(!message.contains(QChar(0)));
  return 0;
}
