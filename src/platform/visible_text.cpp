#include "platform/visible_text.h"

namespace {

constexpr char16_t kControlPictures = 0x2400;  // U+2400 "␀" onwards: one picture per C0 control
constexpr char16_t kDeletePicture = 0x2421;

}  // namespace

QString visibleText(const QString& text, qsizetype limit) {
  const bool cut = text.size() > limit;
  QString shown = text.left(limit);
  // A cut between the halves of a UTF-16 pair leaves no half behind.
  if (cut && !shown.isEmpty() && shown.back().isHighSurrogate()) shown.chop(1);
  for (QChar& c : shown) {
    const char16_t code = c.unicode();
    if (code == u'\n' || code == u'\t') continue;
    if (code < 0x20) c = QChar(char16_t(kControlPictures + code));
    if (code == 0x7F) c = QChar(kDeletePicture);
  }
  return cut ? shown + u'…' : shown;
}
