#pragma once

#include <QList>
#include <QString>

// Where an engine context keeps its tables: on the PostgreSQL server a libpq connection string
// (or "service=name", never with a password) names, or, when it is empty, in the files under
// datos/ as always.
struct ContextServer {
  QString context;  // "" (the desk's own tables) or "AccesosZUL"
  QString server;
};

// Chooses the engine of each of these contexts, before any table opens. A context without a
// server keeps its files even when the main context has one.
void configureEngineContexts(const QList<ContextServer>& contexts);
