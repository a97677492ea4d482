#pragma once

#include <QWidget>
#include <memory>

#include "platform/window_frame.h"

namespace Ui {
class TMainForm;
}
class QEventLoop;

// The main menu: opens each business window while it hides itself, and ends the program when it
// is closed. Heights are outer heights (title bar and borders included): 290 shows the header
// and the upper buttons, 390 the lower panel too.
class TMainForm final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kCompactHeight = 290;
  static constexpr int kExtendedHeight = 390;

  explicit TMainForm(QWidget* owner = nullptr);
  ~TMainForm() override;

  // Shows the menu modally; returns when the menu is closed. Hiding the menu (while a business
  // window is open) does not end it.
  void showModal();

  int outerHeight() const;
  void setOuterHeight(int height);

  // Handlers of the buttons. Those that open a business window are one call of
  // openBusinessWindow<Window>(this) each (window_lifecycle.h), defined in zulg_menu.cpp with
  // their window and connected in connectButtons().
  void BitBtn1Click();  // TForm2, subscriber types
  void BitBtn2Click();  // TForm1, subscriber file
  void BitBtn3Click();  // TiFact, billing information
  void BitBtn4Click();  // TfEstadisticas when ZUL.INI turns it on, else "not in this version"
  void BitBtn5Click();  // "&Configuración": 290 <-> 390
  void BitBtn6Click();  // TfTarifas, non-subscriber tariff
  void BitBtn7Click();  // TfTickets, ticket desk
  void BitBtn8Click();  // "Estados": does nothing
  void BitBtn9Click();  // TgFact, monthly invoice emission

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void connectButtons();

  std::unique_ptr<Ui::TMainForm> m_ui;
  QEventLoop* m_modalLoop = nullptr;
  OuterHeight m_outerHeight{this, kCompactHeight};
};
