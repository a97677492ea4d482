/*
 * Checks the stored form of the administrator password, from hashing to the choice among
 * configured forms. The first tests encode passwords and match them against good and malformed
 * values. The next group writes ZUL.INI, and removes the preset file where a case asks for it,
 * before asking ZulIni which password holds. The last group runs the command that hashes a line
 * from its input and matches the printed value with the same function the settings rely on.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

#include "config/password_hash.h"
#include "config/zul_ini.h"
#include "support/rules_test.h"

namespace {

// Few iterations keep the tests quick; the count travels in the value.
constexpr int kQuick = 10;

TEST(PasswordHashTest, IsPbkdf2HmacSha256) {
  // Published test vector: P = "password", S = "salt", c = 1, 32 bytes.
  const QString encoded = encodePasswordHash("password", "salt", 1);
  // The value is four parts joined by dollar signs: scheme, iteration count, salt and hash, the
  // last two in Base64. Here the salt "salt" is written c2FsdA==.
  EXPECT_EQ(encoded, QStringLiteral("pbkdf2-sha256$1$c2FsdA==$") +
                         QString::fromLatin1(QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837"
                                                                 "a86548c92ccc35480805987cb70be17b")
                                                 .toBase64()));
  EXPECT_TRUE(passwordMatchesHash(encoded, "password"));
}

TEST(PasswordHashTest, SaltedAndExact) {
  // No salt is given, so each call draws its own: the same password yields two different values,
  // and both must match it.
  const QString first = encodePasswordHash("Clave-Ñ1", kQuick);
  const QString second = encodePasswordHash("Clave-Ñ1", kQuick);
  EXPECT_NE(first, second);
  for (const QString& encoded : {first, second}) {
    EXPECT_TRUE(passwordMatchesHash(encoded, "Clave-Ñ1"));
    // Case, a missing last letter and a trailing blank all count; nothing is trimmed or folded
    // before hashing.
    for (const char* wrong : {"clave-ñ1", "Clave-Ñ", "Clave-Ñ1 ", ""}) {
      EXPECT_FALSE(passwordMatchesHash(encoded, QString::fromUtf8(wrong))) << wrong;
    }
  }
}

TEST(PasswordHashTest, DefaultIsSlow) {
  const QString encoded = encodePasswordHash("x");
  // The count is part of the value, so values written with another count still match after the
  // default changes.
  EXPECT_TRUE(encoded.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kPasswordHashIterations)));
  EXPECT_GE(kPasswordHashIterations, 100000);
}

TEST(PasswordHashTest, MalformedValuesMatchNothing) {
  // The forms are built from the parts of a value that does match, so each is refused for its own
  // defect and not for a wrong password.
  const QString good = encodePasswordHash("pimento", kQuick);
  const QStringList parts = good.split(u'$');
  // The count must be a number above zero and below a limit that 99999999 exceeds. The hash must
  // be complete: its first 8 Base64 characters are only 6 of the 32 bytes. Four parts are
  // required, no fewer and no more.
  const QString forms[] = {
      "",
      "pimento",
      "sha1$10$" + parts[2] + "$" + parts[3],
      "pbkdf2-sha256$0$" + parts[2] + "$" + parts[3],
      "pbkdf2-sha256$x$" + parts[2] + "$" + parts[3],
      "pbkdf2-sha256$99999999$" + parts[2] + "$" + parts[3],
      "pbkdf2-sha256$10$$" + parts[3],
      "pbkdf2-sha256$10$" + parts[2] + "$*notbase64*",
      "pbkdf2-sha256$10$" + parts[2] + "$" + parts[3].left(8),
      "pbkdf2-sha256$10$" + parts[2],
      good + "$extra",
  };
  for (const QString& form : forms) {
    EXPECT_FALSE(passwordMatchesHash(form, "pimento")) << form.toStdString();
  }
}

struct PasswordCase {
  const char* name;
  QByteArray ini;  // the [ZUL_g] lines of ZUL.INI
  bool withPreset;
  // A null pointer means that no password is accepted; an empty text is a password like any other.
  const char* accepted;
  QStringList refused;
};

void PrintTo(const PasswordCase& c, std::ostream* out) { *out << c.name; }

// Must stay above kPasswords, which uses it: objects at namespace scope in one source file are
// initialized in the order they are defined.
const QString kHashOfSecreto = encodePasswordHash("secreto", kQuick);

// The hash comes before the plain text, and the plain text before the preset. A malformed hash
// still wins and refuses everything, rather than letting a weaker form back in. An empty cfgPWD is
// a set password, unlike a missing one.
const PasswordCase kPasswords[] = {
    {"preset", "", true, "pimento", {"Pimento", "pimento ", ""}},
    {"plain wins over preset", "cfgPWD=Llave\n", true, "Llave", {"pimento", "llave"}},
    {"hash wins over plain",
     "cfgPWD=Llave\ncfgPWDHash=" + kHashOfSecreto.toLatin1() + "\n",
     true,
     "secreto",
     {"Llave", "pimento"}},
    {"malformed hash refuses all",
     "cfgPWD=Llave\ncfgPWDHash=roto\n",
     true,
     nullptr,
     {"Llave", "pimento", "roto", ""}},
    {"empty plain is a password", "cfgPWD=\n", true, "", {"pimento"}},
    {"no preset installed", "", false, nullptr, {"", "pimento"}},
};

class AdminPasswordTest : public RulesTest, public testing::WithParamInterface<PasswordCase> {};

TEST_P(AdminPasswordTest, ChoosesTheConfiguredForm) {
  const PasswordCase& c = GetParam();
  writeZulIni("[ZUL_g]\n" + c.ini);
  // With the preset file gone and no key written, nothing matches, not even the empty text.
  if (!c.withPreset) {
    ASSERT_TRUE(QFile::remove(pathOf(ZulIni::kDefaultsFileName)));
  }
  const AdminPassword password = ZulIni().adminPassword();
  if (c.accepted) {
    EXPECT_TRUE(password.matches(QString::fromUtf8(c.accepted)));
  }
  for (const QString& refused : c.refused) {
    EXPECT_FALSE(password.matches(refused)) << refused.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdminPasswordTest, testing::ValuesIn(kPasswords),
                         [](const auto& info) { return testName(info.param.name); });

struct PasswdRun {
  const char* name;
  QByteArray input;
  int exitCode;
  const char* password;  // what the printed value must match; nullptr: nothing printed
};

void PrintTo(const PasswdRun& c, std::ostream* out) { *out << c.name; }

// The line end, LF or CRLF, is not part of the password, but a blank inside it is. A last line
// without an end is accepted; an empty line or no input gives exit code 1 and no output.
const PasswdRun kPasswdRuns[] = {
    {"line", "Llave-2025\n", 0, "Llave-2025"},
    {"crlf", "Llave 2025\r\n", 0, "Llave 2025"},
    {"no line end", "pimentón", 0, "pimentón"},
    {"empty", "\n", 1, nullptr},
    {"nothing", "", 1, nullptr},
};

class PasswdCommandTest : public testing::TestWithParam<PasswdRun> {};

TEST_P(PasswdCommandTest, PrintsTheHashValueOfTheLineRead) {
  QProcess command;
  command.start(QStringLiteral(ZUL_PASSWD), {});
  ASSERT_TRUE(command.waitForStarted());
  command.write(GetParam().input);
  // Closing the channel marks the end of the input; without it the command would wait forever in
  // the cases with no line end.
  command.closeWriteChannel();
  // The time allowed is generous because the command hashes with the full default count, not the
  // quick one.
  ASSERT_TRUE(command.waitForFinished(30000));
  EXPECT_EQ(command.exitCode(), GetParam().exitCode);
  const QString printed = QString::fromLatin1(command.readAllStandardOutput()).trimmed();
  // A failed run has no value to match, and the checks below need a password that is not null.
  if (!GetParam().password) {
    EXPECT_TRUE(printed.isEmpty());
    return;
  }
  EXPECT_TRUE(printed.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kPasswordHashIterations)));
  EXPECT_TRUE(passwordMatchesHash(printed, QString::fromUtf8(GetParam().password)));
  // The password itself must not be echoed among the messages.
  EXPECT_FALSE(command.readAllStandardError().contains(GetParam().password));
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswdCommandTest, testing::ValuesIn(kPasswdRuns),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
