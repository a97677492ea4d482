#include "data/sqlite_connection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <mutex>

#include "data/spanish_folding.h"
#include "data/sqlite_files.h"
#include "data/sqlite_text.h"

namespace {

constexpr int kBusyTimeoutMs = 8000;

sqlite3* rawHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

// Readings of table schemas by the schema entries they come from, shared by every connection.
constexpr qsizetype kSchemaCacheSize = 64;

QHash<QString, StoredSchema>& schemaCache() {
  static QHash<QString, StoredSchema> cache;
  return cache;
}

std::mutex& schemaCacheMutex() {
  static std::mutex mutex;
  return mutex;
}

FieldType typeFromDeclared(const QString& declared, int* size) {
  const QString upper = declared.trimmed().toUpper();
  const qsizetype paren = upper.indexOf(u'(');
  const QString base = (paren < 0 ? upper : upper.left(paren)).trimmed();
  *size = 0;
  if (base == u"BOOLEAN" || base == u"BOOL") return FieldType::Boolean;
  if (base == u"DATE") return FieldType::Date;
  if (base == u"TIME") return FieldType::Time;
  if (base == u"CURRENCY" || base == u"MONEY") return FieldType::Currency;
  if (base.contains(u"INT")) return FieldType::Integer;
  // Text of any other declared type; "TEXT(20)" gives its size.
  if (paren >= 0) *size = upper.mid(paren + 1).section(u')', 0, 0).trimmed().toInt();
  return FieldType::Text;
}

// The engine keeps text bound to a column of this declared type as text: the type has text
// affinity or none (the engine's rules of affinity by the declared type's name).
bool keepsText(const QString& declared) {
  const QString upper = declared.toUpper();
  if (upper.contains(u"INT")) return false;
  if (upper.contains(u"CHAR") || upper.contains(u"CLOB") || upper.contains(u"TEXT")) return true;
  return upper.trimmed().isEmpty() || upper.contains(u"BLOB");
}

}  // namespace

SqliteConnection::SqliteConnection(const QString& path, const QString& table,
                                   const QString& context, Mode mode)
    : QtSqlConnection(QStringLiteral("QSQLITE"), QStringLiteral("zul:%1:%2").arg(context, path)),
      m_path(path),
      m_table(table) {
  // SQLite takes an empty file for an empty database and would write one into it.
  if (mode == Mode::Existing && sqlitefiles::fileSize(path) == 0) throwNotATable();
  // A URI names the file so that mode=rw can refuse to create a missing one.
  const QByteArray encoded = QUrl::toPercentEncoding(path, "/");
  m_db.setDatabaseName(QStringLiteral("file:%1?mode=%2")
                           .arg(QString::fromLatin1(encoded), mode == Mode::Create
                                                                  ? QStringLiteral("rwc")
                                                                  : QStringLiteral("rw")));
  m_db.setConnectOptions(
      QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
  if (!m_db.open()) {
    const QSqlError error = m_db.lastError();
    throw EngineError(QStringLiteral("No se puede abrir el archivo %1 de la tabla %2 (%3).")
                          .arg(path, table, error.databaseText()),
                      table);
  }
  try {
    sqlite3* handle = rawHandle(m_db);
    m_handle = handle;
    if (!handle || !installSpanishFolding(handle) || !installTextAsRead(handle))
      throw EngineError(
          QStringLiteral("No se puede preparar la conexión de la tabla %1.").arg(table), table);
    if (mode == Mode::Existing) {
      refuseOtherTables();
      QSqlQuery& journal = statement(QStringLiteral("PRAGMA journal_mode=WAL"));
      if (!journal.exec()) {
        const int code = journal.lastError().nativeErrorCode().toInt() & 0xff;
        // Another program holding the file in its own journal mode: keep that mode.
        if (code != SQLITE_BUSY && code != SQLITE_LOCKED) fail(journal);
      }
      journal.finish();
    }
  } catch (...) {
    closeDatabase();
    throw;
  }
}

SqliteConnection::~SqliteConnection() = default;

qint64 SqliteConnection::insertedRowId(QSqlQuery& query) {
  return query.lastInsertId().toLongLong();
}

void SqliteConnection::begin() { execute(QStringLiteral("BEGIN IMMEDIATE")); }

void SqliteConnection::commit() {
  if (m_handle && sqlite3_get_autocommit(m_handle) != 0) return;
  execute(QStringLiteral("COMMIT"));
}

bool SqliteConnection::inTransaction() const {
  return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

qint64 SqliteConnection::dataVersion() { return number(QStringLiteral("PRAGMA data_version")); }

qint64 SqliteConnection::schemaVersion() { return number(QStringLiteral("PRAGMA schema_version")); }

StoredSchema SqliteConnection::readSchema() {
  // Read first: a change to the schema after it shows as a newer version.
  const qint64 version = schemaVersion();
  StoredSchema schema;
  // The table's own entries of the file's schema (the table, its indexes and triggers, in the
  // order the engine reads them) decide everything read below: files with the same entries share
  // one reading.
  QSqlQuery& master = statement(QStringLiteral(
      "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE ORDER BY "
      "rowid"));
  run(master, {m_table});
  QString createSql;
  QString entries;
  bool found = false;
  while (fetch(master)) {
    const QString type = master.value(0).toString();
    const QString name = master.value(1).toString();
    const QVariant sql = master.value(2);
    if (type == u"trigger") schema.hasTriggers = true;
    if (type == u"table" && !found) {
      found = true;
      schema.table = name;
      createSql = sql.toString();
    }
    entries += type + u'\x1f' + name + u'\x1f' +
               (sql.isNull() ? QStringLiteral("\x1e") : sql.toString()) + u'\x1d';
  }
  if (!found)
    throw EngineError(QStringLiteral("El archivo %1 no contiene la tabla %2.").arg(m_path, m_table),
                      m_table);
  {
    const std::lock_guard lock(schemaCacheMutex());
    const auto cached = schemaCache().constFind(entries);
    if (cached != schemaCache().constEnd()) {
      m_schema = *cached;
      m_schema.version = version;
      return m_schema;
    }
  }
  if (createSql.contains(QStringLiteral("WITHOUT ROWID"), Qt::CaseInsensitive))
    throw EngineError(QStringLiteral("La tabla %1 del archivo %2 no tiene número de fila (WITHOUT "
                                     "ROWID) y no se puede recorrer.")
                          .arg(m_table, m_path),
                      m_table);

  QSqlQuery& info =
      statement(QStringLiteral("SELECT name, type, pk, dflt_value IS NOT NULL FROM "
                               "pragma_table_info(?) ORDER BY cid"));
  run(info, {schema.table});
  int primaryKeys = 0;
  int integerKey = -1;
  while (fetch(info)) {
    StoredColumn column;
    column.name = info.value(0).toString();
    const QString declared = info.value(1).toString();
    column.type = typeFromDeclared(declared, &column.size);
    column.hasDefault = info.value(3).toInt() != 0;
    column.keepsBoundText = keepsText(declared);
    if (info.value(2).toInt() > 0) {
      ++primaryKeys;
      if (declared.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
        integerKey = int(schema.columns.size());
    }
    schema.columns << column;
  }
  // A single INTEGER PRIMARY KEY is the row id: numbered by the table, as auto-increment is.
  if (primaryKeys == 1 && integerKey >= 0) {
    schema.rowIdColumn = integerKey;
    schema.columns[integerKey].type = FieldType::AutoInc;
    schema.columns[integerKey].size = 0;
  }

  // Every index with its key columns, in one statement.
  QSqlQuery& keys = statement(QStringLiteral(
      "SELECT l.name, l.\"unique\", x.cid, x.\"desc\", x.coll FROM pragma_index_list(?) l, "
      "pragma_index_xinfo(l.name) x WHERE x.key = 1 ORDER BY l.seq DESC, x.seqno"));
  run(keys, {schema.table});
  QVector<StoredIndex> indexes;
  QVector<bool> usable;
  while (fetch(keys)) {
    const QString name = keys.value(0).toString();
    if (indexes.isEmpty() || indexes.last().name != name) {
      indexes.append({name, keys.value(1).toInt() != 0, {}});
      usable << true;
    }
    const int cid = keys.value(2).toInt();
    // Indexes on expressions cannot give a cursor its order.
    usable.last() = usable.last() && cid >= 0;
    QString collation = keys.value(4).toString();
    if (collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0) collation.clear();
    indexes.last().columns.append({cid, keys.value(3).toInt() != 0, collation});
  }
  for (int i = 0; i < indexes.size(); ++i)
    if (usable[i]) schema.indexes << indexes[i];
  m_schema = schema;
  const std::lock_guard lock(schemaCacheMutex());
  if (schemaCache().size() >= kSchemaCacheSize) schemaCache().clear();
  schemaCache().insert(entries, schema);
  m_schema.version = version;
  return m_schema;
}

// Reading the schema is the first read of the file: a damaged file fails here.
void SqliteConnection::refuseOtherTables() {
  QSqlQuery& others = statement(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE "
      "'\\' AND name <> ? COLLATE NOCASE ORDER BY name"));
  run(others, {m_table});
  QStringList names;
  while (fetch(others)) names << others.value(0).toString();
  if (names.isEmpty()) return;
  throw EngineError(
      QStringLiteral("El archivo %1 guarda también otras tablas (%2): no es el archivo "
                     "de la tabla %3, y el puesto no lo usa ni lo cambia.")
          .arg(m_path, quotedInput(names.join(QStringLiteral(", "))), m_table),
      m_table);
}

void SqliteConnection::throwNotATable() const {
  throw EngineError(QStringLiteral("El archivo %1 de la tabla %2 está dañado o no es una tabla.")
                        .arg(m_path, m_table),
                    m_table);
}

void SqliteConnection::fail(const QSqlError& error) const {
  const int code = error.nativeErrorCode().toInt();
  const QString detail = error.databaseText();
  // In a folder it cannot write, SQLite cannot make the file's -wal and -shm beside it.
  const QString folder = QFileInfo(m_path).path();
  if (((code & 0xff) == SQLITE_CANTOPEN || (code & 0xff) == SQLITE_READONLY) &&
      !sqlitefiles::isWritableFolder(folder))
    throw EngineError(
        QStringLiteral("No se puede usar la tabla %1: la carpeta %2 es de solo lectura.")
            .arg(m_table, folder),
        m_table);
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw EngineError(QStringLiteral("La tabla %1 está ocupada por otro programa y no se pudo "
                                       "esperar más; inténtelo de nuevo.")
                            .arg(m_table),
                        m_table);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      throwNotATable();
    case SQLITE_CANTOPEN:
      throw EngineError(
          QStringLiteral("No se puede abrir el archivo %1 de la tabla %2.").arg(m_path, m_table),
          m_table);
    case SQLITE_READONLY:
      throw EngineError(
          QStringLiteral("El archivo %1 de la tabla %2 es de solo lectura.").arg(m_path, m_table),
          m_table);
    case SQLITE_FULL:
      throw EngineError(
          QStringLiteral("No queda espacio en el disco para la tabla %1.").arg(m_table), m_table);
    case SQLITE_IOERR:
      throw EngineError(QStringLiteral("Error de lectura o escritura en el archivo %1 de la tabla "
                                       "%2.")
                            .arg(m_path, m_table),
                        m_table);
    case SQLITE_CONSTRAINT: {
      // "UNIQUE constraint failed: precios.Tiempo" names the fields of the index.
      QStringList fields;
      for (const QString& part : detail.section(u':', 1).split(u',', Qt::SkipEmptyParts))
        fields << part.trimmed().section(u'.', -1);
      const QString field = fields.value(0);
      if (code == SQLITE_CONSTRAINT_NOTNULL)
        throw EngineError(
            QStringLiteral("El campo %1 de la tabla %2 no puede quedar vacío.").arg(field, m_table),
            m_table, field);
      if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
        QString indexName;
        for (const StoredIndex& index : m_schema.indexes) {
          QStringList names;
          for (const StoredIndexColumn& column : index.columns)
            if (column.column >= 0) names << m_schema.columns.value(column.column).name;
          if (names == fields) indexName = index.name;
        }
        // The primary index is named "Primary" in every table: the clerk reads it as the key.
        const bool primary = indexName.isEmpty() ||
                             indexName.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
        throw EngineError(
            QStringLiteral("Clave duplicada en la tabla %1: ya hay un registro con el mismo %2%3.")
                .arg(m_table, fields.join(QStringLiteral(", ")),
                     primary ? QString() : QStringLiteral(" (índice %1)").arg(indexName)),
            m_table, field);
      }
      throw EngineError(QStringLiteral("La tabla %1 rechaza el cambio (%2).").arg(m_table, detail),
                        m_table, field);
    }
    default:
      throw EngineError(QStringLiteral("Error en la tabla %1: %2.").arg(m_table, detail), m_table);
  }
}
