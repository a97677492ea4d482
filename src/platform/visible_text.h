#pragma once

#include <QString>

// Text as a box shows it: a control character, which a label drops or cuts the text at, shown as
// its picture (a NUL as "␀"), line breaks and tabs kept; at most `limit` characters, a longer
// text cut there and ended with "…".
QString visibleText(const QString& text, qsizetype limit);

// What a message box can show at once.
inline constexpr qsizetype kScreenfulOfText = 2000;
