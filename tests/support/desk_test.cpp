#include "support/desk_test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void DeskTest::SetUp() {
  RulesTest::SetUp();
  // A fatal assertion in the base SetUp returns only from that function, so this one has to stop
  // by itself.
  if (HasFatalFailure()) return;
  auto responder = std::make_unique<ScriptedResponder>();
  m_responder = responder.get();
  installResponder(std::move(responder));
  auto sounds = std::make_unique<SoundRecorder>();
  m_sounds = sounds.get();
  installSoundPlayer(std::move(sounds));
}

void DeskTest::TearDown() {
  if (m_responder) {
    EXPECT_EQ(m_responder->pendingAnswers(), 0) << "scripted answers left unused";
  }
  RulesTest::TearDown();
  installTestStandIns();
}

void whenModalShown(std::function<void(QWidget*)> action, const QWidget* besides, int timeoutMs) {
  auto* poll = new QTimer(qApp);
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  // QPointer turns null if that window is destroyed, so no dangling address is compared on later
  // ticks.
  QPointer<const QWidget> skip(besides);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != skip && modal->isVisible()) {
      // Stop before running the action: if it spins an event loop, another tick would run it
      // again.
      poll->stop();
      poll->deleteLater();
      action(modal);
    } else if (elapsed->elapsed() > timeoutMs) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window appeared";
    }
  });
  poll->start(5);
}

void installTestStandIns() {
  installCoreTestStandIns();
  installResponder(std::make_unique<ScriptedResponder>());
  installSoundPlayer(std::make_unique<SoundRecorder>());
  installSaveFileChooser(nullptr);
}
