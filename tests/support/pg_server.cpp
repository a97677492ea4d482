/*
 * Connects tests to the server that the environment names. A test first gets a PgTestServer from
 * pgTestServer(), then asks freshSchemas() for schema names and passes them to the other methods.
 * connection() builds the string shared by run() and the ZUL.INI section, while the schemas
 * themselves are made by an external script.
 */
#include "support/pg_server.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace {

// Quotes a value for a libpq connection string. Backslashes are doubled first, otherwise those
// added before quotes would be doubled too: a'b becomes 'a\'b'.
QString conninfoValue(const QString& value) {
  QString quoted = value;
  quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
      .replace(QLatin1Char('\''), QLatin1String("\\'"));
  return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QString PgTestServer::connection(const QString& role, const QString& schema) const {
  // The three-argument arg() substitutes in one pass, so a "%1" inside a value is left alone.
  QString text = QStringLiteral("host=%1 dbname=%2 user=%3")
                     .arg(conninfoValue(host), conninfoValue(database), conninfoValue(role));
  // The option contains a space, so the whole of "-c search_path=..." is quoted as one value.
  if (!schema.isEmpty())
    text += QStringLiteral(" options=") + conninfoValue(QStringLiteral("-c search_path=") + schema);
  return text;
}

QString PgTestServer::run(const QString& role, const QString& schema,
                          const QStringList& statements) const {
  // Qt connection names are global to the process, and reusing one would replace the existing
  // connection.
  const QString name =
      QStringLiteral("zul-test-run-%1").arg(QRandomGenerator::global()->generate());
  QStringList failures;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setConnectOptions(connection(role, schema));
    if (!db.open()) {
      failures << db.lastError().text();
    } else {
      for (const QString& sql : statements) {
        QSqlQuery query(db);
        // A failure does not end the loop; later statements still run and add their own messages.
        if (!query.exec(sql)) failures << query.lastError().text();
      }
    }
  }
  // The handle and its queries must be gone before this call, hence the inner block above.
  QSqlDatabase::removeDatabase(name);
  return failures.join(u'\n');
}

QByteArray PgTestServer::zulIniSection(const PgSchemas& schemas) const {
  return "[ZUL_c]\r\nServidorDatos=" + connection(kPgDeskRole, schemas.desk).toUtf8() +
         "\r\nServidorAccesos=" + connection(kPgDeskRole, schemas.accessLog).toUtf8() + "\r\n";
}

PgSchemas PgTestServer::freshSchemas() const {
  // A process number comes round again over a long run: the random part keeps the name new.
  static QAtomicInt made;
  // With process 4711, a first call and random value 0x2a, the desk schema is t4711_0_0000002a and
  // the log's is t4711_0_0000002a_accesos.
  const QString name = QStringLiteral("t%1_%2_%3")
                           .arg(QCoreApplication::applicationPid())
                           .arg(made.fetchAndAddRelaxed(1))
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
  const PgSchemas schemas{name, name + QStringLiteral("_accesos")};
  QProcess script;
  script.start(QStringLiteral(ZUL_PG_CLUSTER),
               {QStringLiteral("schema"), host, database, schemas.desk, schemas.accessLog});
  // Waits up to 60 seconds. A script that fails to start, times out, crashes or exits with a
  // nonzero code ends in an exception, so no unusable names are returned.
  const bool ran = script.waitForFinished(60000);
  if (!ran || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
    throw std::runtime_error("pg-cluster schema: " + script.readAllStandardError().toStdString());
  return schemas;
}

std::optional<PgTestServer> pgTestServer() {
  const QString host = qEnvironmentVariable("ZUL_TEST_PGHOST");
  const QString database = qEnvironmentVariable("ZUL_TEST_PGDATABASE");
  // Both variables are needed; an empty one counts as unset.
  if (host.isEmpty() || database.isEmpty()) return std::nullopt;
  return PgTestServer{host, database};
}
