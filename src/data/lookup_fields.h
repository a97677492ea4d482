#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>

#include "data/stored_schema.h"
#include "data/table.h"

class EngineConnection;
class EngineStatement;
class SqlDialect;

// A table's read-only lookup fields: each shows the result field of the lookup table's row whose
// key field equals one of this table's fields. The lookup table is read only through its public
// interface (Table::lookupText), so its cursor never moves.
class LookupFields final {
 public:
  struct Lookup {
    QString name;
    int size = 0;
    QPointer<Table> table;
    QString sourceField;
    QString keyField;
    QString resultField;
    int source = -1;  // this table's column, once resolved
  };

  void add(Lookup lookup) { m_lookups.append(std::move(lookup)); }
  int count() const { return int(m_lookups.size()); }
  const Lookup& at(int i) const { return m_lookups[i]; }
  int indexOf(const QString& name) const;  // any case; -1 when none has the name

  // Finds the source columns and opens the lookup tables, which are opened with their user.
  void resolve(const StoredSchema& schema, const QString& tableName);
  // Lookup i's value for a row's stored values; empty when no row matches, or the lookup table
  // is closed or gone.
  QVariant value(int i, const QVector<QVariant>& values, const StoredSchema& schema,
                 const QString& tableName) const;
  QVector<QVariant> values(const QVector<QVariant>& row, const StoredSchema& schema,
                           const QString& tableName) const;

 private:
  QList<Lookup> m_lookups;
};

// The lookup table's side: the text of resultField in the first row (in row order) whose keyField
// equals keyValue (a value as Field::value() gives it); empty when none matches. The statement of
// each pair of fields is prepared once for the connection's life.
class LookupMatches final {
 public:
  QString text(EngineConnection& db, const SqlDialect& sql, const StoredSchema& schema,
               const QString& tableName, const QString& keyField, const QVariant& keyValue,
               const QString& resultField);
  void clear() { m_statements.clear(); }  // the connection closed

 private:
  struct Statement {
    EngineStatement* query = nullptr;
    int key = -1;
    int result = -1;
  };
  QHash<QString, Statement> m_statements;  // by key and result field as asked
};
