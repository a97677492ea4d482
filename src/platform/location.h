#pragma once

#include <QString>
#include <memory>

// Where the program's executable lies: ZUL.INI and the installation defaults sit beside it.
// The running executable's directory is used until a test installs another location.
class ProgramLocation {
 public:
  virtual ~ProgramLocation() = default;
  virtual QString executableDirectory() const = 0;
};

// Installing nullptr restores the running executable's directory.
void installProgramLocation(std::unique_ptr<ProgramLocation> location);
QString executableDirectory();
