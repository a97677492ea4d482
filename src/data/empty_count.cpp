#include "data/empty_count.h"

#include "data/engine.h"
#include "data/table.h"

namespace {

// How far each end of the index is read before the count settles on the shorter one.
constexpr int kShortEnd = 10000;

}  // namespace

qint64 countEmpty(const QString& fileName, const QString& context, const QString& fieldName) {
  const QString table = Table(fileName).tableName();
  const std::shared_ptr<Engine> engine = engineFor(context);
  if (!engine->tableExists(fileName, table)) return 0;
  const std::unique_ptr<EngineConnection> connection = engine->connect(fileName, table, context);
  const StoredSchema schema = connection->readSchema();
  const StoredColumn& column = schema.columns[requireColumn(schema, table, fieldName)];
  const SqlDialect& sql = engine->dialect();
  return connection->number(sql.countEmpty(schema.table, sql.quote(column.name)),
                            QVariantList(5, kShortEnd));
}
