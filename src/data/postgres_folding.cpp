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

// translate(t, from, to) over every non-ASCII letter that `map` changes; ASCII is left to the
// server's lower() in the "C" collation, which folds ASCII letters only.
QString translation(const QString& text, char32_t (*map)(char32_t)) {
  QString from, to;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (QChar::isSurrogate(c)) continue;
    const char32_t mapped = map(c);
    if (mapped == c) continue;
    append(from, c);
    append(to, mapped);
  }
  return QStringLiteral("translate(lower(%1 COLLATE \"C\"), '%2', '%3')").arg(text, from, to);
}

char32_t folded(char32_t c) { return spanishFold(c); }

char32_t baseLetter(char32_t c) {
  const char32_t f = spanishFold(c);
  return f == kEnye ? kEnye : spanishBaseLetter(f);
}

QString function(const char* name, const QString& body) {
  return QStringLiteral(
             "CREATE OR REPLACE FUNCTION %1(t text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
             "PARALLEL SAFE AS $zul$ SELECT %2 $zul$")
      .arg(QLatin1String(name), body);
}

}  // namespace

QStringList postgresFoldingFunctions() {
  const QString ascii = QStringLiteral("t ~ '^[\\x01-\\x7f]*$'");
  const QString fold = translation(QStringLiteral("t"), folded);
  QString enyeKey = QStringLiteral("n");
  append(enyeKey, kAfterEveryLetter);
  const QString base = QStringLiteral("replace(%1, 'ñ', '%2')")
                           .arg(translation(QStringLiteral("t"), baseLetter), enyeKey);
  // The key is the base letters, chr(1) (below every letter, so a shorter base sorts first), then
  // the folded letters, which tell apart texts with the same base letters. Pure ASCII text (most
  // of it) skips the long translation: its base letters are its folded ones.
  return {function(kPostgresFoldFunction,
                   QStringLiteral("CASE WHEN %1 THEN lower(t COLLATE \"C\") ELSE %2 END")
                       .arg(ascii, fold)),
          function(kPostgresSortKeyFunction,
                   QStringLiteral("CASE WHEN %1 THEN lower(t COLLATE \"C\") || chr(1) || "
                                  "lower(t COLLATE \"C\") ELSE %2 || chr(1) || %3 END")
                       .arg(ascii, base, fold))};
}
