/*
 * Checks how IniProfile looks up a value by section and key in the text of an INI file. A table of
 * small contents drives one parameterised test through fromBytes, so the rules are tried without a
 * disk. A separate test goes through fromFile, with a file that exists and one that does not.
 */
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "support/rules_test.h"

namespace {

struct ProfileCase {
  const char* name;
  QByteArray content;
  QByteArray section;
  QByteArray key;
  // No value means that the section or key was not found; an empty value, as "k=" gives, is a
  // different result.
  std::optional<QByteArray> expected;
};

// GoogleTest finds this by its argument's type and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

// The first section of a name hides later ones completely: b is not found in the second [S],
// although the first has no b. Case is ignored for ASCII letters alone, so the bytes C1 and E1
// stay different names.
const ProfileCase kCases[] = {
    {"plain", "[ZUL_g]\nImporteMensual=30\n", "ZUL_g", "ImporteMensual", "30"},
    {"section case", "[zul_G]\nkey=v\n", "ZUL_g", "key", "v"},
    {"key case", "[s]\nIMPORTEmensual=v\n", "S", "importeMensual", "v"},
    {"blanks trimmed", "  [ s ]  \n\t key \t=  a b \t\n", "s", "key", "a b"},
    {"crlf", "[s]\r\nk=v\r\nl=w\r\n", "s", "l", "w"},
    {"lone cr", "[s]\rk=v\rl=w\r", "s", "l", "w"},
    {"first key wins", "[s]\nk=first\nk=second\n", "s", "k", "first"},
    {"first section wins", "[s]\na=1\n[t]\nb=2\n[S]\nb=3\n", "s", "b", std::nullopt},
    {"later section read", "[s]\na=1\n[t]\nb=2\n", "t", "b", "2"},
    {"equals in value", "[s]\nk=a=b\n", "s", "k", "a=b"},
    {"empty value", "[s]\nk=\n", "s", "k", ""},
    {"missing key", "[s]\nk=v\n", "s", "x", std::nullopt},
    {"missing section", "[s]\nk=v\n", "t", "k", std::nullopt},
    {"key before any section", "k=v\n[s]\n", "s", "k", std::nullopt},
    {"comment line", "[s]\n;k=v\n", "s", ";k", std::nullopt},
    {"line without equals", "[s]\nk\nk=v\n", "s", "k", "v"},
    {"bytes kept", "[s]\nk=\xFF\xE9[r];x \"q\"\n", "s", "k", "\xFF\xE9[r];x \"q\""},
    {"utf-8 bom", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
    {"no final newline", "[s]\nk=v", "s", "k", "v"},
    {"non-ascii names fold no bytes", "[\xC1]\nk=v\n", "\xE1", "k", std::nullopt},
    {"unclosed header", "[s\nk=v\n", "s", "k", "v"},
};

class ProfileTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileTest, ReadsWithProfileRules) {
  const ProfileCase& c = GetParam();
  EXPECT_EQ(IniProfile::fromBytes(c.content).value(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return testName(info.param.name); });

class ProfileFileTest : public RulesTest {};

TEST_F(ProfileFileTest, ReadsAFileAndTreatsAMissingOneAsEmpty) {
  writeFile("a.ini", "[s]\r\nk = v \r\n");
  EXPECT_EQ(IniProfile::fromFile(pathOf("a.ini")).value("S", "K"), QByteArray("v"));
  // A missing file is no error: it gives a profile without sections.
  const IniProfile missing = IniProfile::fromFile(pathOf("none.ini"));
  EXPECT_FALSE(missing.hasSection("s"));
  EXPECT_EQ(missing.value("s", "k"), std::nullopt);
}

}  // namespace
