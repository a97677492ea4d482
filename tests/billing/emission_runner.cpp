// The monthly invoice emission of one installation, run as the desk runs it when the user picks
// month and year and presses the button; the tests kill it at random moments.
//
//   emission_runner DIR MONTH YEAR    DIR holds datos/ and ZUL.INI; prints "ready" before the run
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "billing/zulg_gfact.h"
#include "platform/location.h"

namespace {

class InstallationFolder final : public ProgramLocation {
 public:
  explicit InstallationFolder(QString folder) : m_folder(std::move(folder)) {}
  QString executableDirectory() const override { return m_folder; }

 private:
  QString m_folder;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 1;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!QDir::setCurrent(folder)) return 2;
  installProgramLocation(std::make_unique<InstallationFolder>(folder));
  TgFact window(nullptr);
  window.findChild<QComboBox*>(QStringLiteral("ComboBox1"))
      ->setCurrentIndex(std::atoi(argv[2]) - 1);
  window.findChild<QComboBox*>(QStringLiteral("ComboBox2"))
      ->setCurrentIndex(std::atoi(argv[3]) - 2002);
  window.show();
  std::printf("ready\n");
  std::fflush(stdout);
  window.BitBtn1Click();
  return 0;
}
