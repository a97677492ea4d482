/*
 * Reads the include lines of a source tree as text and reports those that break the folder order
 * or bring widgets into a rules library. check hands the tree to a Checker, whose run walks the
 * folders in sorted order and passes each source file to checkFile. There a bracketed include is
 * traced to its Qt module, while a quoted one is tested by folder and then by the library that
 * owns the header. Ownership comes from readManifest, and both sides make their paths canonical,
 * since the lookup compares whole paths.
 */
#include "layering.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layering {
namespace {

// Each folder and the folders it may include, lowest first. The base layers use those before
// them; the business folders use the base layers and only the business folders named here.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"platform", {}},
    {"values", {}},
    {"config", {"platform", "values"}},
    {"data", {"platform", "values", "config"}},
    {"binding", {"platform", "values", "config", "data"}},
    {"report", {"platform", "values", "config", "data", "binding"}},
    {"cardwriter", {"platform", "values", "config", "data", "binding", "report"}},
    {"cash", {"platform", "values", "config", "data"}},
    {"subscribers",
     {"platform", "values", "config", "data", "binding", "report", "cardwriter", "cash"}},
    {"billing",
     {"platform", "values", "config", "data", "binding", "report", "cardwriter", "cash",
      "subscribers"}},
    {"tickets",
     {"platform", "values", "config", "data", "binding", "report", "cardwriter", "cash",
      "subscribers"}},
    {"statistics",
     {"platform", "values", "config", "data", "binding", "report", "cash", "subscribers", "billing",
      "tickets"}},
    {"shell",
     {"platform", "values", "config", "data", "binding", "report", "cardwriter", "cash",
      "subscribers", "billing", "tickets", "statistics"}},
    {"app",
     {"platform", "values", "config", "data", "binding", "report", "cardwriter", "cash",
      "subscribers", "billing", "tickets", "statistics", "shell"}},
};

// Libraries without widgets: the rules that windows, tools and tests use.
const std::set<std::string> kRulesLibraries = {
    "zul_platform_core",    "zul_values",           "zul_config",        "zul_data",
    "zul_cardlink",         "zul_subscriber_rules", "zul_billing_rules", "zul_ticket_rules",
    "zul_statistics_rules", "zul_cash_rules",
};

// Qt modules whose headers are widgets.
const std::set<std::string> kWidgetModules = {"QtWidgets", "QtPrintSupport"};

// The bracket decides which rules apply: '<' leads to the Qt module test, '"' to the folder and
// library tests.
struct Include {
  char bracket;  // '<' or '"'
  std::string name;
};

// Nothing is preprocessed, so an include inside an inactive #if counts too, while one behind //
// does not match. A file that cannot be opened gives an empty list.
std::vector<Include> includesOf(const fs::path& file) {
  static const std::regex directive(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> includes;
  std::ifstream in(file);
  std::string line;
  std::smatch match;
  while (std::getline(in, line)) {
    // The match points into line, so both parts are copied out before the next getline overwrites
    // it.
    if (std::regex_search(line, match, directive))
      includes.push_back({match[1].str()[0], match[2].str()});
  }
  return includes;
}

// The Qt module of a bracketed include: <QtWidgets/QWidget>, <QtWidgets> or <QWidget>.
std::string qtModuleOf(const std::string& name, const fs::path& qtHeaders) {
  // "QtWidgets/QDialog" gives "QtWidgets"; without a slash, find returns npos and substr keeps the
  // whole name.
  if (name.rfind("Qt", 0) == 0) return name.substr(0, name.find('/'));
  // Standard headers such as <vector> end here with an empty module, which is in no set of widget
  // modules.
  if (name.empty() || name[0] != 'Q' || name.find('/') != std::string::npos) return {};
  // A bare class name does not tell its module, so the module folders are searched for a header of
  // that name: QPrinter is found in QtPrintSupport.
  for (const auto& module : fs::directory_iterator(qtHeaders)) {
    if (fs::exists(module.path() / name)) return module.path().filename().string();
  }
  return {};
}

// Meant for one run: the violations pile up in a member, and a second run would add them again.
class Checker {
 public:
  Checker(const fs::path& srcRoot, const Ownership& owners, const fs::path& qtHeaders)
      : m_root(srcRoot), m_owners(owners), m_qtHeaders(qtHeaders) {}

  void checkFile(const std::string& folder, const fs::path& file) {
    const auto owner = m_owners.find(fs::weakly_canonical(file));
    // A file that the manifest does not list has no library, so only the folder order is checked
    // for it.
    const std::string library = owner == m_owners.end() ? std::string() : owner->second;
    const bool rules = kRulesLibraries.count(library) > 0;
    const auto allowed = kMayInclude.find(folder);
    for (const Include& include : includesOf(file)) {
      const auto fail = [&](const std::string& rule) {
        const char close = include.bracket == '<' ? '>' : '"';
        m_violations.push_back({file, include.bracket + include.name + close, rule});
      };
      // Reported at the first include and then left, so an unknown folder gives one violation per
      // file instead of one per include.
      if (allowed == kMayInclude.end()) {
        fail("the folder " + folder + " is not in the layer table");
        break;
      }
      if (include.bracket == '<') {
        const std::string module = qtModuleOf(include.name, m_qtHeaders);
        if (rules && kWidgetModules.count(module))
          fail(library + " is a rules library and includes no " + module + " header");
        continue;
      }
      // An include without a slash names no folder. The empty target is not in the table, so the
      // order test lets it pass.
      const auto slash = include.name.find('/');
      const std::string target = slash == std::string::npos ? "" : include.name.substr(0, slash);
      // A folder may always include itself, and a target that is no known folder is not judged.
      // There is no jump after a failure here, so one include can break both the order and a
      // library rule.
      if (kMayInclude.count(target) && target != folder && !allowed->second.count(target))
        fail(folder + " may not include " + target + " (layer order)");
      if (!rules) continue;
      // Generated forms are judged by name alone, before ownership is looked up.
      if (include.name.rfind("ui_", 0) == 0) {
        fail(library + " is a rules library and includes no generated form");
        continue;
      }
      // A name without a slash is taken as lying beside the including file, any other as relative
      // to the root. From subscribers/periods.cpp, "window.h" becomes subscribers/window.h, the
      // same header as "subscribers/window.h".
      const std::string other =
          libraryOf(target.empty() ? file.parent_path() / include.name : m_root / include.name);
      // A header without a known owner is let through.
      if (!other.empty() && other != library && !kRulesLibraries.count(other))
        fail(library + " is a rules library and includes no header of the window library " + other);
    }
  }

  std::vector<Violation> run() {
    std::vector<fs::path> folders;
    // Only folders are taken; a source file lying directly in the root is not checked.
    for (const auto& entry : fs::directory_iterator(m_root))
      if (entry.is_directory()) folders.push_back(entry.path());
    // Directory iteration has no fixed order, so folders and files are sorted to keep the report
    // the same from run to run.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
          files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      // Nested files are judged under their top folder: values/detail/rounding.h counts as values.
      for (const fs::path& file : files) checkFile(folder.filename().string(), file);
    }
    return m_violations;
  }

 private:
  std::string libraryOf(const fs::path& header) const {
    const auto owner = m_owners.find(fs::weakly_canonical(header));
    return owner == m_owners.end() ? std::string() : owner->second;
  }

  fs::path m_root;
  // A reference, so the map must outlive the Checker; check holds it for the whole run.
  const Ownership& m_owners;
  fs::path m_qtHeaders;
  std::vector<Violation> m_violations;
};

}  // namespace

Ownership readManifest(const fs::path& manifest) {
  Ownership owners;
  std::ifstream in(manifest);
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the first space only, so a path may contain spaces but a library name may not.
    // Lines without a space are skipped.
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    // Made canonical just as the lookups do, or the keys would not match. If a path is listed
    // twice, the later library replaces the earlier.
    owners[fs::weakly_canonical(line.substr(space + 1))] = line.substr(0, space);
  }
  return owners;
}

std::vector<Violation> check(const fs::path& srcRoot, const Ownership& owners,
                             const fs::path& qtHeaders) {
  return Checker(srcRoot, owners, qtHeaders).run();
}

// The program's test looks for this exact wording in the output, so a change here must be made
// there too.
std::string describe(const Violation& violation) {
  std::ostringstream text;
  text << violation.file.string() << ": #include " << violation.include << ": " << violation.rule;
  return text.str();
}

}  // namespace layering
