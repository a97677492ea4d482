#pragma once

#include <QLocale>

// Installs the toolkit's own translations (button texts such as "Cancelar", the edit boxes'
// context menu) for the language of locale, from the system's Qt translations folder, and for
// Spanish the few texts that the toolkit's catalogue lacks (the file dialogs' "Carpeta"). Gives
// false when none is installed for it; the toolkit then speaks English.
bool installToolkitTranslations(const QLocale& locale);
