#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class TAcercaDe;
}
class TMainForm;

// The splash window: the installation's artwork over "portada.jpg" for five seconds, then the
// main menu. Construction fails (throws) when "portada.jpg" cannot be loaded.
class TAcercaDe final : public QDialog {
  Q_OBJECT

 public:
  explicit TAcercaDe(QWidget* owner = nullptr);
  ~TAcercaDe() override;

  // The menu that the timer shows; it is built after the splash.
  void setMainMenu(TMainForm* menu) { m_menu = menu; }

  // Ends the splash: hides it, shows the menu modally and, once the menu closes, closes the
  // splash and ends the program's event loop.
  void Timer1Timer();

 protected:
  // The splash is the main window: closing it ends the program's event loop.
  void closeEvent(QCloseEvent* event) override;
  // Escape would only hide it (QDialog's reject), leaving the program running unseen.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<Ui::TAcercaDe> m_ui;
  QTimer* m_timer;  // Timer1, 5000 ms from construction
  TMainForm* m_menu = nullptr;
};
