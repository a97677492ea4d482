/*
 * Checks how ZulIni turns the text of ZUL.INI into settings, and what it gives when the file, a
 * key or a readable value is absent. Most tests write a small file into the fixture's folder, then
 * build a ZulIni and compare what it returns, so the file and the decimal separator have to be in
 * place before the reading. Tables of cases cover prices, number lists and ticket templates. The
 * last test runs a separate program to check which folder the file is taken from.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "config/zul_ini.h"
#include "support/rules_test.h"

namespace {

class ConfigTest : public RulesTest {};

// Flattens the layout into one array so that a single comparison covers all eight values. The
// order is position and length for the first three fields, then the two date positions.
std::array<int, 8> layoutValues(const CardLayoutKeys& k) {
  return {k.posPrefijo,  k.lenPrefijo,  k.posCodigo,     k.lenCodigo,
          k.posRevision, k.lenRevision, k.posFechaDesde, k.posFechaHasta};
}

TEST_F(ConfigTest, WithoutTheFileEverySettingTakesItsFallback) {
  const ZulIni ini;
  EXPECT_EQ(ini.periodAmounts(), (std::array<Money, 4>{0, 0, 0, 0}));
  EXPECT_EQ(ini.writerPort(), 1);
  // Ports count from 0 and there are four; a number outside 0 to 3 gives an empty name, not a
  // made-up device.
  for (int port = 0; port < 4; ++port) {
    EXPECT_EQ(ini.serialDevice(port), QStringLiteral("/dev/ttyS%1").arg(port));
  }
  EXPECT_EQ(ini.serialDevice(-1), QString());
  EXPECT_EQ(ini.serialDevice(4), QString());
  const CardLayoutKeys layout = ini.cardLayoutKeys();
  // The default fields follow one another without gaps: 0 + 2 = 2, 2 + 8 = 10, 10 + 2 = 12.
  EXPECT_EQ(layoutValues(layout), (std::array{0, 2, 2, 8, 10, 2, 12, 18}));
  EXPECT_EQ(ini.entryTerminalsText(), QStringLiteral("1;"));
  EXPECT_EQ(ini.exitTerminalsText(), QStringLiteral("2;"));
  EXPECT_TRUE(ini.ticketTemplate("ticketE").isEmpty());
  EXPECT_TRUE(ini.ticketTemplate("ticketS").isEmpty());
  EXPECT_TRUE(ini.adminPassword().matches("pimento"));
  EXPECT_EQ(ini.tablesServer(), QString());
  EXPECT_EQ(ini.accessLogServer(), QString());
}

// One bad value costs only its own key: each falls back separately, and the reading goes on
// without an error.
TEST_F(ConfigTest, UnreadableValuesTakeTheFallback) {
  writeZulIni(
      "[ZUL_w]\r\nPuertoEscritor=dos\r\nPosCodigo=2.5\r\nLenCodigo=99999999999\r\n"
      "DispositivoCOM2=\r\n[ZUL_g]\r\nImporteMensual=treinta\r\n");
  const ZulIni ini;
  EXPECT_EQ(ini.writerPort(), 1);
  EXPECT_EQ(ini.cardLayoutKeys().posCodigo, 2);
  // 99999999999 does not fit an int, so the length is the default 8 and not a truncated number.
  EXPECT_EQ(ini.cardLayoutKeys().lenCodigo, 8);
  // DispositivoCOM2 is port 1, as the keys count from 1 and the ports from 0. A key present but
  // empty counts as not set.
  EXPECT_EQ(ini.serialDevice(1), QStringLiteral("/dev/ttyS1"));
  EXPECT_EQ(ini.periodAmounts()[0], 0);
}

// Sections and keys are written in mixed case and with blanks around the equals sign, and are
// still found. A value may hold further equals signs, as the server texts do; only the first one
// ends the key.
TEST_F(ConfigTest, ReadsEveryKeyOfItsSection) {
  writeZulIni(
      "[zul_g]\nimportemensual=30,5\nImporteBimestral = 57,25 \nImporteTrimestral=84\n"
      "ImporteAnual=320,0001\n[ZUL_W]\nPuertoEscritor=3\nDispositivoCOM4=/dev/ttyUSB0\n"
      "PosPrefijo=1\nLenPrefijo=3\nPosCodigo=4\nLenCodigo=9\nPosRevision=13\nLenRevision=1\n"
      "PosFechaDesde=14\nPosFechaHasta=20\n[ZUL_c]\nIDsVumoE=3;x;5;\nIDsVumoS=7;9\n"
      "ServidorDatos=host=caja.lan dbname=zul\nServidorAccesos=service=puertas\n");
  const ZulIni ini;
  // Amounts are whole ten thousandths: 30,5 becomes 305000 and 320,0001 becomes 3200001.
  EXPECT_EQ(ini.periodAmounts(), (std::array<Money, 4>{305000, 572500, 840000, 3200001}));
  EXPECT_EQ(ini.writerPort(), 3);
  EXPECT_EQ(ini.serialDevice(3), QStringLiteral("/dev/ttyUSB0"));
  // Setting one port leaves the others at their defaults.
  EXPECT_EQ(ini.serialDevice(0), QStringLiteral("/dev/ttyS0"));
  const CardLayoutKeys layout = ini.cardLayoutKeys();
  EXPECT_EQ(layoutValues(layout), (std::array{1, 3, 4, 9, 13, 1, 14, 20}));
  EXPECT_EQ(ini.entryTerminalsText(), QStringLiteral("3;x;5;"));
  EXPECT_EQ(ini.exitTerminalsText(), QStringLiteral("7;9"));
  EXPECT_EQ(ini.tablesServer(), QStringLiteral("host=caja.lan dbname=zul"));
  EXPECT_EQ(ini.accessLogServer(), QStringLiteral("service=puertas"));
}

struct DecimalCase {
  const char* name;
  bool comma;
  QByteArray written;
  // In ten thousandths; 0 is also the fallback, so it marks the texts that are refused.
  Money expected;
};

// GoogleTest finds this overload by the argument type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DecimalCase& c, std::ostream* out) { *out << c.name; }

// Only the active separator is accepted, and thousands separators are refused rather than skipped.
// 0,00005 is half a ten thousandth and rounds up to 1; 1,5E2 is 150, hence 1500000; 1e400 is
// beyond a double and gives 0.
const DecimalCase kDecimals[] = {
    {"comma reads comma", true, "30,5", 305000},
    {"comma refuses point", true, "30.5", 0},
    {"comma refuses thousands", true, "1.234,5", 0},
    {"comma negative", true, "-2,25", -22500},
    {"comma whole", true, "12", 120000},
    {"comma rounds to ten thousandths", true, "0,00005", 1},
    {"comma exponent", true, "1,5E2", 1500000},
    {"point reads point", false, "30.5", 305000},
    {"point refuses comma", false, "30,5", 0},
    {"point refuses thousands", false, "1,234.5", 0},
    {"point leading separator", false, ".5", 5000},
    {"text", false, "abc", 0},
    {"empty", false, "", 0},
    {"lone separator", false, ".", 0},
    {"trailing text", false, "30.5 EUR", 0},
    {"infinity", false, "1e400", 0},
};

class DecimalTest : public RulesTest, public testing::WithParamInterface<DecimalCase> {};

TEST_P(DecimalTest, PriceFollowsTheRegionalDecimalSeparator) {
  const DecimalCase& c = GetParam();
  // The separator is set before ZulIni reads the price, and both branches set it, so no case
  // depends on the one before.
  c.comma ? useDecimalComma() : useDecimalPoint();
  writeZulIni("[ZUL_g]\nImporteAnual=" + c.written + "\n");
  EXPECT_EQ(ZulIni().periodAmounts()[3], c.expected);
}

// Test names may not hold blanks, so the case name goes through testName; the results must stay
// distinct within a table.
INSTANTIATE_TEST_SUITE_P(Cases, DecimalTest, testing::ValuesIn(kDecimals),
                         [](const auto& info) { return testName(info.param.name); });

struct ListCase {
  const char* name;
  QString text;
  QList<int> values;
  QStringList rejected;
};

void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

// An entry counts only once a semicolon ends it: in "3;5" the 5 is neither a value nor rejected. A
// lone semicolon ends one empty entry, which is rejected. Blanks around a number are dropped, but
// a NUL inside the text spoils the entry.
const ListCase kLists[] = {
    {"one", "1;", {1}, {}},
    {"several", "1;3;12;", {1, 3, 12}, {}},
    {"bad entry left out", "3;x;5;", {3, 5}, {"x"}},
    {"no final semicolon", "3;5", {3}, {}},
    {"empty", "", {}, {}},
    {"empty entry", ";", {}, {""}},
    {"blanks around", " 7 ;", {7}, {}},
    {"negative", "-4;", {-4}, {}},
    {"too large", "99999999999;", {}, {"99999999999"}},
    {"a NUL inside", QStringLiteral("3\u0000 5;"), {}, {QStringLiteral("3\u0000 5")}},
};

class NumberListTest : public testing::TestWithParam<ListCase> {};

TEST_P(NumberListTest, KeepsEveryWholeNumberEndedBySemicolon) {
  const NumberList list = parseNumberList(GetParam().text);
  EXPECT_EQ(list.values, GetParam().values);
  EXPECT_EQ(list.rejected, GetParam().rejected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberListTest, testing::ValuesIn(kLists),
                         [](const auto& info) { return testName(info.param.name); });

struct TemplateCase {
  const char* name;
  QByteArray section;
  QList<QByteArray> lines;
};

void PrintTo(const TemplateCase& c, std::ostream* out) { *out << c.name; }

// Lines are numbered from cab1 and reading stops at the first gap, so cab4 is lost without cab3
// and cab0 is never a start. An empty line is kept, since its key exists; the end marker stops the
// list and is not part of it. Bytes outside ASCII come back unchanged.
const TemplateCase kTemplates[] = {
    {"gap ends the list", "[ticketE]\ncab1=a\ncab2=b\ncab4=d\n", {"a", "b"}},
    {"empty line kept", "[ticketE]\ncab1=\ncab2=[fc]\n", {"", "[fc]"}},
    {"end marker", "[ticketE]\ncab1=a\ncab2=<<EOF>>\ncab3=c\n", {"a"}},
    {"bytes as written", "[TICKETE]\nCAB1=\xFF[B]Total: [pvp]\xE9\n", {"\xFF[B]Total: [pvp]\xE9"}},
    {"empty section", "[ticketE]\n[ticketS]\ncab1=x\n", {}},
    {"absent section", "[ticketS]\ncab1=x\n", {}},
    {"starts at one", "[ticketE]\ncab0=z\ncab2=b\n", {}},
};

class TemplateTest : public RulesTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateTest, ReadsLinesUpToTheFirstMissingNumber) {
  writeZulIni(GetParam().section);
  EXPECT_EQ(ZulIni().ticketTemplate("ticketE"), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, TemplateTest, testing::ValuesIn(kTemplates),
                         [](const auto& info) { return testName(info.param.name); });

TEST_F(ConfigTest, FoundBesideTheExecutableFromAnotherWorkingDirectory) {
  // The real lookup, in a second process: the probe is copied into an installation folder and
  // run from a working directory that holds a ZUL.INI of its own.
  ASSERT_TRUE(QDir().mkpath(pathOf("inst")));
  ASSERT_TRUE(QDir().mkpath(pathOf("work")));
  // The lookup depends on where the running executable lies, so the probe must be a real copy
  // inside the folder.
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZUL_INI_PROBE), pathOf("inst/probe")));
  QFile::setPermissions(pathOf("inst/probe"), QFile::ReadOwner | QFile::ExeOwner);
  // The two files differ in the port, so the printed number tells which was read: 3 beside the
  // executable, 0 in the working directory.
  writeFile("inst/ZUL.INI", "[ZUL_w]\nPuertoEscritor=3\n");
  writeFile("work/ZUL.INI", "[ZUL_w]\nPuertoEscritor=0\n");

  // The second form is relative to the working directory and reaches the same probe, so a relative
  // start must not change the folder searched.
  for (const QString& program : {pathOf("inst/probe"), QStringLiteral("../inst/probe")}) {
    QProcess probe;
    probe.setWorkingDirectory(pathOf("work"));
    probe.start(program, {});
    ASSERT_TRUE(probe.waitForFinished(10000)) << program.toStdString();
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("3")) << program.toStdString();
  }
}

}  // namespace
