#pragma once

#include <QStringList>

class QWidget;

// Whether a shown window, the toolkit's own dialogs among them, speaks Spanish: its title, the
// captions of its labels, buttons, group boxes and tabs, drop-down items, column titles, and the
// texts and tips of its actions and buttons (a tool bar's picture buttons show only their tips).
// Adds a test failure for each text holding a word of the toolkit's English interface ("Cancel",
// "Folder", "Next page"), naming the control, and returns the texts checked.
//
//   whenModalShown([&](QWidget* dialog) { shown = expectNoEnglishWord(*dialog); ... });
QStringList expectNoEnglishWord(const QWidget& window);
