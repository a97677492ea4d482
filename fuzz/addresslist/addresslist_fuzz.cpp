// The terminal address lists of ZUL.INI on arbitrary text. Every ';' ends one entry, which is
// either kept or reported once; text after the last ';' changes nothing.
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/dialogs.h"
#include "tickets/terminals.h"

namespace {

// Counts the boxes shown instead of showing them.
class CountingResponder final : public Responder {
 public:
  int messages = 0;
  void message(const QString&, const QString&) override { ++messages; }
  bool confirm(const QString&, const QString&) override { std::abort(); }
  std::optional<QString> input(const QString&, const QString&, const QString&, bool) override {
    std::abort();
  }
  void error(const QString&) override { std::abort(); }
};

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto owned = std::make_unique<CountingResponder>();
  CountingResponder* counter = owned.get();
  installResponder(std::move(owned));
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const QList<int> addresses = ParseAddressList(text);
  const int messages = counter->messages;
  require(addresses.size() + messages == text.count(u';'));

  counter->messages = 0;
  require(ParseAddressList(text + QStringLiteral("9x")) == addresses);
  require(counter->messages == messages);
  return 0;
}
