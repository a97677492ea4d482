#pragma once

// The toolkit's own dialogs, whoever opens them (the desk's save dialogs, the printer dialog and
// its file browser), fitted to their Spanish as they show: texts longer than the English the
// dialogs were laid out for ("Páginas desde", "Última modificación") would show cut, so each
// button gets the width of its text and each column of a file list the width of its title.
void fitToolkitDialogsToTheirTexts();
