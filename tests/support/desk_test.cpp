#include "support/desk_test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cctype>

#include "platform/regional.h"

void DeskTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  m_previousDir = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("datos")));
  const QString defaults = QStringLiteral(ZUL_INSTALLATION_DEFAULTS);
  ASSERT_TRUE(QFile::copy(defaults, pathOf(QFileInfo(defaults).fileName())));

  auto responder = std::make_unique<ScriptedResponder>();
  // The pointer is taken before the move, which leaves the unique_ptr empty.
  m_responder = responder.get();
  installResponder(std::move(responder));
  auto clock = std::make_unique<SettableClock>(QDate(2025, 3, 14), QTime(9, 30));
  m_clock = clock.get();
  installClock(std::move(clock));
  auto sounds = std::make_unique<SoundRecorder>();
  m_sounds = sounds.get();
  installSoundPlayer(std::move(sounds));
  installProgramLocation(std::make_unique<FixedProgramLocation>(m_dir.path()));
  useDecimalComma();
}

void DeskTest::TearDown() {
  // Null when an assertion stopped SetUp early, since TearDown runs even then.
  if (m_responder) {
    EXPECT_EQ(m_responder->pendingAnswers(), 0) << "scripted answers left unused";
  }
  installTestStandIns();
  // Leaves the temporary directory before m_dir is destroyed and removes it; some platforms refuse
  // to delete the current directory.
  QDir::setCurrent(m_previousDir);
}

void DeskTest::writeZulIni(const QByteArray& content) const {
  writeFile(QStringLiteral("ZUL.INI"), content);
}

void DeskTest::removeZulIni() const { QFile::remove(pathOf(QStringLiteral("ZUL.INI"))); }

void DeskTest::writeFile(const QString& relative, const QByteArray& content) const {
  const QString path = pathOf(relative);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // Without the Text flag the bytes are written as given, so \r\n is not altered.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(content), content.size());
}

void DeskTest::useDecimalComma() { setRegionalLocale(decimalCommaLocale()); }

void DeskTest::useDecimalPoint() { setRegionalLocale(decimalPointLocale()); }

// The decimal point stays in force after the last run, until it is set again or TearDown restores
// the comma.
void DeskTest::inBothNumberFormats(const std::function<void(bool comma)>& body) {
  for (const bool comma : {true, false}) {
    SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
    setRegionalLocale(comma ? decimalCommaLocale() : decimalPointLocale());
    body(comma);
  }
}

void whenModalShown(std::function<void(QWidget*)> action, const QWidget* besides, int timeoutMs) {
  // Returns at once. The timer fires later inside the modal window's own event loop, while the
  // code that opened it is blocked.
  auto* poll = new QTimer(qApp);
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  QPointer<const QWidget> skip(besides);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != skip && modal->isVisible()) {
      // Stopped before action runs, or a nested event loop in it could trigger the action twice.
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
  installResponder(std::make_unique<ScriptedResponder>());
  installClock(std::make_unique<SettableClock>(QDate(2025, 3, 14), QTime(9, 30)));
  installSoundPlayer(std::make_unique<SoundRecorder>());
  installProgramLocation(nullptr);
  installSaveFileChooser(nullptr);
  setRegionalLocale(decimalCommaLocale());
}

std::string testName(std::string label) {
  for (char& c : label) {
    // The cast matters because isalnum is undefined for negative char values. "card gone" becomes
    // "card_gone".
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return label;
}
