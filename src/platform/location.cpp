#include "platform/location.h"
#include "platform/installed_slot.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

class RunningExecutable final : public ProgramLocation {
 public:
  // /proc/self/exe names the executable file itself, whatever argv[0] and the working
  // directory say, and needs no application object.
  QString executableDirectory() const override {
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!target.isEmpty()) return QFileInfo(target).absolutePath();
    return QCoreApplication::applicationDirPath();
  }
};

InstalledSlot<ProgramLocation, RunningExecutable>& installedLocation() {
  static InstalledSlot<ProgramLocation, RunningExecutable> slot;
  return slot;
}

}  // namespace

void installProgramLocation(std::unique_ptr<ProgramLocation> location) {
  installedLocation().install(std::move(location));
}

QString executableDirectory() { return installedLocation().get().executableDirectory(); }
