#pragma once

#include <QString>

// The system clipboard as plain text.
void setClipboardText(const QString& text);
QString clipboardText();
