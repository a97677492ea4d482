#pragma once

class ZulIni;

// Chooses the engine of each engine context from ZUL.INI, before any table opens: the desk's own
// tables (ServidorDatos) and the access log "AccesosZUL" (ServidorAccesos) each on the PostgreSQL
// server its key names, or, without the key, in the files under datos/ as always.
void configureEngineContexts(const ZulIni& ini);
