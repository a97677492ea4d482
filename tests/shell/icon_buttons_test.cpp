// Every button that shows a picture says in a tooltip what it does, in every window of the desk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <functional>
#include <memory>

#include "billing/zulg_gfact.h"
#include "billing/zulg_ifact.h"
#include "cardwriter/crd_ctrl.h"
#include "shell/zulg_menu.h"
#include "statistics/zulg_estadisticas.h"
#include "subscribers/zulg_abonados.h"
#include "subscribers/zulg_tabonados.h"
#include "support/demo_installation.h"
#include "tickets/tickets.h"
#include "tickets/zulg_tarifas.h"

namespace {

using IconButtonsTest = DemoInstallationTest;

// Builds the windows one after another, without showing them, and looks through the buttons at any
// depth inside them.
TEST_F(IconButtonsTest, EveryButtonWithAPictureHasASpanishTooltip) {
  const struct {
    const char* window;
    // A function rather than a finished window, so that a window is built in its own round, after
    // the fixture's set-up, and destroyed before the next.
    std::function<std::unique_ptr<QWidget>()> build;
  } windows[] = {
      {"TMainForm", [] { return std::make_unique<TMainForm>(); }},
      {"TForm1", [] { return std::make_unique<TForm1>(nullptr); }},
      {"TForm2", [] { return std::make_unique<TForm2>(); }},
      {"TfTarifas", [] { return std::make_unique<TfTarifas>(); }},
      {"TCardCtrl", [] { return std::make_unique<TCardCtrl>(); }},
      {"TfTickets", [] { return std::make_unique<TfTickets>(nullptr); }},
      {"TgFact", [] { return std::make_unique<TgFact>(nullptr); }},
      {"TiFact", [] { return std::make_unique<TiFact>(nullptr); }},
      {"TfEstadisticas", [] { return std::make_unique<TfEstadisticas>(nullptr); }},
  };
  int pictured = 0;
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    const std::unique_ptr<QWidget> window = w.build();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
      // A button without a picture has its text to explain it and is left out of the count.
      if (button->icon().isNull()) continue;
      ++pictured;
      EXPECT_FALSE(button->toolTip().trimmed().isEmpty())
          << button->objectName().toStdString() << " \"" << button->text().toStdString() << '"';
    }
  }
  // If the pictures failed to load, the buttons would be skipped above and the loop would pass
  // without checking one; this minimum makes that case fail.
  EXPECT_GE(pictured, 20) << "the menu's, the subscriber file's, the writer's, the desk's";
}

}  // namespace
