/*
 * Defines which tables make up an installation and creates the ones that do not exist yet.
 * Everything rests on one list, installationTables, which pairs each schema with its engine
 * context; the fresh-installation check and the creation both walk it, so a table added there is
 * covered by both. Each question about a table goes through a Table object made for it and dropped
 * afterwards, so no table object is kept here.
 */
#include "data/installation.h"

#include <QDir>
#include <memory>

#include "config/zul_ini.h"
#include "data/engine_servers.h"
#include "data/table.h"

// Built on the first call and kept for the life of the program, so the schema pointers that
// InstallationTable holds stay valid.
const TableSchema& accesosSchema() {
  static const TableSchema schema{
      QStringLiteral("accesos"),
      {{QLatin1String(accesos::kId), FieldType::AutoInc},
       {QLatin1String(accesos::kIdCard), FieldType::Integer},
       {QLatin1String(accesos::kFechaE), FieldType::Date},
       {QLatin1String(accesos::kHoraE), FieldType::Time},
       {QLatin1String(accesos::kFechaS), FieldType::Date},
       {QLatin1String(accesos::kHoraS), FieldType::Time},
       {QLatin1String(accesos::kPuedeSalir), FieldType::Boolean}},
      {{QStringLiteral("Primary"), QLatin1String(accesos::kId),
        IndexOptions(IndexOption::Primary) | IndexOption::Unique},
       {QStringLiteral("iCards"), QLatin1String(accesos::kIdCard), {}},
       {QStringLiteral("iSalida"), QStringLiteral("PuedeSalir;fechaS"), {}},
       {QStringLiteral("iEntrada"), QStringLiteral("fechaE;horaE"), {}},
       {QStringLiteral("iFechaS"), QStringLiteral("fechaS;horaS"), {}}}};
  return schema;
}

QString InstallationTable::file() const { return QStringLiteral("datos/%1.db").arg(schema->name); }

QList<InstallationTable> installationTables() {
  // The order counts: createMissingTables reports names in it, and createAccessLog takes the last
  // entry, so the access log must stay at the end.
  return {{&abonadosSchema(), QString()},
          {&vehiculosSchema(), QString()},
          {&cardsSchema(), QString()},
          {&facturasSchema(), QString()},
          {&tabonadosSchema(), QString()},
          {&preciosSchema(), QString()},
          {&emisionesSchema(), QString()},
          {&diarioSchema(), QString()},
          {&cierresSchema(), QString()},
          {&accesosSchema(), QString::fromLatin1(kAccessLogContext)}};
}

void configureInstallationEngines(const ZulIni& ini) {
  configureEngineContexts(
      {{QString(), ini.tablesServer()}, {QLatin1String(kAccessLogContext), ini.accessLogServer()}});
}

namespace {

std::unique_ptr<Table> tableOf(const InstallationTable& table) {
  auto t = std::make_unique<Table>(table.file());
  // Set before the table is asked anything, so that both the existence check and the creation go
  // to the engine of its own context.
  t->setEngineContext(table.context);
  return t;
}

// True when one was made.
bool createIfMissing(const InstallationTable& table) {
  // Relative to the working directory, like file(); mkpath also succeeds when the folder is
  // already there.
  QDir().mkpath(QStringLiteral("datos"));
  const auto t = tableOf(table);
  if (t->fileExists()) return false;
  applyCreationRule(*t, *table.schema);
  return true;
}

}  // namespace

bool holdsNoTable() {
  for (const InstallationTable& table : installationTables())
    if (tableOf(table)->fileExists()) return false;
  return true;
}

QStringList createMissingTables() {
  QStringList made;
  for (const InstallationTable& table : installationTables())
    if (createIfMissing(table)) made.append(table.schema->name);
  return made;
}

bool createAccessLog() { return createIfMissing(installationTables().last()); }
