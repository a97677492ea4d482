#pragma once

// Case-insensitive text on an SQLite connection, folding Spanish letters too (á as a, Ü as u, ñ
// between n and o): the collation of case-insensitive indexes and the prefix test of locates.
struct sqlite3;

inline constexpr char kFoldingCollation[] = "ZUL_CI";
// zul_prefix(text, prefix, ignoreCase): 1 when text begins with prefix.
inline constexpr char kPrefixFunction[] = "zul_prefix";

inline constexpr char32_t kEnye = 0xF1;  // ñ, a letter of its own between n and o

// The letter as case-insensitive comparisons see it (simple Unicode case folding).
char32_t spanishFold(char32_t c);
// The letter a folded letter sorts as: the base letter of an accented Latin one (á as a, ü as u),
// the letter itself otherwise; ñ stays ñ, which sorts after every n and before o.
char32_t spanishBaseLetter(char32_t folded);

// Registers both on the connection; false when SQLite refuses either.
bool installSpanishFolding(sqlite3* handle);
