#include "platform/toolkit_dialogs.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <algorithm>

namespace {

bool isToolkitDialog(const QObject& object) {
  for (const char* kind : {"QFileDialog", "QPrintDialog", "QPrintPropertiesDialog"})
    if (object.inherits(kind)) return true;
  return false;
}

// The columns of a file list as wide as their titles, and the dialog as wide as the columns
// (within the screen), so that none lies past the list's right edge.
void widenColumnsToTheirTitles(QDialog& dialog, const QTreeView& list) {
  QHeaderView* header = list.header();
  for (int section = 0; section < header->count(); ++section)
    header->resizeSection(section,
                          std::max(header->sectionSize(section), header->sectionSizeHint(section)));
  // The list shares its place with the dialog's other view, which shows first.
  const QWidget* place = list.parentWidget();
  while (place && !qobject_cast<const QStackedWidget*>(place)) place = place->parentWidget();
  const int room = (place ? place->width() : list.width()) - 2 * list.frameWidth();
  const int missing = header->length() + list.verticalScrollBar()->sizeHint().width() - room;
  if (missing <= 0) return;
  const int widest =
      dialog.screen() ? dialog.screen()->availableGeometry().width() : dialog.width() + missing;
  dialog.resize(std::min(widest, dialog.width() + missing), dialog.height());
}

void widenToTheirTexts(QDialog& dialog) {
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
    if (!button->text().isEmpty())
      button->setMinimumWidth(std::max(button->minimumWidth(), button->sizeHint().width()));
  for (const QTreeView* list : dialog.findChildren<QTreeView*>())
    widenColumnsToTheirTitles(dialog, *list);
}

// Sees every toolkit dialog as it shows, after it has set (or restored) its own sizes.
class ToolkitDialogFitter final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && isToolkitDialog(*watched))
      widenToTheirTexts(static_cast<QDialog&>(*watched));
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
