#pragma once

#include "data/schema.h"

// The access log as a test installation gets it where no gate side made one: the fields the
// desk needs, an index on idCard for the desk's ticket search, one on PuedeSalir and fechaS
// for the gate side's search of vehicles free to leave that have not left yet, and one on each
// date with its time (fechaE, horaE and fechaS, horaS) for the statistics: a day's entries or
// exits per hour are read from the index alone, and the vehicles inside (no fechaS) are the
// index's leading empty entries.
const TableSchema& accesosSchema();

// Creates the access log in its engine context, datos/accesos.db under the working directory (and
// datos/ itself) unless the context has another engine, when there is none; an existing log is
// never touched. True when one was made.
bool createAccessLog();
