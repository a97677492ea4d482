// Checks the includes of every folder of src/ against the layers; lists each wrong include and
// fails when there is one.
// Usage: layering_check <src folder> <manifest of library sources> <Qt headers folder>
#include <filesystem>
#include <iostream>

#include "layering.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: layering_check <src folder> <manifest> <Qt headers folder>\n";
    return 2;
  }
  // Without the module folders no widget header would be recognised, and the check could not fail.
  if (!std::filesystem::is_directory(std::filesystem::path(argv[3]) / "QtWidgets")) {
    std::cerr << "the folder " << argv[3] << " holds no Qt module headers\n";
    return 2;
  }
  const auto owners = layering::readManifest(argv[2]);
  if (owners.empty()) {
    std::cerr << "the manifest " << argv[2] << " lists no library source\n";
    return 2;
  }
  const auto violations = layering::check(argv[1], owners, argv[3]);
  for (const auto& violation : violations) std::cout << layering::describe(violation) << '\n';
  if (!violations.empty()) {
    std::cout << violations.size() << " include(s) against the layers\n";
    return 1;
  }
  return 0;
}
