/*
 * Gives SQLite a collation and a prefix function that work on UTF-8 bytes, decoding one letter at
 * a time and folding its case. The collation also reduces accented letters to their base for a
 * first comparison, whereas the prefix test stops at case folding. installSpanishFolding() must
 * run on each connection that uses either name.
 */
#include "data/spanish_folding.h"

#include <sqlite3.h>

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The caller must check that p is before end, since the lead byte is read untested. Bytes C3 B1
// give 3, then 3 * 64 + 0x31 = 0xF1, which is ñ.
char32_t decodeUtf8(const unsigned char*& p, const unsigned char* end) {
  const unsigned char lead = *p++;
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  char32_t c = lead & (0x3F >> extra);
  while (extra-- > 0 && p < end && (*p & 0xC0) == 0x80) c = (c << 6) | (*p++ & 0x3F);
  return c;
}

// Sort weight of a folded letter: accented Latin letters weigh as their base letter, ñ between
// n and o. Equal weights are then told apart by the letters themselves.
std::uint32_t primaryWeight(char32_t folded) {
  // Doubling leaves a gap: n weighs 220, ñ 221 and o 222.
  if (folded == kEnye) return 'n' * 2 + 1;
  return spanishBaseLetter(folded) * 2;
}

// Accents decide only between texts otherwise equal: "cafe" comes before "café", and "café" before
// "cafes". SQLite stores indexes in this order, so changing it would invalidate those already in
// files.
int compareFolded(void*, int lengthA, const void* textA, int lengthB, const void* textB) {
  auto a = static_cast<const unsigned char*>(textA);
  auto b = static_cast<const unsigned char*>(textB);
  const unsigned char* endA = a + lengthA;
  const unsigned char* endB = b + lengthB;
  int secondary = 0;
  while (a < endA && b < endB) {
    const char32_t ca = spanishFold(decodeUtf8(a, endA));
    const char32_t cb = spanishFold(decodeUtf8(b, endB));
    if (ca == cb) continue;
    const std::uint32_t wa = primaryWeight(ca);
    const std::uint32_t wb = primaryWeight(cb);
    if (wa != wb) return wa < wb ? -1 : 1;
    if (secondary == 0) secondary = ca < cb ? -1 : 1;
  }
  if (a < endA) return 1;
  if (b < endB) return -1;
  return secondary;
}

// zul_prefix(text, prefix, ignoreCase): 1 when text begins with prefix.
void prefixFunction(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_int(context, 0);
    return;
  }
  const unsigned char* text = sqlite3_value_text(argv[0]);
  // The byte count is asked after the text, because fetching the text may convert the value.
  const unsigned char* textEnd = text + sqlite3_value_bytes(argv[0]);
  const unsigned char* prefix = sqlite3_value_text(argv[1]);
  const unsigned char* prefixEnd = prefix + sqlite3_value_bytes(argv[1]);
  if (sqlite3_value_int(argv[2]) == 0) {
    const auto length = prefixEnd - prefix;
    sqlite3_result_int(context, textEnd - text >= length && std::memcmp(text, prefix, length) == 0);
    return;
  }
  while (prefix < prefixEnd) {
    // Letters are compared by case alone: "Á" matches "á" but not "a". An empty prefix matches any
    // text.
    if (text == textEnd || spanishFold(decodeUtf8(text, textEnd)) != spanishFold(decodeUtf8(prefix, prefixEnd))) {
      sqlite3_result_int(context, 0);
      return;
    }
  }
  sqlite3_result_int(context, 1);
}

}  // namespace

char32_t spanishFold(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return QChar::toCaseFolded(c);
}

char32_t spanishBaseLetter(char32_t folded) {
  static const std::array<char32_t, 0x250> latin = [] {
    std::array<char32_t, 0x250> table{};
    for (char32_t c = 0; c < table.size(); ++c) {
      table[c] = c;
      // ñ is skipped because its decomposition would make it an n.
      if (c < 0x80 || c == kEnye) continue;
      const QString base = QChar::decomposition(c);
      if (QChar::decompositionTag(c) == QChar::Canonical && !base.isEmpty() &&
          base[0].unicode() < 0x80)
        table[c] = spanishFold(base[0].unicode());
    }
    return table;
  }();
  return folded < latin.size() ? latin[folded] : folded;
}

bool installSpanishFolding(sqlite3* handle) {
  return sqlite3_create_collation_v2(handle, kFoldingCollation, SQLITE_UTF8, nullptr,
                                     compareFolded, nullptr) == SQLITE_OK &&
         sqlite3_create_function_v2(handle, kPrefixFunction, 3,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, prefixFunction,
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
}
