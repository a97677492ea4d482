#include "platform/dialogs.h"
#include "platform/installed_slot.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QString applicationTitle() { return QCoreApplication::applicationName(); }

class WidgetResponder final : public Responder {
 public:
  void message(const QString& text, const QString& title) override {
    QMessageBox::information(QApplication::activeWindow(), title, text, QMessageBox::Ok);
  }

  bool confirm(const QString& text, const QString& title) override {
    return QMessageBox::question(QApplication::activeWindow(), title, text,
                                 QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Ok) == QMessageBox::Ok;
  }

  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool masked) override {
    bool ok = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                              masked ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    if (!ok) return std::nullopt;
    return text;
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

void showErrorBox(const QString& text) { responder().error(text); }
