#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include "data/fields.h"

// The filter text language: comparisons joined by AND, as in "[pagado]=false",
// "[idc] = '5'" or "[fechaP] >= '01/03/2005' AND [fechaP] <= '31/03/2005'". A field is named in
// brackets (or as a bare word); a literal is quoted text (a quote inside doubled), a number, or
// true / false. The text is parsed into terms, and the terms become a condition whose literals
// are bound values: no part of the text is ever copied into SQL.

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

struct FilterLiteral {
  enum class Kind { Text, Number, Boolean };
  Kind kind = Kind::Text;
  QString text;  // quoted text or the number as written
  bool boolean = false;
};

struct FilterTerm {
  QString field;
  CompareOp op = CompareOp::Equal;
  FilterLiteral literal;
};

// Throws EngineError naming the table and quoting the filter when the text does not parse.
// Blank text gives no terms.
QList<FilterTerm> parseFilter(const QString& text, const QString& table);

// A condition ready to be joined to a WHERE clause, with its values in placeholder order.
struct SqlCondition {
  QString sql;  // empty: no condition
  QVariantList values;
};

// What a filter needs to know of a field: its SQL column expression and its kind.
struct FilterColumn {
  QString sql;
  QString name;
  FieldType type = FieldType::Integer;
  int size = 0;
};

// Resolves the terms against the table's fields (unknown field or a literal the field cannot
// compare with: EngineError quoting the filter and naming the field).
SqlCondition filterCondition(
    const QList<FilterTerm>& terms, const QString& filterText, const QString& table,
    const std::function<std::optional<FilterColumn>(const QString& name)>& findColumn);
// The fields the terms compare, in term order (an unknown one: EngineError quoting the filter).
QList<FilterColumn> filterColumns(
    const QList<FilterTerm>& terms, const QString& filterText, const QString& table,
    const std::function<std::optional<FilterColumn>(const QString& name)>& findColumn);
// The condition of the terms on their fields as filterColumns gave them (a literal the field
// cannot compare with: EngineError quoting the filter and naming the field).
SqlCondition filterCondition(const QList<FilterTerm>& terms, const QList<FilterColumn>& columns,
                             const QString& filterText, const QString& table);
// Both filters name the same fields in the same order, so the fields resolved for one serve the
// other.
bool sameFilterFields(const QList<FilterTerm>& a, const QList<FilterTerm>& b);
