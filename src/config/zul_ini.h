#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/profile.h"
#include "values/money.h"

// The administrative password: the plain cfgPWD of ZUL.INI (or the installation's preset), or a
// salted slow hash in its own key, which wins when present. Never logged or shown.
class AdminPassword final {
 public:
  AdminPassword() = default;
  static AdminPassword plain(const QString& password);
  static AdminPassword hashed(const QString& encodedHash);
  bool matches(const QString& typed) const;  // exact: same characters, case and length

 private:
  // None: no password is configured at all (no preset installed); nothing matches.
  enum class Kind { None, Plain, Hashed };
  Kind m_kind = Kind::None;
  QString m_plain;
  QString m_hash;
};

// Description of the card code layout (section ZUL_w); read, never used to build codes.
struct CardLayoutKeys {
  int posPrefijo = 0, lenPrefijo = 2, posCodigo = 2, lenCodigo = 8;
  int posRevision = 10, lenRevision = 2, posFechaDesde = 12, posFechaHasta = 18;
};

// A list-of-numbers value: whole numbers, each ended by ';'. Entries that are not whole numbers
// are left out and kept as written, in order; text after the last ';' is not an entry.
struct NumberList {
  QList<int> values;
  QStringList rejected;
};
NumberList parseNumberList(const QString& text);

// A text value's bytes as characters: UTF-8, or Windows-1252 (the desk's ANSI code page) when
// they are not valid UTF-8.
QString iniText(const QByteArray& bytes);

// ZUL.INI, found in the executable's directory whatever the working directory. A window builds
// one when it is built and reads only its own keys; a missing file, section or key, or a value
// that cannot be read as its kind, gives the fallback.
class ZulIni final {
 public:
  ZulIni();
  explicit ZulIni(const QString& path);  // the installation defaults are read beside it
  // The file's bytes given, read once from memory; no installation defaults.
  static ZulIni fromBytes(const QByteArray& content);

  static constexpr char kFileName[] = "ZUL.INI";
  static constexpr char kDefaultsFileName[] = "ZULDEF.INI";
  QString path() const { return m_path; }

  // ZUL_g
  std::array<Money, 4> periodAmounts() const;  // ImporteMensual, -Bimestral, -Trimestral, -Anual
  AdminPassword adminPassword() const;         // cfgPWDHash, else cfgPWD, else the preset
  // ModuloEstadisticas, a whole number: 1 turns the statistics module on; absent or any other
  // value, "Estadísticas" says the module is not in this version
  bool statisticsModuleOn() const;
  // ZUL_w
  int writerPort() const;                     // PuertoEscritor, 1 when absent
  QString serialDevice(int portIndex) const;  // DispositivoCOM(n+1), /dev/ttyS(n); "" outside 0..3
  CardLayoutKeys cardLayoutKeys() const;
  // ZUL_c
  // The terminal lists as written, "1;" and "2;" when absent; the ticket desk reads them.
  QString entryTerminalsText() const;  // IDsVumoE
  QString exitTerminalsText() const;   // IDsVumoS
  QString printerDevice() const;       // DispositivoLPT1, /dev/lp0; the device behind "LPT1"
  QString printerCodePage() const;     // PaginaCodigosLPT1, "Windows-1252"; as written
  // Puesto, the name of this desk in the payment journal and its cash closings; "1" when absent
  // or blank
  QString deskName() const;
  // CierreCaja, a whole number: 1 shows "Cierre de caja" on the ticket desk; absent or any other
  // value, the ticket desk stays as it always was
  bool cashClosingOn() const;
  // The PostgreSQL server of each engine context: a libpq connection string or service without
  // password; empty (absent): the tables are files under datos/.
  QString tablesServer() const;     // ServidorDatos, the desk's own tables
  QString accessLogServer() const;  // ServidorAccesos, the access log ("AccesosZUL")
  // ticketE / ticketS: cab1, cab2, ... up to the first missing key or the value "<<EOF>>";
  // bytes as they stand
  QList<QByteArray> ticketTemplate(const QString& section) const;

 private:
  class Profile;
  Profile profile() const;
  QString m_path;
  std::optional<IniProfile> m_content;
};
