#include "platform/toolkit_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

namespace {

bool isToolkitDialog(const QObject& object) {
  for (const char* kind : {"QFileDialog", "QPrintDialog", "QPrintPropertiesDialog"})
    if (object.inherits(kind)) return true;
  return false;
}

void widenToTheirTexts(const QDialog& dialog) {
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    if (!button->text().isEmpty())
      button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
  for (const QTreeView* list : dialog.findChildren<QTreeView*>()) {
    QHeaderView* header = list->header();
    for (int section = 0; section < header->count(); ++section)
      header->resizeSection(
          section, std::max(header->sectionSize(section), header->sectionSizeHint(section)));
  }
}

// Sees every toolkit dialog as it shows, after it has set (or restored) its own sizes.
class ToolkitDialogFitter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && isToolkitDialog(*watched))
      widenToTheirTexts(static_cast<const QDialog&>(*watched));
    return false;
  }
};

}  // namespace

void fitToolkitDialogsToTheirTexts() {
  static const bool installed = [] {
    QCoreApplication* application = QCoreApplication::instance();
    application->installEventFilter(new ToolkitDialogFitter(application));
    return true;
  }();
  Q_UNUSED(installed);
}
