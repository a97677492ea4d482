#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The layers of src/: which folder may include which, and which libraries are rules libraries
// (no widgets). Read against the includes of every source file of every folder.
namespace layering {

// A source file's library, as the build lists its sources: file path -> library name.
using Ownership = std::map<std::filesystem::path, std::string>;

struct Violation {
  std::filesystem::path file;
  std::string include;  // as written: <QWidget>, "data/table.h"
  std::string rule;
};

// Reads the manifest the build writes: one "library path" pair per line.
Ownership readManifest(const std::filesystem::path& manifest);

// Checks every *.h and *.cpp below srcRoot/<folder>/. qtHeaders is the folder that holds the
// Qt module folders (QtCore, QtWidgets, ...), to tell which module a <QName> include is from.
std::vector<Violation> check(const std::filesystem::path& srcRoot, const Ownership& owners,
                             const std::filesystem::path& qtHeaders);

std::string describe(const Violation& violation);

}  // namespace layering
