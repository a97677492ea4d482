#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// A catalogue of the language of locale, installed for the whole program; false when there is
// none in folder.
bool installCatalogue(const QLocale& locale, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(locale, name, QStringLiteral("_"), folder) &&
      QCoreApplication::installTranslator(translator))
    return true;
  delete translator;
  return false;
}

}  // namespace

bool installToolkitTranslations(const QLocale& locale) {
  if (!installCatalogue(locale, QStringLiteral("qtbase"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  // Installed last, so asked first: it answers only the texts the toolkit's catalogue lacks.
  installCatalogue(locale, QStringLiteral("zul"), QStringLiteral(":/translations"));
  return true;
}
