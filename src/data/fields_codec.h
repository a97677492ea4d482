#pragma once

#include <QString>
#include <QVariant>

#include "data/fields.h"
#include "values/datetime.h"
#include "values/money.h"

// Conversions between the values a field is read and written as and its stored form (the storage
// format of docs/storage-format.md): auto-increment, integer, boolean and currency are qint64
// (currency counts ten-thousandths), text is QString, a date is QString "yyyy-MM-dd", a time is
// QString "HH:mm:ss.zzz", and an empty field is a null QVariant. A value the field cannot hold
// throws EngineError naming the table and the field; a stored value that does not fit its field's
// kind and range (an outside tool wrote it) throws too, naming the row as well.

struct FieldSpec {
  QString table;
  QString name;
  FieldType type = FieldType::Integer;
  int size = 0;
  qint64 row = 0;  // the row id of a stored value read; 0: none
};

namespace fieldcodec {

// Stored as a whole number: auto-increment, integer, boolean and currency.
bool isIntegerStorage(FieldType type);

// A spec to compare with: auto-increment values are read-only, but searching by them is not,
// and a value searched for is not cut to the field's size.
FieldSpec comparable(FieldSpec spec);

// How text is read. Typed text follows the regional settings; filter literals are written by the
// program, so they take either decimal mark and day/month/year dates.
enum class TextSyntax { Regional, Filter };

qint64 toInteger(const FieldSpec& field, const QVariant& stored);
QString toText(const FieldSpec& field, const QVariant& stored);
Money toMoney(const FieldSpec& field, const QVariant& stored);
DateTime toDateTime(const FieldSpec& field, const QVariant& stored);
bool toBoolean(const FieldSpec& field, const QVariant& stored);
// The value as Field::value() gives it: int, QString, bool, QDate, QTime or Money (qlonglong).
QVariant toValue(const FieldSpec& field, const QVariant& stored);

QVariant fromInteger(const FieldSpec& field, qint64 value);
QVariant fromText(const FieldSpec& field, const QString& text,
                  TextSyntax syntax = TextSyntax::Regional);
QVariant fromMoney(const FieldSpec& field, Money value);
QVariant fromDateTime(const FieldSpec& field, DateTime value);
QVariant fromBoolean(const FieldSpec& field, bool value);
QVariant fromVariant(const FieldSpec& field, const QVariant& value);

}  // namespace fieldcodec
