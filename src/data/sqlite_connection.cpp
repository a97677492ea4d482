#include "data/sqlite_connection.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <mutex>

#include "data/spanish_folding.h"
#include "data/sqlite_files.h"
#include "data/sqlite_text.h"

namespace {

constexpr int kBusyTimeoutMs = 8000;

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

// A prepared statement and where its run stands: the first step is taken as it runs, so that a
// failure shows there, and its row is the first that fetch() gives.
struct SqliteConnection::Statement final : EngineStatement {
  ~Statement() override { sqlite3_finalize(handle); }
  sqlite3_stmt* handle = nullptr;
  int step = SQLITE_DONE;  // the result of the step not yet handed out by fetch()
  bool pending = false;
};

SqliteConnection::SqliteConnection(const QString& path, const QString& table,
                                   const QString& context, Mode mode)
    : m_path(path), m_table(table) {
  Q_UNUSED(context);
  // SQLite takes an empty file for an empty database and would write one into it.
  if (mode == Mode::Existing && sqlitefiles::fileSize(path) == 0) throwNotATable();
  // A URI names the file so that mode=rw can refuse to create a missing one.
  const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") +
                         (mode == Mode::Create ? "?mode=rwc" : "?mode=rw");
  // One thread uses a connection (every table object has its own), so SQLite need not lock the
  // connection at every call: a row of many fields is read through a few calls per field.
  const int opened = sqlite3_open_v2(
      uri.constData(), &m_handle,
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    const QString detail = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                    : QString::fromUtf8(sqlite3_errstr(opened));
    close();
    throw EngineError(QStringLiteral("No se puede abrir el archivo %1 de la tabla %2 (%3).")
                          .arg(path, table, detail),
                      table);
  }
  try {
    sqlite3_extended_result_codes(m_handle, 1);
    sqlite3_busy_timeout(m_handle, kBusyTimeoutMs);
    if (!installSpanishFolding(m_handle) || !installTextAsRead(m_handle))
      throw EngineError(
          QStringLiteral("No se puede preparar la conexión de la tabla %1.").arg(table), table);
    if (mode == Mode::Existing) {
      refuseOtherTables();
      auto& journal = static_cast<Statement&>(statement(QStringLiteral("PRAGMA journal_mode=WAL")));
      const int code = start(journal, {});
      finish(journal);
      // Another program holding the file in its own journal mode: keep that mode.
      if (code != SQLITE_ROW && code != SQLITE_DONE && (code & 0xff) != SQLITE_BUSY &&
          (code & 0xff) != SQLITE_LOCKED)
        fail(code);
    }
  } catch (...) {
    close();
    throw;
  }
}

SqliteConnection::~SqliteConnection() { close(); }

void SqliteConnection::close() {
  m_statements.clear();
  if (m_handle) sqlite3_close_v2(m_handle);
  m_handle = nullptr;
}

EngineStatement& SqliteConnection::statement(const QString& sql) {
  auto found = m_statements.constFind(sql);
  if (found != m_statements.constEnd()) return **found;
  auto prepared = std::make_shared<Statement>();
  const QByteArray text = sql.toUtf8();
  const int code = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &prepared->handle, nullptr);
  if (code != SQLITE_OK) fail(code);
  m_statements.insert(sql, prepared);
  return *prepared;
}

namespace {

// Plain ASCII is the same in UTF-8, UTF-16 and Latin-1: such text, most of what the tables hold,
// is handed over byte for byte instead of through SQLite's UTF-16 conversion.
bool isAscii(const unsigned char* bytes, int size) {
  return std::all_of(bytes, bytes + size, [](unsigned char c) { return c < 0x80; });
}

bool isAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

int bind(sqlite3_stmt* statement, int position, const QVariant& value) {
  if (value.isNull()) return sqlite3_bind_null(statement, position);
  switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
      return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return sqlite3_bind_blob(statement, position, bytes.constData(), int(bytes.size()),
                               SQLITE_TRANSIENT);
    }
    default: {
      const QString text = value.toString();
      if (isAscii(text)) {
        const QByteArray bytes = text.toLatin1();
        return sqlite3_bind_text(statement, position, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
      }
      return sqlite3_bind_text16(statement, position, text.utf16(),
                                 int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
  }
}

}  // namespace

int SqliteConnection::start(Statement& statement, const QVariantList& values) {
  sqlite3_reset(statement.handle);
  statement.pending = false;
  statement.step = SQLITE_DONE;
  if (values.size() != sqlite3_bind_parameter_count(statement.handle)) return SQLITE_RANGE;
  for (qsizetype i = 0; i < values.size(); ++i) {
    const int code = bind(statement.handle, int(i + 1), values[i]);
    if (code != SQLITE_OK) return code;
  }
  statement.step = sqlite3_step(statement.handle);
  statement.pending = statement.step == SQLITE_ROW;
  // A failed step is reset at once, so that it holds no lock; the reset's code is the detailed
  // one.
  if (statement.step != SQLITE_ROW && statement.step != SQLITE_DONE) {
    const int code = statement.step;
    sqlite3_reset(statement.handle);
    return code;
  }
  if (statement.step == SQLITE_DONE) sqlite3_reset(statement.handle);
  return statement.step;
}

void SqliteConnection::run(EngineStatement& query, const QVariantList& values) {
  auto& s = static_cast<Statement&>(query);
  const int code = start(s, values);
  if (code != SQLITE_ROW && code != SQLITE_DONE) fail(code);
}

bool SqliteConnection::fetch(EngineStatement& query) {
  auto& s = static_cast<Statement&>(query);
  if (s.pending) {
    s.pending = false;
    return true;
  }
  if (s.step != SQLITE_ROW) return false;
  s.step = sqlite3_step(s.handle);
  if (s.step == SQLITE_ROW) return true;
  const int code = s.step;
  sqlite3_reset(s.handle);
  if (code != SQLITE_DONE) {
    s.step = SQLITE_DONE;
    fail(code);
  }
  return false;
}

void SqliteConnection::finish(EngineStatement& query) {
  auto& s = static_cast<Statement&>(query);
  sqlite3_reset(s.handle);
  s.pending = false;
  s.step = SQLITE_DONE;
}

void SqliteConnection::execute(const QString& sql, const QVariantList& values) {
  EngineStatement& query = statement(sql);
  run(query, values);
  finish(query);
}

QVariant SqliteConnection::value(const EngineStatement& query, int column) const {
  sqlite3_stmt* handle = static_cast<const Statement&>(query).handle;
  switch (sqlite3_column_type(handle, column)) {
    case SQLITE_INTEGER:
      return QVariant::fromValue<qlonglong>(sqlite3_column_int64(handle, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(handle, column);
    case SQLITE_BLOB:
      return QByteArray(static_cast<const char*>(sqlite3_column_blob(handle, column)),
                        sqlite3_column_bytes(handle, column));
    case SQLITE_NULL:
      return {};
    default: {
      const unsigned char* text = sqlite3_column_text(handle, column);
      const int size = sqlite3_column_bytes(handle, column);
      if (text && isAscii(text, size))
        return QString::fromLatin1(reinterpret_cast<const char*>(text), size);
      return QString(static_cast<const QChar*>(sqlite3_column_text16(handle, column)),
                     sqlite3_column_bytes16(handle, column) / int(sizeof(QChar)));
    }
  }
}

qint64 SqliteConnection::insertedRowId(EngineStatement&) {
  return sqlite3_last_insert_rowid(m_handle);
}

int SqliteConnection::rowsAffected(EngineStatement&) { return sqlite3_changes(m_handle); }

void SqliteConnection::begin() { execute(QStringLiteral("BEGIN IMMEDIATE")); }

void SqliteConnection::beginRead() {
  // Outside WAL a reader's lock keeps writers waiting for as long as it is held: there the reads
  // go one by one, as without a transaction.
  EngineStatement& journal = statement(QStringLiteral("PRAGMA journal_mode"));
  run(journal);
  const bool wal =
      fetch(journal) && value(journal, 0).toString().compare(u"wal", Qt::CaseInsensitive) == 0;
  finish(journal);
  if (wal) execute(QStringLiteral("BEGIN DEFERRED"));
}

void SqliteConnection::commit() {
  if (sqlite3_get_autocommit(m_handle) != 0) return;
  execute(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback() {
  if (inTransaction()) execute(QStringLiteral("ROLLBACK"));
}

bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(m_handle) == 0; }

qint64 SqliteConnection::dataVersion() { return number(QStringLiteral("PRAGMA data_version")); }

qint64 SqliteConnection::schemaVersion() { return number(QStringLiteral("PRAGMA schema_version")); }

StoredSchema SqliteConnection::readSchema() {
  // Read first: a change to the schema after it shows as a newer version.
  const qint64 version = schemaVersion();
  StoredSchema schema;
  // The table's own entries of the file's schema (the table, its indexes and triggers, in the
  // order the engine reads them) decide everything read below: files with the same entries share
  // one reading.
  EngineStatement& master = statement(QStringLiteral(
      "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ? COLLATE NOCASE ORDER BY "
      "rowid"));
  run(master, {m_table});
  QString createSql;
  QString entries;
  bool found = false;
  while (fetch(master)) {
    const QString type = value(master, 0).toString();
    const QString name = value(master, 1).toString();
    const QVariant sql = value(master, 2);
    if (type == u"trigger") schema.hasTriggers = true;
    if (type == u"table" && !found) {
      found = true;
      schema.table = name;
      createSql = sql.toString();
    }
    entries += type + u'\x1f' + name + u'\x1f' +
               (sql.isNull() ? QStringLiteral("\x1e") : sql.toString()) + u'\x1d';
  }
  if (!found) throwTableMissing();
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

  EngineStatement& info =
      statement(QStringLiteral("SELECT name, type, pk, dflt_value IS NOT NULL FROM "
                               "pragma_table_info(?) ORDER BY cid"));
  run(info, {schema.table});
  int primaryKeys = 0;
  int integerKey = -1;
  while (fetch(info)) {
    StoredColumn column;
    column.name = value(info, 0).toString();
    const QString declared = value(info, 1).toString();
    column.type = typeFromDeclared(declared, &column.size);
    column.hasDefault = value(info, 3).toInt() != 0;
    column.keepsBoundText = keepsText(declared);
    if (value(info, 2).toInt() > 0) {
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
  EngineStatement& keys = statement(QStringLiteral(
      "SELECT l.name, l.\"unique\", x.cid, x.\"desc\", x.coll FROM pragma_index_list(?) l, "
      "pragma_index_xinfo(l.name) x WHERE x.key = 1 ORDER BY l.seq DESC, x.seqno"));
  run(keys, {schema.table});
  QVector<StoredIndex> indexes;
  QVector<bool> usable;
  while (fetch(keys)) {
    const QString name = value(keys, 0).toString();
    if (indexes.isEmpty() || indexes.last().name != name) {
      indexes.append({name, value(keys, 1).toInt() != 0, {}});
      usable << true;
    }
    const int cid = value(keys, 2).toInt();
    // Indexes on expressions cannot give a cursor its order.
    usable.last() = usable.last() && cid >= 0;
    QString collation = value(keys, 4).toString();
    if (collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) == 0) collation.clear();
    indexes.last().columns.append({cid, value(keys, 3).toInt() != 0, collation});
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

// Reading the list of tables is the first read of the file: a damaged file fails here.
void SqliteConnection::refuseOtherTables() {
  EngineStatement& tables = statement(QStringLiteral(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE "
      "'\\' ORDER BY name"));
  run(tables);
  QStringList others;
  bool holdsTheTable = false;
  while (fetch(tables)) {
    const QString name = value(tables, 0).toString();
    if (name.compare(m_table, Qt::CaseInsensitive) == 0)
      holdsTheTable = true;
    else
      others << name;
  }
  if (!holdsTheTable) throwTableMissing();
  if (others.isEmpty()) return;
  throw EngineError(
      QStringLiteral("El archivo %1 guarda también otras tablas (%2): no es el archivo "
                     "de la tabla %3, y el puesto no lo usa ni lo cambia.")
          .arg(m_path, quotedInput(others.join(QStringLiteral(", "))), m_table),
      m_table);
}

void SqliteConnection::throwTableMissing() const {
  throw EngineError(QStringLiteral("El archivo %1 no contiene la tabla %2.").arg(m_path, m_table),
                    m_table);
}

void SqliteConnection::throwNotATable() const {
  throw EngineError(QStringLiteral("El archivo %1 de la tabla %2 está dañado o no es una tabla.")
                        .arg(m_path, m_table),
                    m_table);
}

void SqliteConnection::fail(int code) const {
  fail(code, m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                      : QString::fromUtf8(sqlite3_errstr(code)));
}

void SqliteConnection::fail(int code, const QString& detail) const {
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
