#pragma once

#include <QString>

// How many rows of a table file of the working directory's "datos" folder have a field empty, as
// the access log's records of vehicles not out yet have their exit date. With an index on the
// field it reads only the shorter end of the index, whether the empty rows are few (a car park's
// usual day) or nearly all (a log whose gate side never writes exits); one statement, so the
// count is one moment's even while another program writes. A file that does not exist yet has
// no rows. Every failure throws EngineError.
qint64 countEmpty(const QString& fileName, const QString& context, const QString& fieldName);
