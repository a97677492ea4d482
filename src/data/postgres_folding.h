#pragma once

#include <QString>
#include <QStringList>

// Case-insensitive text on a PostgreSQL server, ordered and compared exactly as the SQLite
// connection's collation does (á as a, Ü as u, ñ between n and o). The server has no such
// collation, so two SQL functions of the installation's schema stand in for it:
//   zul_ci(text):   a sort key whose binary ("C") order is the collation's order, and whose
//                   equality is the collation's equality;
//   zul_fold(text): the text case-folded, as many letters as the text;
//   zul_starts(text, prefix): the text begins with the prefix, both case-folded.
// They are built here from the same letter tables the SQLite collation uses.

inline constexpr char kPostgresSortKeyFunction[] = "zul_ci";
inline constexpr char kPostgresFoldFunction[] = "zul_fold";
inline constexpr char kPostgresPrefixFunction[] = "zul_starts";

// The statements that create (or replace) the functions in the current schema, zul_fold before
// zul_starts, which calls it.
QStringList postgresFoldingFunctions();
