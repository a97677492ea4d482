/*
 * Reads the desk's settings from ZUL.INI and turns raw bytes into numbers, amounts, texts, lists
 * and passwords, each with a fallback. A getter asks profile() for a fresh reading, or for the
 * bytes given to fromBytes, and the nested Profile class converts the value by kind. Nothing is
 * cached between calls, so getters that need several keys keep one Profile to take them all from
 * the same reading. The administrative password alone may also come from a second file beside the
 * first.
 */
#include "config/zul_ini.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

#include "config/password_hash.h"
#include "platform/codepage.h"
#include "platform/location.h"
#include "platform/profile.h"
#include "platform/regional.h"

namespace {

constexpr char kGeneral[] = "ZUL_g";
constexpr char kWriter[] = "ZUL_w";
constexpr char kTerminals[] = "ZUL_c";
constexpr char kEndOfTemplate[] = "<<EOF>>";

// Accepts surrounding blanks, one optional sign and the digits 0 to 9, nothing else: " +5 " gives
// 5, while "12a", "-" and an empty text give nothing. The digit check comes before toInt so that
// digits of other scripts are refused.
std::optional<int> wholeNumber(QStringView text) {
  text = text.trimmed();
  QStringView digits = text;
  if (digits.startsWith(u'+') || digits.startsWith(u'-')) digits = digits.sliced(1);
  if (digits.isEmpty()) return std::nullopt;
  for (QChar c : digits) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  // A well-formed number can still be too large for an int, such as 99999999999; toInt then clears
  // ok and the value counts as unreadable.
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

// One reading of the file: the values of its keys by kind, each with its fallback.
class ZulIni::Profile final {
 public:
  explicit Profile(IniProfile ini) : m_ini(std::move(ini)) {}

  std::optional<QByteArray> bytes(const char* section, const QByteArray& key) const {
    return m_ini.value(section, key);
  }
  std::optional<QString> text(const char* section, const char* key) const {
    const auto value = m_ini.value(section, key);
    if (!value) return std::nullopt;
    return iniText(*value);
  }
  QString text(const char* section, const char* key, const QString& fallback) const {
    return text(section, key).value_or(fallback);
  }
  // A missing key and a value that is not a whole number end alike, in the fallback, so callers
  // cannot tell the two apart.
  int whole(const char* section, const char* key, int fallback) const {
    const auto value = text(section, key);
    return value ? wholeNumber(*value).value_or(fallback) : fallback;
  }
  // Reads the amount with the regional decimal separator, so the same text can be read differently
  // under other regional settings. A missing or unreadable amount is 0.
  Money decimal(const char* section, const char* key) const {
    const auto value = text(section, key);
    if (!value) return 0;
    return parseMoney(*value, QString(decimalSeparator()), MoneyNotation::Scientific).value_or(0);
  }
  // cfgPWDHash wins over cfgPWD; nothing when neither is written.
  std::optional<AdminPassword> password() const {
    // The first key present decides, whatever it holds: a malformed hash makes every password fail
    // and does not fall through to cfgPWD.
    if (const auto hash = text(kGeneral, "cfgPWDHash")) return AdminPassword::hashed(*hash);
    if (const auto plain = text(kGeneral, "cfgPWD")) return AdminPassword::plain(*plain);
    return std::nullopt;
  }

 private:
  IniProfile m_ini;
};

AdminPassword AdminPassword::plain(const QString& password) {
  AdminPassword result;
  result.m_kind = Kind::Plain;
  result.m_plain = password;
  return result;
}

AdminPassword AdminPassword::hashed(const QString& encodedHash) {
  AdminPassword result;
  result.m_kind = Kind::Hashed;
  result.m_hash = encodedHash;
  return result;
}

// With no password configured the switch falls out to false, so even an empty typed text is
// refused.
bool AdminPassword::matches(const QString& typed) const {
  switch (m_kind) {
    case Kind::Plain:
      return typed == m_plain;
    case Kind::Hashed:
      return passwordMatchesHash(m_hash, typed);
    case Kind::None:
      break;
  }
  return false;
}

// Each pass takes the text between `start` and the next ';'. For "1;x;2" it stores 1, puts "x"
// among the rejected and drops the 2, which no ';' ends. An empty entry, as in "1;;", is rejected
// as an empty text.
NumberList parseNumberList(const QString& text) {
  NumberList list;
  qsizetype start = 0;
  for (qsizetype end = text.indexOf(u';'); end >= 0; end = text.indexOf(u';', start)) {
    const QStringView entry = QStringView(text).sliced(start, end - start);
    if (const auto value = wholeNumber(entry)) {
      list.values.append(*value);
    } else {
      list.rejected.append(entry.toString());
    }
    start = end + 1;
  }
  return list;
}

// ZUL.INI may be written in UTF-8 or, on a Windows desk, in its ANSI code page.
QString iniText(const QByteArray& bytes) {
  // Stateless makes a sequence cut short at the end of the value an error instead of a state kept
  // for more input, so such bytes also go to the Windows-1252 reading. A lone byte E1, "á" in that
  // code page, takes this path.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return CodePage::windows1252().decode(bytes);
  return text;
}

ZulIni::ZulIni() : ZulIni(QDir(executableDirectory()).filePath(QLatin1String(kFileName))) {}

ZulIni::ZulIni(const QString& path) : m_path(path) {}

// The path stays empty and m_content is set; that is what tells profile() and adminPassword() to
// stay away from the disk.
ZulIni ZulIni::fromBytes(const QByteArray& content) {
  ZulIni ini{QString()};
  ini.m_content = IniProfile::fromBytes(content);
  return ini;
}

// Read anew each time: a window's settings are what the file holds when it asks.
ZulIni::Profile ZulIni::profile() const {
  return Profile(m_content ? *m_content : IniProfile::fromFile(m_path));
}

std::array<Money, 4> ZulIni::periodAmounts() const {
  const Profile ini = profile();
  return {ini.decimal(kGeneral, "ImporteMensual"), ini.decimal(kGeneral, "ImporteBimestral"),
          ini.decimal(kGeneral, "ImporteTrimestral"), ini.decimal(kGeneral, "ImporteAnual")};
}

AdminPassword ZulIni::adminPassword() const {
  // The installation's preset is consulted only when ZUL.INI holds neither password key. It is
  // looked for in the directory of m_path, so an explicit path brings its own defaults file along.
  if (const auto configured = profile().password()) return *configured;
  if (m_content) return AdminPassword();
  const QString defaults = QFileInfo(m_path).dir().filePath(QLatin1String(kDefaultsFileName));
  return Profile(IniProfile::fromFile(defaults)).password().value_or(AdminPassword());
}

int ZulIni::writerPort() const { return profile().whole(kWriter, "PuertoEscritor", 1); }

QString ZulIni::serialDevice(int portIndex) const {
  // The index counts from 0 but the key from 1: index 2 reads DispositivoCOM3 and falls back to
  // /dev/ttyS2. An index outside 0 to 3 gives an empty text, which callers have to handle.
  if (portIndex < 0 || portIndex > 3) return {};
  const QString key = QStringLiteral("DispositivoCOM%1").arg(portIndex + 1);
  const QString device = profile().text(kWriter, key.toLatin1().constData(), {});
  return device.isEmpty() ? QStringLiteral("/dev/ttyS%1").arg(portIndex) : device;
}

CardLayoutKeys ZulIni::cardLayoutKeys() const {
  const Profile ini = profile();
  // The defaults come from the initializers of CardLayoutKeys, so they are changed there. Each key
  // falls back on its own, and a file may override just some of them.
  const CardLayoutKeys fallback;
  return {ini.whole(kWriter, "PosPrefijo", fallback.posPrefijo),
          ini.whole(kWriter, "LenPrefijo", fallback.lenPrefijo),
          ini.whole(kWriter, "PosCodigo", fallback.posCodigo),
          ini.whole(kWriter, "LenCodigo", fallback.lenCodigo),
          ini.whole(kWriter, "PosRevision", fallback.posRevision),
          ini.whole(kWriter, "LenRevision", fallback.lenRevision),
          ini.whole(kWriter, "PosFechaDesde", fallback.posFechaDesde),
          ini.whole(kWriter, "PosFechaHasta", fallback.posFechaHasta)};
}

QString ZulIni::entryTerminalsText() const {
  return profile().text(kTerminals, "IDsVumoE", QStringLiteral("1;"));
}

QString ZulIni::exitTerminalsText() const {
  return profile().text(kTerminals, "IDsVumoS", QStringLiteral("2;"));
}

bool ZulIni::statisticsModuleOn() const {
  // The comparison is on the number, so "01" or "+1" also turns the module on; a value that is not
  // a whole number becomes 0 and leaves it off.
  return profile().whole(kGeneral, "ModuloEstadisticas", 0) == 1;
}

QString ZulIni::printerDevice() const {
  const QString device = profile().text(kTerminals, "DispositivoLPT1", {});
  // The fallback of text() covers just a missing key, hence the separate test that gives a blank
  // value the default device too.
  return device.isEmpty() ? QStringLiteral("/dev/lp0") : device;
}

QString ZulIni::printerCodePage() const {
  const QString name = profile().text(kTerminals, "PaginaCodigosLPT1", {});
  return name.isEmpty() ? QStringLiteral("Windows-1252") : name;
}

QString ZulIni::deskName() const {
  const QString name = profile().text(kTerminals, "Puesto", {});
  return name.isEmpty() ? QStringLiteral("1") : name;
}

bool ZulIni::cashClosingOn() const { return profile().whole(kTerminals, "CierreCaja", 0) == 1; }

QString ZulIni::tablesServer() const { return profile().text(kTerminals, "ServidorDatos", {}); }

QString ZulIni::accessLogServer() const {
  return profile().text(kTerminals, "ServidorAccesos", {});
}

QList<QByteArray> ZulIni::ticketTemplate(const QString& section) const {
  const Profile ini = profile();
  const QByteArray name = section.toLatin1();
  QList<QByteArray> lines;
  for (int n = 1;; ++n) {
    // Numbering has to be continuous from cab1: with cab1, cab2 and cab4 present, the loop stops
    // at the missing cab3 and returns two lines. The end mark must be the whole value and is not
    // returned. Lines stay undecoded bytes, unlike the other settings.
    const auto line = ini.bytes(name.constData(), "cab" + QByteArray::number(n));
    if (!line || *line == kEndOfTemplate) break;
    lines.append(*line);
  }
  return lines;
}
