#pragma once

#include <QList>
#include <QString>

#include "data/schema.h"

// The tables of an installation as the copy walks them: the desk's own in the main engine
// context, then the access log in the gate side's.
struct InstallationTable {
  const TableSchema* schema;
  QString context;
};

QList<InstallationTable> installationTables();
