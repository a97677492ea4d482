/*
 * Registers fallback families with Qt's font matching, for the whole application.
 */
#include "platform/faces.h"

#include <QFont>
#include <QStringList>

void installFaceSubstitutes() {
  const struct {
    const char* formFace;
    QStringList installed;
  } substitutes[] = {
      {"Arial", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
      {"MS Sans Serif", {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
      {"Arial Black", {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")}},
  };
  // The order of each list counts: Qt tries the families from first to last when the named face is
  // not installed.
  for (const auto& face : substitutes)
    QFont::insertSubstitutions(QString::fromLatin1(face.formFace), face.installed);
}
