#pragma once

#include <QString>
#include <memory>
#include <optional>

// Every box the desk shows goes through the installed responder: message boxes (OK),
// confirmations (OK / Cancel, Cancel the default button), input boxes (plain and masked) and the standard error box.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void message(const QString& text, const QString& title) = 0;
  virtual bool confirm(const QString& text, const QString& title) = 0;  // true on OK
  virtual std::optional<QString> input(const QString& title, const QString& prompt,
                                       const QString& initial, bool masked) = 0;
  virtual void error(const QString& text) = 0;
};

// The real responder (QMessageBox, QInputDialog) is installed until a test installs another;
// installing nullptr restores it.
void installResponder(std::unique_ptr<Responder> responder);
Responder& responder();

// Short forms used by the windows. The title of a plain message is the application's.
void showMessage(const QString& text);
bool askOkCancel(const QString& text, const QString& title);
std::optional<QString> inputBox(const QString& title, const QString& prompt,
                                const QString& initial = {});
std::optional<QString> passwordBox(const QString& title, const QString& prompt);
void showErrorBox(const QString& text);
