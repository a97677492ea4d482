#include "data/postgres_folding.h"

#include "data/spanish_folding.h"

namespace {

// Sorts after every letter: "n" followed by it stands for ñ, after every n and before o.
constexpr char32_t kAfterEveryLetter = 0x10FFFF;

void append(QString& text, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    text += QChar(QChar::highSurrogate(c));
    text += QChar(QChar::lowSurrogate(c));
  } else {
    text += QChar(char16_t(c));
  }
}

// The last letter of the Latin blocks: most text of the desk has no letter beyond it.
constexpr char32_t kLastLatin = 0x24F;

// translate() over every non-ASCII letter up to `last` that `map` changes; ASCII is left to the
// server's lower() in the "C" collation, which folds ASCII letters only.
QString translation(const QString& text, char32_t (*map)(char32_t), char32_t last) {
  QString from, to;
  for (char32_t c = 0x80; c <= last; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const char32_t mapped = map(c);
    if (mapped == c) continue;
    append(from, c);
    append(to, mapped);
  }
  return QStringLiteral("translate(lower(%1 COLLATE \"C\"), '%2', '%3')").arg(text, from, to);
}

// The text with every letter mapped: the server's translate() looks each letter up in a list, so
// text of ASCII or Latin letters only (nearly all) takes a short list or none.
QString mapped(const QString& text, char32_t (*map)(char32_t)) {
  return QStringLiteral(
             "CASE WHEN %1 ~ '^[\\x01-\\x7f]*$' THEN lower(%1 COLLATE \"C\") WHEN %1 ~ "
             "'^[\\x01-\\u024f]*$' THEN %2 ELSE %3 END")
      .arg(text, translation(text, map, kLastLatin), translation(text, map, 0x10FFFF));
}

char32_t folded(char32_t c) { return spanishFold(c); }

char32_t baseLetter(char32_t c) {
  const char32_t f = spanishFold(c);
  return f == kEnye ? kEnye : spanishBaseLetter(f);
}

QString function(const char* name, const QString& arguments, const char* result,
                 const QString& body) {
  return QStringLiteral(
             "CREATE OR REPLACE FUNCTION %1(%2) RETURNS %3 LANGUAGE sql IMMUTABLE STRICT "
             "PARALLEL SAFE AS $zul$ SELECT %4 $zul$")
      .arg(QLatin1String(name), arguments, QLatin1String(result), body);
}

}  // namespace

QStringList postgresFoldingFunctions() {
  const QString t = QStringLiteral("t");
  QString enyeKey = QStringLiteral("n");
  append(enyeKey, kAfterEveryLetter);
  const QString base = QStringLiteral("replace(%1, 'ñ', '%2')").arg(mapped(t, baseLetter), enyeKey);
  // The key is the base letters, chr(1) (below every letter, so a shorter base sorts first), then
  // the folded letters, which tell apart texts with the same base letters.
  return {function(kPostgresSortKeyFunction, QStringLiteral("t text"), "text",
                   QStringLiteral("%1 || chr(1) || %2").arg(base, mapped(t, folded))),
          function(kPostgresFoldFunction, QStringLiteral("t text"), "text", mapped(t, folded)),
          // A call on the body alone, which the server writes into the statement in place of the
          // call: an index on the folded text then serves the prefix as a range of that index.
          function(kPostgresPrefixFunction, QStringLiteral("t text, p text"), "boolean",
                   QStringLiteral("starts_with(%1(t) COLLATE \"C\", %1(p))")
                       .arg(QLatin1String(kPostgresFoldFunction)))};
}
