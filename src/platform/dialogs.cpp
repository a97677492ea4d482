#include "platform/dialogs.h"
#include "platform/installed_slot.h"
#include "platform/visible_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>

namespace {

QString applicationTitle() { return QCoreApplication::applicationName(); }

// Room for the whole title in the window manager's title bar, beside its icon, buttons and
// padding; the bar's face is not ours to know, so the bold application face stands in for it.
int titleBarWidth(const QString& title) {
  // Pixels added to the text width: a title 200 pixels wide asks for a box of 360.
  constexpr int kBesideTheTitle = 160;
  QFont face = QApplication::font();
  face.setBold(true);
  return QFontMetrics(face).horizontalAdvance(title) + kBesideTheTitle;
}

class WidgetResponder final : public Responder {
 public:
  void message(const QString& text, const QString& title) override {
    QMessageBox::information(QApplication::activeWindow(), title, text, QMessageBox::Ok);
  }

  // Every question of the desk comes before a step that cannot be undone (a deletion, a card
  // made unusable): Enter gives the safe answer.
  bool confirm(const QString& text, const QString& title) override {
    return QMessageBox::question(QApplication::activeWindow(), title, text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel) == QMessageBox::Ok;
  }

  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool masked) override {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(initial);
    // The box's layout sets its minimum size, so the width is given as a size.
    box.resize(std::max(box.sizeHint().width(), titleBarWidth(title)), box.sizeHint().height());
    // Cancelling gives nullopt, while OK on an empty field gives an empty string, so callers can
    // tell the two apart.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue();
  }

  void error(const QString& text) override {
    QMessageBox::critical(QApplication::activeWindow(), applicationTitle(), text, QMessageBox::Ok);
  }
};

InstalledSlot<Responder, WidgetResponder>& installedResponder() {
  static InstalledSlot<Responder, WidgetResponder> slot;
  return slot;
}

}  // namespace

// Takes ownership and destroys the previous responder, so a reference kept from responder() is no
// longer valid afterwards.
void installResponder(std::unique_ptr<Responder> responder) {
  installedResponder().install(std::move(responder));
}

Responder& responder() { return installedResponder().get(); }

void showMessage(const QString& text) { responder().message(text, applicationTitle()); }

bool askOkCancel(const QString& text, const QString& title) {
  return responder().confirm(text, title);
}

std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                const QString& initial) {
  return responder().input(title, prompt, initial, false);
}

std::optional<QString> passwordBox(const QString& title, const QString& prompt) {
  return responder().input(title, prompt, {}, true);
}

// A failure may quote anything an input held: the box shows a screenful of it, NULs visible.
void showErrorBox(const QString& text) { responder().error(visibleText(text, kScreenfulOfText)); }
