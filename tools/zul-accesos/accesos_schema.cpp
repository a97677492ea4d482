/*
 * Defines the access log's fields and indexes once, and creates the log from that definition when
 * its engine context has none.
 */
#include "accesos_schema.h"

#include <QDir>

#include "data/table.h"
#include "tickets/accesslog.h"

const TableSchema& accesosSchema() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const TableSchema schema{
      QStringLiteral("accesos"),
      {{QStringLiteral("id"), FieldType::AutoInc},
       {QStringLiteral("idCard"), FieldType::Integer},
       {QStringLiteral("fechaE"), FieldType::Date},
       {QStringLiteral("horaE"), FieldType::Time},
       {QStringLiteral("fechaS"), FieldType::Date},
       {QStringLiteral("horaS"), FieldType::Time},
       {QStringLiteral("PuedeSalir"), FieldType::Boolean}},
      {{QStringLiteral("Primary"), QStringLiteral("id"),
        IndexOptions(IndexOption::Primary) | IndexOption::Unique},
       {QStringLiteral("iCards"), QStringLiteral("idCard"), {}},
       {QStringLiteral("iSalida"), QStringLiteral("PuedeSalir;fechaS"), {}},
       {QStringLiteral("iEntrada"), QStringLiteral("fechaE;horaE"), {}},
       {QStringLiteral("iFechaS"), QStringLiteral("fechaS;horaS"), {}}}};
  return schema;
}

bool createAccessLog() {
  QDir().mkpath(QStringLiteral("datos"));
  Table log(QString::fromLatin1(kAccessLogFile));
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  // Asked only after the context is set, because the context decides which engine holds the log.
  // Returning here leaves an existing log's structure and rows alone.
  if (log.fileExists()) return false;
  applyCreationRule(log, accesosSchema());
  return true;
}
