#include "data/prefix_ranges.h"

#include <QByteArray>
#include <QVector>

#include "data/spanish_folding.h"

namespace {

constexpr char kFirstNonAscii = char(0x80);

// The plain-ASCII letters that the folding takes to this folded letter.
QByteArray asciiVariants(char32_t folded) {
  QByteArray variants;
  for (char32_t c = 0; c < 0x80; ++c)
    if (spanishFold(c) == folded) variants += char(c);
  return variants;
}

struct ByteRange {
  QByteArray from;
  QByteArray to;
};

// Every text that begins with `start`: from it to the start whose last byte is one more. Each
// start ends in a byte below 0x80, so the one more is a byte too.
ByteRange startingWith(const QByteArray& start) {
  QByteArray to = start;
  to.back() = char(to.back() + 1);
  return {start, to};
}

}  // namespace

QVariantList prefixRangeBounds(const QString& prefix) {
  const QList<uint> letters = prefix.toUcs4();
  if (letters.isEmpty()) return {};
  QVector<ByteRange> ranges;
  for (const char first : asciiVariants(spanishFold(letters[0]))) {
    const QByteArray start(1, first);
    if (letters.size() == 1) {
      ranges << startingWith(start);
      continue;
    }
    for (const char second : asciiVariants(spanishFold(letters[1])))
      ranges << startingWith(start + second);
    // A second letter outside ASCII, or bytes that are not UTF-8: all after `first` and 0x7F.
    ranges << ByteRange{start + kFirstNonAscii, startingWith(start).to};
  }
  QVariantList bounds;
  if (ranges.size() > kPrefixRangeSlots) return {};
  for (const ByteRange& range : ranges) bounds << range.from << range.to;
  while (bounds.size() < 2 * kPrefixRangeSlots) bounds << QVariant() << QVariant();
  return bounds;
}
