#pragma once

#include <QWidget>
#include <memory>

#include "platform/application.h"

// Opens a business window from the menu: builds it with the menu as owner, hides the menu,
// shows the window modally (its exec()) until it closes, shows the menu again and destroys the
// window. When the construction fails, the failure goes to the standard error box and the menu
// stays as it is. Window is built as Window(owner).
template <class Window>
void openBusinessWindow(QWidget* menu) {
  std::unique_ptr<Window> window;
  try {
    window = std::make_unique<Window>(menu);
  } catch (...) {
    showCurrentFailure();
    return;
  }
  // The menu comes back even if the modal show itself fails.
  struct ShowMenuAgain {
    QWidget* menu;
    ~ShowMenuAgain() { menu->show(); }
  } showAgain{menu};
  menu->hide();
  window->exec();
}

// Registers the shell's pictures (a resource of a static library is not registered by itself).
void initShellResources();

// Centres a top-level window on its screen's available area, frame included.
void placeCentred(QWidget* window);
