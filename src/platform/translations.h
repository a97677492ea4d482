#pragma once

#include <QLocale>

// Installs the toolkit's own translations (button texts such as "Cancelar", the edit boxes'
// context menu) for the language of locale, from the system's Qt translations folder, and for
// Spanish the desk's catalogue of the dialog texts that the toolkit's one lacks (the print
// dialog's "Páginas", the file dialogs' "Carpeta"). Gives false when the toolkit has none for
// the language; the toolkit then speaks English.
bool installToolkitTranslations(const QLocale& locale);
