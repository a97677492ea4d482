#pragma once

#include <QFlags>
#include <QString>
#include <QVariant>

enum class FieldType { AutoInc, Integer, Text, Boolean, Date, Time, Currency };

struct FieldDef {
  QString name;
  FieldType type = FieldType::Integer;
  int size = 0;  // characters of a text field; 0 for every other type
  bool required = false;
};

enum class IndexOption {
  Primary = 0x1,
  Unique = 0x2,
  Descending = 0x4,
  CaseInsensitive = 0x8,
  // Serves the case-insensitive prefix search of its text field alone, and orders no cursor. An
  // engine that would need a collation other programs reading its files lack leaves it out.
  PrefixSearch = 0x10,
};
Q_DECLARE_FLAGS(IndexOptions, IndexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(IndexOptions)

struct IndexDef {
  QString name;    // "Primary", "iAbonados"
  QString fields;  // "ida;idCard"
  IndexOptions options;
};

// The text a field reads as (Field::asString) for a value as Field::value() gives it: regional
// short date, long time and decimal mark; currency as a plain decimal without trailing zeros;
// booleans as "True" and "False"; an empty field as empty text.
QString fieldText(FieldType type, const QVariant& value);
// The text grids and bound controls show for it: as fieldText, but money with at least two
// decimals ("25,50") and booleans as "Sí" and "No". Both read back as the same value.
QString fieldDisplayText(FieldType type, const QVariant& value);
