// Feeds arbitrary text to the amount reader in both notations and both decimal marks. An amount
// read stays within the limit, and its plain text reads back as the same amount.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "values/money.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const auto notation : {MoneyNotation::Plain, MoneyNotation::Scientific}) {
    for (const QChar mark : {QChar(u'.'), QChar(u',')}) {
      const auto amount = parseMoney(text, QStringView(&mark, 1), notation);
      if (!amount) continue;
      if (*amount > kMaxMoneyUnits * kMoneyScale || *amount < -kMaxMoneyUnits * kMoneyScale)
        std::abort();
      if (parseMoney(moneyText(*amount, mark), QStringView(&mark, 1)) != amount) std::abort();
    }
  }
  return 0;
}
