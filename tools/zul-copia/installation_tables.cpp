/*
 * Builds the fixed list that sets which tables get copied and in what order.
 */
#include "installation_tables.h"

#include "accesos_schema.h"
#include "tickets/accesslog.h"

QList<InstallationTable> installationTables() {
  // Only addresses are kept, so each schema must outlive the returned list.
  return {{&abonadosSchema(), QString()},
          {&vehiculosSchema(), QString()},
          {&cardsSchema(), QString()},
          {&facturasSchema(), QString()},
          {&tabonadosSchema(), QString()},
          {&preciosSchema(), QString()},
          {&accesosSchema(), QString::fromLatin1(kAccessLogContext)}};
}
