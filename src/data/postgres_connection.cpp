#include "data/postgres_connection.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QTime>

namespace {

// Serialization failures and deadlocks are the server's way of saying "again": a statement of
// its own is run again this many times, a little later each time.
constexpr int kRetries = 5;
constexpr int kRetryPauseMs = 20;

bool isRetryable(const QSqlError& error) {
  const QString state = error.nativeErrorCode();
  return state == u"40001" || state == u"40P01";
}

PGconn* rawHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  // The driver's handle is the PGconn, registered under its struct's name.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

QString quotedValue(const QString& value) {
  QString quoted = value;
  quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
  return u'\'' + quoted + u'\'';
}

struct ParsedConnection {
  QString options;  // key='value' pairs for the driver
  QString host;
  QString service;
};

using ConninfoOptions = std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)>;

// Settings as libpq's own parser reads them (key=value pairs or a URI); a text it cannot read is
// refused without quoting it, since it may hold anything.
ConninfoOptions parsedSettings(const QByteArray& text, const QString& table) {
  char* error = nullptr;
  ConninfoOptions options(PQconninfoParse(text.constData(), &error), PQconninfoFree);
  if (!options) {
    PQfreemem(error);
    throw EngineError(
        QStringLiteral("La conexión con el servidor de la tabla %1 está mal escrita en ZUL.INI.")
            .arg(table),
        table);
  }
  return options;
}

// libpq takes a dbname that is a URI or holds an "=" for a connection string of its own and
// reads its settings too.
bool isConnectionString(const QByteArray& value) {
  return value.startsWith("postgresql://") || value.startsWith("postgres://") ||
         value.contains('=');
}

// A password anywhere in the settings, a dbname read as settings included, is refused: it belongs
// in libpq's password file, never in the desk's settings.
void refusePassword(const ConninfoOptions& options, const QString& table) {
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (!o->val) continue;
    const QByteArray key(o->keyword);
    if (key == "password")
      throw EngineError(QStringLiteral("ZUL.INI no debe llevar la contraseña del servidor de la "
                                       "tabla %1: póngala en el archivo de contraseñas de "
                                       "PostgreSQL (.pgpass) o en un servicio.")
                            .arg(table),
                        table);
    if (key == "dbname" && isConnectionString(o->val))
      refusePassword(parsedSettings(o->val, table), table);
  }
}

// The connection's settings as libpq reads them, refused when they hold a password.
ParsedConnection parseConnection(const QString& connection, const QString& table) {
  const ConninfoOptions options = parsedSettings(connection.toUtf8(), table);
  refusePassword(options, table);
  ParsedConnection parsed;
  QStringList pairs;
  for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
    if (!o->val) continue;
    const QString key = QString::fromUtf8(o->keyword);
    const QString value = QString::fromUtf8(o->val);
    if (key == u"host" || (key == u"hostaddr" && parsed.host.isEmpty())) parsed.host = value;
    if (key == u"service") parsed.service = value;
    pairs << key + u'=' + quotedValue(value);
  }
  parsed.options = pairs.join(u' ');
  return parsed;
}

// libpq's reason without its "connection to server ... failed:" lead, first line only.
QString reasonOf(const QSqlError& error) {
  QString reason = error.databaseText().section(u'\n', 0, 0).trimmed();
  const qsizetype failed = reason.indexOf(QLatin1String("failed: "));
  if (failed >= 0) reason = reason.mid(failed + 8);
  return reason;
}

}  // namespace

QString PostgresConnection::hostOf(const QString& connection) {
  const ParsedConnection parsed = parseConnection(connection, {});
  if (!parsed.host.isEmpty()) return parsed.host;
  if (!parsed.service.isEmpty()) return QStringLiteral("del servicio %1").arg(parsed.service);
  const QByteArray environment = qgetenv("PGHOST");
  // Without a host libpq goes to the server's Unix socket in its default folder, not to a host.
  return environment.isEmpty() ? QStringLiteral("del socket local")
                               : QString::fromLocal8Bit(environment);
}

PostgresConnection::PostgresConnection(const QString& connection, const QString& table,
                                       const QString& context,
                                       std::shared_ptr<std::atomic<quint64>> losses)
    : QtSqlConnection(QStringLiteral("QPSQL"), QStringLiteral("zulpg:%1:%2").arg(context, table)),
      m_table(table),
      m_settings(connection),
      m_losses(std::move(losses)),
      m_lossesAtStart(m_losses ? m_losses->load() : 0) {
  const ParsedConnection parsed = parseConnection(connection, table);
  m_host = hostOf(connection);
  m_db.setConnectOptions(parsed.options);
  if (!m_db.open())
    throw EngineError(QStringLiteral("No se puede conectar con el servidor de base de datos %1 "
                                     "para la tabla %2: %3")
                          .arg(m_host, table, reasonOf(m_db.lastError())),
                      table);
  if (PGconn* handle = rawHandle(m_db)) m_host = QString::fromUtf8(PQhost(handle));
}

PostgresConnection::PostgresConnection(const PostgresConnection& beside, const QString& table,
                                       const QString& searchPath)
    : QtSqlConnection(&beside),
      m_table(table),
      m_host(beside.m_host),
      m_session(beside.m_session),
      m_settings(beside.m_settings),
      m_path(beside.m_path),
      m_losses(beside.m_losses),
      m_lossesAtStart(beside.m_lossesAtStart) {
  if (searchPath.isEmpty()) return;
  // Asked before any path is set: the connection still holds its own settings' path.
  if (m_session->homePath.isEmpty())
    m_session->homePath = m_session->currentPath = this->searchPath();
  m_path = searchPath == m_session->homePath ? QString() : searchPath;
}

bool PostgresConnection::sharesTransactionWith(const EngineConnection& other) const {
  const auto* server = dynamic_cast<const PostgresConnection*>(&other);
  return server && server->m_session == m_session;
}

PostgresConnection::Identity PostgresConnection::identity() const {
  PGconn* handle = rawHandle(m_db);
  if (!handle) return {};
  return {QString::fromUtf8(PQhost(handle)), QString::fromUtf8(PQport(handle)),
          QString::fromUtf8(PQdb(handle)), QString::fromUtf8(PQuser(handle))};
}

QString PostgresConnection::searchPath() {
  QSqlQuery query(m_db);
  if (!query.exec(QStringLiteral("SELECT current_setting('search_path')")) || !query.next())
    fail(query);
  return query.value(0).toString();
}

void PostgresConnection::usePath() const {
  if (m_session->homePath.isEmpty()) return;
  const QString& path = m_path.isEmpty() ? m_session->homePath : m_path;
  if (m_session->currentPath == path) return;
  QSqlQuery query(m_db);
  query.prepare(QStringLiteral("SELECT set_config('search_path', ?, false)"));
  query.addBindValue(path);
  if (!query.exec()) fail(query);
  m_session->currentPath = path;
}

// The server resolves a statement's tables as it prepares it, and again when the path changed.
EngineStatement& PostgresConnection::statement(const QString& sql) {
  usePath();
  return QtSqlConnection::statement(sql);
}

PostgresConnection::~PostgresConnection() = default;

bool PostgresConnection::lost() const {
  return m_session->lost || (m_losses && m_losses->load() != m_lossesAtStart);
}

void PostgresConnection::run(EngineStatement& statement, const QVariantList& values) {
  usePath();
  QSqlQuery& query = queryOf(statement);
  QSqlError error = bindAndRun(query, values);
  for (int attempt = 1;
       error.isValid() && isRetryable(error) && !m_session->inTransaction && attempt <= kRetries;
       ++attempt) {
    ::usleep(useconds_t(kRetryPauseMs * attempt) * 1000);
    error = bindAndRun(query, values);
  }
  if (error.isValid()) fail(error);
}

QVariant PostgresConnection::value(const EngineStatement& statement, int column) const {
  const QVariant v = queryOf(statement).value(column);
  if (v.isNull()) return {};
  switch (v.typeId()) {
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
      return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QString:
    case QMetaType::Double:
    case QMetaType::QByteArray:
      return v;
    default:  // integers of every width and booleans
      return QVariant::fromValue<qlonglong>(v.toLongLong());
  }
}

void PostgresConnection::execute(const QString& sql, const QVariantList& values) {
  // The server prepares only queries and row writes: other statements go as they are.
  usePath();
  if (values.isEmpty()) {
    QSqlQuery query(m_db);
    if (!query.exec(sql)) fail(query);
    return;
  }
  EngineStatement& query = statement(sql);
  run(query, values);
  finish(query);
}

qint64 PostgresConnection::insertedRowId(EngineStatement& statement) {
  return fetch(statement) ? queryOf(statement).value(0).toLongLong() : 0;
}

void PostgresConnection::begin() {
  execute(QStringLiteral("BEGIN"));
  m_session->inTransaction = true;
  m_session->readOnly = false;
}

void PostgresConnection::beginRead() {
  // The server holds back announcements while a transaction is open: those of the commits made so
  // far are taken in first, so that the version read in the transaction counts them.
  dataVersion();
  execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
  m_session->inTransaction = true;
  m_session->readOnly = true;
}

void PostgresConnection::commit() {
  if (!m_session->inTransaction) return;
  m_session->inTransaction = false;
  m_session->currentPath.clear();
  execute(QStringLiteral("COMMIT"));
}

void PostgresConnection::rollback() { rollbackQuietly(); }

// A failure's own rollback: the failure is the one reported, whatever the server answers.
void PostgresConnection::rollbackQuietly() const {
  if (!m_session->inTransaction) return;
  m_session->inTransaction = false;
  m_session->currentPath.clear();
  QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

// Kept here: the driver may still be reading a result, when libpq's own status says "busy".
bool PostgresConnection::inTransaction() const { return m_session->inTransaction; }

QtSqlStatement& PostgresConnection::once(const QString& sql, const QVariantList& values) {
  usePath();
  QString text;
  qsizetype next = 0;
  for (const QChar c : sql) {
    if (c != u'?' || next >= values.size()) {
      text += c;
      continue;
    }
    const QVariant& value = values[next++];
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    text += m_db.driver()->formatValue(field);
  }
  m_once = std::make_unique<QtSqlStatement>(m_db);
  m_once->query.setForwardOnly(true);
  if (!m_once->query.exec(text)) fail(m_once->query);
  return *m_once;
}

qint64 PostgresConnection::dataVersion() {
  // A table made elsewhere announces nothing: every operation reads it again.
  if (!m_announced) return ++m_version;
  // The server sends the announcements of commits made before a statement ahead of its answer:
  // after the smallest one, every commit of another desk that this operation must see is in.
  number(QStringLiteral("SELECT 1"));
  PGconn* handle = rawHandle(m_db);
  if (!handle) return ++m_version + m_session->announced.value(m_announcement);
  const int ownProcess =
      PQbackendPID(handle);  // this connection's own commits announce nothing new
  while (PGnotify* notice = PQnotifies(handle)) {
    if (notice->be_pid != ownProcess) ++m_session->announced[QString::fromUtf8(notice->relname)];
    PQfreemem(notice);
  }
  return m_version + m_session->announced.value(m_announcement);
}

qint64 PostgresConnection::schemaVersion() {
  return number(QStringLiteral("SELECT xmin::text::bigint FROM pg_class WHERE oid = ?"), {m_oid});
}

void PostgresConnection::fail(const QSqlError& error) const {
  const QString state = error.nativeErrorCode();
  const QString detail =
      error.databaseText().section(u'\n', 0, 0).remove(QStringLiteral("ERROR:")).trimmed();
  // A failed statement ends the server's transaction: it is rolled back, so the group's earlier
  // writes are undone as the message says, and the connection can go on.
  QString undone;
  if (m_session->inTransaction) {
    const bool wrote = !m_session->readOnly;
    rollbackQuietly();
    if (wrote)
      undone =
          QStringLiteral(" Se han deshecho los cambios agrupados de la tabla %1.").arg(m_table);
  }
  auto raise = [&](const QString& message, const QString& field = {}) {
    throw EngineError(message + undone, m_table, field);
  };
  // "... column "nombre" of relation ..." and "Key (a, b)=(...)" name the fields.
  auto quotedName = [&](const QString& text) { return text.section(u'"', 1, 1); };
  if (state == u"23505") {
    const QString keyDetail =
        error.databaseText().section(QStringLiteral("Key ("), 1).section(u')', 0, 0);
    QStringList fields;
    for (const QString& part : keyDetail.split(u',', Qt::SkipEmptyParts))
      fields << part.trimmed().remove(u'"');
    QString indexName = quotedName(detail).section(u'.', 1);
    const bool primary = indexName.isEmpty() ||
                         indexName.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    raise(QStringLiteral("Clave duplicada en la tabla %1: ya hay un registro con el mismo %2%3.")
              .arg(m_table, fields.join(QStringLiteral(", ")),
                   primary ? QString() : QStringLiteral(" (índice %1)").arg(indexName)),
          fields.value(0));
  }
  if (state == u"23502") {
    const QString field = quotedName(detail);
    raise(QStringLiteral("El campo %1 de la tabla %2 no puede quedar vacío.").arg(field, m_table),
          field);
  }
  if (state == u"40001" || state == u"40P01" || state == u"55P03")
    raise(QStringLiteral("La tabla %1 está ocupada por otro puesto y no se pudo esperar más; "
                         "inténtelo de nuevo.")
              .arg(m_table));
  if (state.startsWith(QLatin1String("08")) || state == u"57P01" || state.isEmpty()) {
    // One loss told once: a connection already told of it does not tell the new ones again.
    if (!lost() && m_losses) ++*m_losses;
    m_session->lost = true;
    raise(QStringLiteral("Se ha perdido la conexión con el servidor de base de datos %1 (tabla "
                         "%2).")
              .arg(m_host, m_table));
  }
  if (state == u"42501")
    raise(QStringLiteral("El servidor de base de datos %1 no permite este uso de la tabla %2 a "
                         "este usuario.")
              .arg(m_host, m_table));
  if (state == u"42P01")
    raise(QStringLiteral("El servidor de base de datos %1 no tiene la tabla %2.")
              .arg(m_host, m_table));
  if (state == u"3F000")
    raise(QStringLiteral("El servidor de base de datos %1 no tiene el esquema de la tabla %2.")
              .arg(m_host, m_table));
  if (state == u"53100")
    raise(QStringLiteral("No queda espacio en el servidor de base de datos para la tabla %1.")
              .arg(m_table));
  if (state.startsWith(QLatin1String("23")) || state.startsWith(QLatin1String("22")))
    raise(QStringLiteral("La tabla %1 rechaza el cambio (%2).").arg(m_table, detail));
  throw EngineError(QStringLiteral("Error en la tabla %1: %2.").arg(m_table, detail) + undone,
                    m_table);
}
