#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/schema.h"

class ZulIni;

// The installation: every table the desk and the gate side share, each in its engine context,
// and the choice of those contexts' engines.

// The access log shared with the gate side, datos/accesos.db, opened in its own engine context.
inline constexpr char kAccessLogFile[] = "datos/accesos.db";
inline constexpr char kAccessLogContext[] = "AccesosZUL";

// The access log's field names as the gate side and the storage format spell them, each written
// once here.
namespace accesos {
inline constexpr char kId[] = "id";
inline constexpr char kIdCard[] = "idCard";
inline constexpr char kFechaE[] = "fechaE";
inline constexpr char kHoraE[] = "horaE";
inline constexpr char kFechaS[] = "fechaS";
inline constexpr char kHoraS[] = "horaS";
inline constexpr char kPuedeSalir[] = "PuedeSalir";
}  // namespace accesos

// The access log as an installation gets it where no gate side made one: the fields the desk
// needs, an index on idCard for the desk's ticket search, one on PuedeSalir and fechaS for the
// gate side's search of vehicles free to leave that have not left yet, and one on each date
// with its time (fechaE, horaE and fechaS, horaS) for the statistics: a day's entries or exits
// per hour are read from the index alone, and the vehicles inside (no fechaS) are the index's
// leading empty entries.
const TableSchema& accesosSchema();

struct InstallationTable {
  const TableSchema* schema;
  QString context;       // "" for the desk's own tables
  QString file() const;  // under the working directory: "datos/abonados.db"
};

// The desk's tables in the main engine context (the six of the desk's windows, then the emission's
// record, the payment journal and the cash closings), then the access log in the gate side's.
QList<InstallationTable> installationTables();

// Chooses, before any table opens, the engines of the desk's own tables and of the access log:
// the servers the installation's ZUL.INI names, or the files under datos/.
void configureInstallationEngines(const ZulIni& ini);

// True when none of the installation's tables exists in its context (a fresh installation).
bool holdsNoTable();

// Creates, empty and each by its own creation rule, every table of the installation that does
// not exist (and datos/ itself when the files are its place); an existing table is never opened
// or touched. The names of the tables made, in the order above.
QStringList createMissingTables();

// The same for the access log alone. True when one was made.
bool createAccessLog();
