// An outside tool writes arbitrary values (NULL, integers, reals, text, blobs) into the fields of
// every kind of a table file; the desk reads them through every typed read, shows them in a grid
// and posts a change to another field. Whatever was stored: a read gives the stored value or the
// table error naming the table and the field, and the stored values stay as they were.
#include <sqlite3.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/table.h"

namespace {

constexpr const char* kColumns[] = {"n", "t", "b", "d", "h", "c"};
constexpr int kColumnCount = 6;

void require(bool condition) {
  if (!condition) std::abort();
}

void exec(sqlite3* db, const char* sql) {
  require(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK);
}

// The table file in a folder of its own with one row, the outside tool's connection on it and the
// desk's table object. Made once and never destroyed: Qt's SQL statics go first at exit. The
// working directory stays, since libFuzzer's corpus path is relative to it.
struct Setup {
  QCoreApplication* app = nullptr;
  QTemporaryDir* dir = nullptr;
  sqlite3* tool = nullptr;
  Table* table = nullptr;
};

const Setup& setup() {
  static const Setup made = [] {
    static int argc = 1;
    static char name[] = "fuzz_tablevalues";
    static char* argv[] = {name, nullptr};
    Setup result;
    result.app = new QCoreApplication(argc, argv);
    result.dir = new QTemporaryDir(QFileInfo::exists(QStringLiteral("/dev/shm"))
                                       ? QStringLiteral("/dev/shm/zul-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/zul-fuzz-XXXXXX"));
    require(result.dir->isValid() && QDir(result.dir->path()).mkdir(QStringLiteral("datos")));
    const QString path = result.dir->filePath(QStringLiteral("datos/valores.db"));
    require(sqlite3_open(path.toUtf8().constData(), &result.tool) == SQLITE_OK);
    exec(result.tool, "PRAGMA journal_mode=WAL");
    exec(result.tool, "PRAGMA synchronous=OFF");
    exec(result.tool,
         "CREATE TABLE valores (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, t TEXT(8), "
         "b BOOLEAN, d DATE, h TIME, c CURRENCY, k INTEGER)");
    exec(result.tool, "INSERT INTO valores (k) VALUES (0)");
    sqlite3_busy_timeout(result.tool, 8000);
    result.table = new Table(path);
    result.table->open();
    return result;
  }();
  return made;
}

// Binds the next value of the input: a tag byte, then 8 bytes of an integer or a real, or a
// length byte and the bytes of a text or a blob. Past the input's end, NULL.
void bindNext(sqlite3_stmt* statement, int column, const uint8_t*& data, const uint8_t* end) {
  const auto take = [&](std::size_t n) {
    n = std::min<std::size_t>(n, static_cast<std::size_t>(end - data));
    const uint8_t* start = data;
    data += n;
    return std::pair(start, n);
  };
  if (data == end) {
    sqlite3_bind_null(statement, column);
    return;
  }
  const uint8_t tag = *data++ % 5;
  if (tag == 1 || tag == 2) {
    uint8_t bytes[8] = {};
    const auto [start, n] = take(8);
    std::memcpy(bytes, start, n);
    std::int64_t integer;
    double real;
    std::memcpy(&integer, bytes, 8);
    std::memcpy(&real, bytes, 8);
    if (tag == 1)
      sqlite3_bind_int64(statement, column, integer);
    else
      sqlite3_bind_double(statement, column, real);
  } else if (tag == 3 || tag == 4) {
    const auto [length, one] = take(1);
    const auto [start, n] = take(one ? *length : 0);
    if (tag == 3)
      sqlite3_bind_text(statement, column, reinterpret_cast<const char*>(start), int(n),
                        SQLITE_TRANSIENT);
    else
      sqlite3_bind_blob(statement, column, start, int(n), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(statement, column);
  }
}

// Each fuzzed column as quote() gives it, with its storage class.
struct Stored {
  QByteArray quoted[kColumnCount];
  int type[kColumnCount];
  std::int64_t integer[kColumnCount];
};

Stored stored(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  require(sqlite3_prepare_v2(db,
                             "SELECT quote(n), quote(t), quote(b), quote(d), quote(h), quote(c), "
                             "n, t, b, d, h, c FROM valores",
                             -1, &statement, nullptr) == SQLITE_OK);
  require(sqlite3_step(statement) == SQLITE_ROW);
  Stored result;
  for (int i = 0; i < kColumnCount; ++i) {
    result.quoted[i] = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
    result.type[i] = sqlite3_column_type(statement, kColumnCount + i);
    result.integer[i] = sqlite3_column_int64(statement, kColumnCount + i);
  }
  sqlite3_finalize(statement);
  return result;
}

// Runs one read: it gives a value, or the table error naming this table and field.
template <typename Read>
bool reads(const Field& field, Read read) {
  try {
    read();
    return true;
  } catch (const EngineError& e) {
    require(e.table() == QStringLiteral("valores") && e.field() == field.name());
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sqlite3* db = setup().tool;
  Table& table = *setup().table;

  sqlite3_stmt* update = nullptr;
  require(sqlite3_prepare_v2(db, "UPDATE valores SET n = ?, t = ?, b = ?, d = ?, h = ?, c = ?", -1,
                             &update, nullptr) == SQLITE_OK);
  const uint8_t* end = data + size;
  for (int i = 0; i < kColumnCount; ++i) bindNext(update, i + 1, data, end);
  require(sqlite3_step(update) == SQLITE_DONE);
  sqlite3_finalize(update);
  const Stored before = stored(db);

  table.refresh();
  for (int i = 0; i < kColumnCount; ++i) {
    const Field field = table.fieldByName(QString::fromLatin1(kColumns[i]));
    reads(field, [&] { field.isNull(); });
    reads(field, [&] { field.asString(); });
    reads(field, [&] { field.asDateTime(); });
    reads(field, [&] { field.asBoolean(); });
    reads(field, [&] { field.value(); });
    // A stored integer is read as itself or refused, never as another number.
    const std::int64_t integer = before.integer[i];
    const bool isInteger = before.type[i] == SQLITE_INTEGER;
    int asInteger = 0;
    if (reads(field, [&] { asInteger = field.asInteger(); }) && isInteger &&
        field.type() == FieldType::Integer)
      require(asInteger == integer);
    if (isInteger && field.type() == FieldType::Integer)
      require((integer >= std::numeric_limits<int>::min() &&
               integer <= std::numeric_limits<int>::max()) ==
              reads(field, [&] { field.asInteger(); }));
    Money money = 0;
    if (reads(field, [&] { money = field.asMoney(); }) && isInteger &&
        field.type() == FieldType::Currency)
      require(money == integer);
  }
  table.rowsAt(0, 1);

  // A change to another field leaves every stored value as it was.
  static int counter = 0;
  table.fieldByName(QStringLiteral("k")).setAsInteger(++counter);
  table.post();
  const Stored after = stored(db);
  for (int i = 0; i < kColumnCount; ++i) require(after.quoted[i] == before.quoted[i]);
  return 0;
}
