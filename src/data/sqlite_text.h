#pragma once

// Text as the desk reads it from an SQLite file. A reading decodes stored UTF-8 into UTF-16, and
// bytes an outside tool stored that are not UTF-8 come back with a replacement character: a
// value read then differs from the stored bytes, and a comparison with what was read must see
// the stored value decoded the same way.
struct sqlite3;

// zul_leido(value): text decoded and encoded again as a reading does; any other value as it is.
inline constexpr char kTextAsReadFunction[] = "zul_leido";

// Registers the function on the connection; false when SQLite refuses it.
bool installTextAsRead(sqlite3* handle);
