/*
 * Loads Qt's own catalogue for a locale and, for Spanish, backs it with a small built-in table of
 * texts. Both translators are children of the application object, which must exist before the
 * call. A failed load installs nothing, the table included.
 */
#include "platform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace {

// Texts of the toolkit that its Spanish catalogue lacks: the kinds that the file dialogs' lists
// show beside each entry.
class SpanishGaps final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    static const struct {
      const char* context;
      const char* source;
      const char* spanish;
    } gaps[] = {
        {"QAbstractFileIconProvider", "Drive", "Unidad"},
        {"QAbstractFileIconProvider", "Folder", "Carpeta"},
        {"QAbstractFileIconProvider", "Shortcut", "Acceso directo"},
        {"QAbstractFileIconProvider", "File", "Archivo"},
        {"QAbstractFileIconProvider", "%1 File", "Archivo %1"},
    };
    if (!context || !source) return {};
    for (const auto& gap : gaps)
      if (std::strcmp(context, gap.context) == 0 && std::strcmp(source, gap.source) == 0)
        return QString::fromUtf8(gap.spanish);
    // A null string sends Qt on to the next translator, so texts outside the table are not
    // blanked.
    return {};
  }

  // With no file loaded, the base class would report itself empty.
  bool isEmpty() const override { return false; }
};

}  // namespace

bool installToolkitTranslations(const QLocale& locale) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  // Qt asks the translator installed last first, so the catalogue goes in second and the table
  // answers only what it leaves open.
  if (locale.language() == QLocale::Spanish)
    QCoreApplication::installTranslator(new SpanishGaps(QCoreApplication::instance()));
  return QCoreApplication::installTranslator(translator);
}
