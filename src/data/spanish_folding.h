#pragma once

// Case-insensitive text on an SQLite connection, folding Spanish letters too (á as a, Ü as u, ñ
// between n and o): the collation of case-insensitive indexes and the prefix test of locates.
struct sqlite3;

inline constexpr char kFoldingCollation[] = "ZUL_CI";
// zul_prefix(text, prefix, ignoreCase): 1 when text begins with prefix.
inline constexpr char kPrefixFunction[] = "zul_prefix";

// Registers both on the connection; false when SQLite refuses either.
bool installSpanishFolding(sqlite3* handle);
