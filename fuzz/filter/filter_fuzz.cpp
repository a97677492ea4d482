// Feeds arbitrary text to the filter parser and, when it parses, builds the condition against a
// table's fields. Whatever the text, the condition holds only column names, operators and
// placeholders: one placeholder per bound value, and no character of a literal.
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "data/engine_error.h"
#include "data/filter.h"
#include "filter_columns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  SqlCondition condition;
  try {
    condition =
        filterCondition(parseFilter(text, "TbFacturas"), text, "TbFacturas", invoiceFilterColumn);
  } catch (const EngineError& e) {
    // A refusal quotes the filter it refused.
    if (!e.message().contains(text)) std::abort();
    return 0;
  }
  static const QRegularExpression term(QString::fromLatin1(
      R"re(^"(idc|pagado|fechaP|horaE|importe|nombre)" (= \?|<> \?|< \?|> \?|<= \?|>= \?|IS NULL|IS NOT NULL)$)re"));
  qsizetype placeholders = 0;
  if (!condition.sql.isEmpty()) {
    for (const QString& part : condition.sql.split(QStringLiteral(" AND "))) {
      if (!term.match(part).hasMatch()) std::abort();
      placeholders += part.count(u'?');
    }
  }
  if (placeholders != condition.values.size()) std::abort();
  return 0;
}
