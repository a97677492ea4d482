// The layer check over a small tree of its own: clean, it passes; each case adds one wrong include
// and expects the rule it breaks, naming the file and the include.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "layering.h"

namespace fs = std::filesystem;

namespace {

// The path and library also go into the manifest, while includes is the whole content of the file
// written.
struct FixtureFile {
  const char* library;
  const char* path;  // below src/
  const char* includes;
};

// A rules library beside a window library in one folder, business folders that may and may not
// use each other, and widgets where they belong.
const FixtureFile kTree[] = {
    {"zul_platform_core", "platform/clock.h", "#include <QDate>\n"},
    {"zul_platform", "platform/dialogs.h", "#include <QWidget>\n"},
    {"zul_values", "values/money.h", "#include <QString>\n"},
    {"zul_data", "data/table.h", "#include <QSqlDatabase>\n#include \"values/money.h\"\n"},
    {"zul_cardlink", "cardwriter/cardcode.h",
     "#include <QByteArray>\n#include \"platform/clock.h\"\n"},
    {"zul_subscriber_rules", "subscribers/periods.h", "#include \"values/money.h\"\n"},
    {"zul_subscriber_rules", "subscribers/periods.cpp", "#include \"periods.h\"\n"},
    {"zul_subscribers", "subscribers/window.h",
     "#include <QDialog>\n#include \"periods.h\"\n#include \"data/table.h\"\n"},
    {"zul_subscribers", "subscribers/window.cpp",
     "#include \"subscribers/window.h\"\n#include \"ui_window.h\"\n"
     "#include \"platform/dialogs.h\"\n#include \"cardwriter/cardcode.h\"\n"},
    {"zul_billing_rules", "billing/emission.h", "#include \"subscribers/periods.h\"\n"},
    {"zul_ticket_rules", "tickets/pricing.cpp",
     "#include \"data/table.h\"\n#include \"cardwriter/cardcode.h\"\n"},
};

// Each test works in its own temporary folder, with the sources below src and the manifest beside
// it, outside the tree being checked.
class LayeringTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    writeTree();
  }

  // Rebuilds everything from kTree, so it also serves to undo what addLine did: old sources are
  // deleted, and opening the manifest for writing empties it.
  void writeTree() const {
    fs::remove_all(src());
    std::ofstream manifest(manifestPath());
    for (const FixtureFile& file : kTree) {
      // An output stream creates a file but not its folder.
      fs::create_directories((src() / file.path).parent_path());
      // The unnamed stream closes at the end of the statement, so the content is on disk before
      // anything reads it.
      std::ofstream(src() / file.path) << file.includes;
      manifest << file.library << ' ' << (src() / file.path).string() << '\n';
    }
  }

  fs::path src() const { return fs::path(m_dir.path().toStdString()) / "src"; }
  fs::path manifestPath() const { return fs::path(m_dir.path().toStdString()) / "libraries.txt"; }
  // Appends to a file of the tree or starts a new one. A new one, such as gadgets/gadget.h, is not
  // in the manifest and so has no library.
  void addLine(const char* path, const char* line) const {
    fs::create_directories((src() / path).parent_path());
    std::ofstream(src() / path, std::ios::app) << line << '\n';
  }
  // The manifest is read anew on each call. The temporary map lives until the full expression
  // ends, which covers the reference the checker keeps to it.
  std::vector<layering::Violation> check() const {
    return layering::check(src(), layering::readManifest(manifestPath()), ZUL_QT_HEADERS);
  }

 private:
  // Deletes the folder and its content when the fixture is destroyed.
  QTemporaryDir m_dir;
};

TEST_F(LayeringTest, TheCleanTreePasses) { EXPECT_TRUE(check().empty()); }

TEST_F(LayeringTest, EachWrongIncludeIsNamedWithTheRuleItBreaks) {
  // The include is kept with its quotes or brackets, because it is both written into the file and
  // compared with the reported text.
  const struct {
    const char* file;
    const char* include;
    const char* rule;
  } cases[] = {
      {"data/table.h", R"("subscribers/periods.h")",
       "data may not include subscribers (layer order)"},
      {"values/detail/rounding.h", R"("data/table.h")",
       "values may not include data (layer order)"},
      {"values/money.h", R"("platform/clock.h")", "values may not include platform (layer order)"},
      {"tickets/pricing.cpp", R"("billing/emission.h")",
       "tickets may not include billing (layer order)"},
      {"subscribers/window.cpp", R"("billing/emission.h")",
       "subscribers may not include billing (layer order)"},
      {"subscribers/periods.h", "<QWidget>",
       "zul_subscriber_rules is a rules library and includes no QtWidgets header"},
      {"values/money.h", "<QtWidgets/QDialog>",
       "zul_values is a rules library and includes no QtWidgets header"},
      {"data/table.h", "<QPrinter>",
       "zul_data is a rules library and includes no QtPrintSupport header"},
      {"subscribers/periods.cpp", R"("window.h")",
       "zul_subscriber_rules is a rules library and includes no header of the window library "
       "zul_subscribers"},
      {"subscribers/periods.cpp", R"("subscribers/window.h")",
       "zul_subscriber_rules is a rules library and includes no header of the window library "
       "zul_subscribers"},
      {"billing/emission.h", R"("subscribers/window.h")",
       "zul_billing_rules is a rules library and includes no header of the window library "
       "zul_subscribers"},
      {"tickets/pricing.cpp", R"("platform/dialogs.h")",
       "zul_ticket_rules is a rules library and includes no header of the window library "
       "zul_platform"},
      {"subscribers/periods.cpp", R"("ui_window.h")",
       "zul_subscriber_rules is a rules library and includes no generated form"},
      {"gadgets/gadget.h", R"("values/money.h")", "the folder gadgets is not in the layer table"},
  };
  for (const auto& c : cases) {
    // Starts from the clean tree again; otherwise the wrong includes of earlier cases would add to
    // the count.
    writeTree();
    addLine(c.file, (std::string("#include ") + c.include).c_str());
    const auto violations = check();
    // Exactly one is expected because only direct includes are judged: when values/money.h gains a
    // wrong include, the files that include it are not reported. It is an assertion because the
    // lines below read the first element.
    ASSERT_EQ(violations.size(), 1u) << c.file << " with " << c.include;
    EXPECT_EQ(violations[0].file, src() / c.file);
    EXPECT_EQ(violations[0].include, c.include);
    EXPECT_EQ(violations[0].rule, c.rule);
  }
}

// Covers what the other tests pass by: the arguments, the exit code and the printed text of the
// built program.
TEST_F(LayeringTest, TheProgramListsTheWrongIncludeAndFails) {
  addLine("tickets/pricing.cpp", "#include \"billing/emission.h\"");
  QProcess program;
  // The arguments come in the order that check takes them: source root, manifest, Qt headers.
  program.start(LAYERING_CHECK,
                {QString::fromStdString(src().string()),
                 QString::fromStdString(manifestPath().string()), QStringLiteral(ZUL_QT_HEADERS)});
  // Also false if the program could not be started, so the exit code below is read only after a
  // real run.
  ASSERT_TRUE(program.waitForFinished());
  EXPECT_EQ(program.exitCode(), 1);
  const QString output = QString::fromLocal8Bit(program.readAllStandardOutput());
  // Looks for the line anywhere in the output, so other text around it does no harm. The path is
  // built from src() because the temporary folder's name differs on each run.
  EXPECT_TRUE(output.contains(QString::fromStdString(
      (src() / "tickets/pricing.cpp").string() +
      ": #include \"billing/emission.h\": tickets may not include billing (layer order)")))
      << output.toStdString();
}

}  // namespace
