/*
 * Gives each test a private working folder and known process-wide state: current directory, clock,
 * program location, locale and engines. SetUp replaces that state and TearDown puts back the
 * defaults used outside tests. The file helpers resolve names against the temporary folder, so
 * what they write is also what relative paths find.
 */
#include "support/rules_test.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>

#include "data/engine.h"
#include "platform/regional.h"

void RulesTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  m_previousDir = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("datos")));
  const QString defaults = QStringLiteral(ZUL_INSTALLATION_DEFAULTS);
  ASSERT_TRUE(QFile::copy(defaults, pathOf(QFileInfo(defaults).fileName())));

  auto clock = std::make_unique<SettableClock>(QDate(2025, 3, 14), QTime(9, 30));
  // The raw pointer is taken before the move, which leaves the unique_ptr empty; testClock()
  // relies on it.
  m_clock = clock.get();
  installClock(std::move(clock));
  installProgramLocation(std::make_unique<FixedProgramLocation>(m_dir.path()));
  useDecimalComma();
  resetEngines();
}

void RulesTest::TearDown() {
  resetEngines();
  installCoreTestStandIns();
  // Leaves the temporary folder before the fixture's destructor removes it.
  QDir::setCurrent(m_previousDir);
}

void RulesTest::writeZulIni(const QByteArray& content) const {
  writeFile(QStringLiteral("ZUL.INI"), content);
}

void RulesTest::removeZulIni() const { QFile::remove(pathOf(QStringLiteral("ZUL.INI"))); }

void RulesTest::writeFile(const QString& relative, const QByteArray& content) const {
  const QString path = pathOf(relative);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A failed assertion here returns only from this helper; the calling test is marked as failed
  // but goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(file.write(content), content.size());
}

void RulesTest::useDecimalComma() { setRegionalLocale(decimalCommaLocale()); }

void RulesTest::useDecimalPoint() { setRegionalLocale(decimalPointLocale()); }

void RulesTest::inBothNumberFormats(const std::function<void(bool comma)>& body) {
  for (const bool comma : {true, false}) {
    SCOPED_TRACE(comma ? "decimal comma" : "decimal point");
    // The locale of the last pass, the decimal point, stays in force after the loop.
    setRegionalLocale(comma ? decimalCommaLocale() : decimalPointLocale());
    body(comma);
  }
}

void installCoreTestStandIns() {
  installClock(std::make_unique<SettableClock>(QDate(2025, 3, 14), QTime(9, 30)));
  installProgramLocation(nullptr);
  setRegionalLocale(decimalCommaLocale());
}

std::string testName(std::string label) {
  for (char& c : label) {
    // The cast matters because isalnum is undefined for negative char values, which non-ASCII
    // bytes can be.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return label;
}
