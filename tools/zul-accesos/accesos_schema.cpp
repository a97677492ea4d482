/*
 * Describes the access log's fields and indexes in one place, and creates the log from that
 * description where there is none.
 */
#include "accesos_schema.h"

#include <QDir>

#include "data/table.h"
#include "tickets/accesslog.h"

const TableSchema& accesosSchema() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const TableSchema schema{
      QStringLiteral("accesos"),
      {{accesos::kId, FieldType::AutoInc},
       {accesos::kIdCard, FieldType::Integer},
       {accesos::kFechaE, FieldType::Date},
       {accesos::kHoraE, FieldType::Time},
       {accesos::kFechaS, FieldType::Date},
       {accesos::kHoraS, FieldType::Time},
       {accesos::kPuedeSalir, FieldType::Boolean}},
      {{QStringLiteral("Primary"), accesos::kId,
        IndexOptions(IndexOption::Primary) | IndexOption::Unique},
       {QStringLiteral("iCards"), accesos::kIdCard, {}},
       {QStringLiteral("iSalida"), QStringLiteral("PuedeSalir;fechaS"), {}},
       {QStringLiteral("iEntrada"), QStringLiteral("fechaE;horaE"), {}},
       {QStringLiteral("iFechaS"), QStringLiteral("fechaS;horaS"), {}}}};
  return schema;
}

bool createAccessLog() {
  QDir().mkpath(QStringLiteral("datos"));
  Table log(QString::fromLatin1(kAccessLogFile));
  // Set before fileExists(), so that the question and the creation concern the log of the same
  // engine.
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  if (log.fileExists()) return false;
  applyCreationRule(log, accesosSchema());
  return true;
}
