/*
 * Asks for a file name through a replaceable chooser and writes content to disk in one step. The
 * two halves are independent: the chooser only returns a path, and saveWholeFile reports its own
 * failures to the user.
 */
#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/dialogs.h"
#include "platform/installed_slot.h"

namespace {

class ToolkitSaveFileChooser final : public SaveFileChooser {
 public:
  std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                        const QString& nameFilter,
                                        const QString& suggestedName) override {
    QFileDialog dialog(owner, title, QString(), nameFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix comes without its dot: "ocupacion.png" gives "png", and a typed "mayo" comes back
    // as "mayo.png".
    dialog.setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return std::nullopt;
    return dialog.selectedFiles().first();
  }
};

InstalledSlot<SaveFileChooser, ToolkitSaveFileChooser>& installedChooser() {
  static InstalledSlot<SaveFileChooser, ToolkitSaveFileChooser> slot;
  return slot;
}

}  // namespace

void installSaveFileChooser(std::unique_ptr<SaveFileChooser> chooser) {
  installedChooser().install(std::move(chooser));
}

std::optional<QString> chooseSaveFile(QWidget* owner, const QString& title,
                                      const QString& nameFilter, const QString& suggestedName) {
  return installedChooser().get().chooseSaveFile(owner, title, nameFilter, suggestedName);
}

bool saveWholeFile(const QString& path, const QByteArray& content) {
  QSaveFile file(path);
  // The order matters: the bytes go to a temporary file that replaces the target only in commit().
  // A failed open or short write skips the commit, and the temporary file is discarded.
  if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
    return true;
  showMessage(QStringLiteral("No se puede guardar el archivo %1").arg(path));
  return false;
}
