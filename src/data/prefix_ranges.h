#pragma once

#include <QVariantList>

// Where a case-insensitive prefix can match in a binary index of UTF-8 text. The prefix test
// (zul_prefix, Spanish folding) decodes each letter of the stored text and compares it folded, so
// a stored text it accepts begins, byte for byte, with one of the plain-ASCII letters that fold to
// the prefix's first letter (then to its second), or has a byte of 0x80 or more where the prefix
// has that letter (any other letter, or bytes that are not UTF-8). Each such start is one range of
// the binary order; the test itself still decides every row found in them.
//
// The ranges come in a fixed number of slots of two bounds each, [from, to) as bytes, so that one
// statement serves every prefix; an unused slot has both bounds empty (NULL: it finds nothing).
// The stored texts that begin with a byte of 0x80 or more, and stored values that are not text,
// are not in these slots: the statement reads them as ranges of their own.
inline constexpr int kPrefixRangeSlots = 6;

// The 2 * kPrefixRangeSlots bounds for this prefix; empty when the prefix narrows nothing (an
// empty prefix, which every text begins with).
QVariantList prefixRangeBounds(const QString& prefix);
