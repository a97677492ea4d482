/*
 * Checks that visibleText draws control characters as visible symbols, keeps line breaks and tabs,
 * and cuts a long text with an ellipsis.
 */
#include <gtest/gtest.h>

#include "platform/visible_text.h"

namespace {

struct VisibleCase {
  const char* name;
  QString text;
  // Counted in UTF-16 units without the ellipsis: at 3, abc stays whole and abcdef becomes abc….
  qsizetype limit;
  QString shown;
};

TEST(VisibleTextTest, ControlsShowAsPicturesAndALongTextIsCut) {
  // After "ab", a limit of 3 falls between the two units; the first half is dropped too, which
  // leaves "ab…".
  const QString pair = QString::fromUtf8("😀");  // two UTF-16 units
  for (const VisibleCase& c : {
           VisibleCase{"a NUL", QStringLiteral("3") + QChar(0) + QStringLiteral(" 5"), 10,
                       QStringLiteral("3␀ 5")},
           VisibleCase{"other controls",
                       QStringLiteral("a\x1b"
                                      "b\x7f"
                                      "c\rd"),
                       10, QStringLiteral("a␛b␡c␍d")},
           VisibleCase{"line breaks and tabs kept", QStringLiteral("a\nb\tc"), 10,
                       QStringLiteral("a\nb\tc")},
           VisibleCase{"short enough", QStringLiteral("abc"), 3, QStringLiteral("abc")},
           VisibleCase{"cut", QStringLiteral("abcdef"), 3, QStringLiteral("abc…")},
           VisibleCase{"no half of a pair left at the cut", QStringLiteral("ab") + pair, 3,
                       QStringLiteral("ab…")},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(visibleText(c.text, c.limit), c.shown);
  }
}

}  // namespace
