/*
 * Converts field values between their stored form and the types callers use. The to... functions
 * read a stored variant, and the from... functions check a caller's value and return the variant
 * to store; a null variant stands for an empty field in both directions. Conversion is chosen by
 * the field's type, and fromVariant() first picks the matching from... function by the type of the
 * value it is given. What a field cannot take or give ends in an EngineError that names the table
 * and the field. fieldText() and fieldDisplayText() turn the values toValue() gives into text.
 */
#include "data/fields_codec.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "data/engine_error.h"
#include "platform/regional.h"

namespace fieldcodec {
namespace {

// Both formats have a fixed width with the largest unit first, so stored texts sort in the order
// of time.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
const QString kTimeFormat = QStringLiteral("HH:mm:ss.zzz");

// Being noreturn, this can end a switch case or a function that must return a value. The
// three-argument arg() fills its places in one pass, so a "%1" inside a quoted input is left as it
// is.
[[noreturn]] void refuse(const FieldSpec& field, const QString& reason) {
  throw EngineError(
      QStringLiteral("%1 para el campo %2 de la tabla %3.").arg(reason, field.name, field.table),
      field.table, field.name);
}

QString kindName(FieldType type) {
  switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
      return QStringLiteral("un número entero");
    case FieldType::Text:
      return QStringLiteral("un texto");
    case FieldType::Boolean:
      return QStringLiteral("un valor lógico");
    case FieldType::Date:
      return QStringLiteral("una fecha");
    case FieldType::Time:
      return QStringLiteral("una hora");
    case FieldType::Currency:
      return QStringLiteral("un importe");
  }
  return {};
}

[[noreturn]] void refuseKind(const FieldSpec& field, const QString& given) {
  refuse(field, QStringLiteral("No se admite %1").arg(given));
}

[[noreturn]] void refuseText(const FieldSpec& field, const QString& text) {
  refuse(field,
         QStringLiteral("«%1» no es %2 válido").arg(quotedInput(text), kindName(field.type)));
}

// Bool counts as a whole number here, so a stored true reads as 1. fromVariant() handles Bool
// before it asks this.
bool isIntegral(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// The integer fields hold 32 bits.
bool fitsInteger(qint64 value) {
  return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

std::optional<qint64> parseInteger(const QString& text) {
  // Only a sign and digits: the conversion below would stop at a NUL and take what came before.
  const QString number = text.trimmed();
  // "+42" skips one character and checks "42"; a lone "-" or an empty text has no digits after
  // start and is refused.
  const qsizetype start = number.startsWith(u'-') || number.startsWith(u'+') ? 1 : 0;
  if (number.size() == start || !std::all_of(number.begin() + start, number.end(),
                                             [](QChar c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  // Digits alone do not make it fit: a number beyond 64 bits leaves ok false and gives no value.
  bool ok = false;
  const qint64 value = number.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// Days of the dates the stored text format can hold: 1 January 1 to 31 December 9999.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

// The row is named only when the field spec carries one above 0.
[[noreturn]] void refuseStored(const FieldSpec& field, const QVariant& stored) {
  const QString row = field.row > 0 ? QStringLiteral(" de la fila %1").arg(field.row) : QString();
  refuse(field, QStringLiteral("El valor guardado «%1»%2 no es %3 válido")
                    .arg(quotedInput(stored.toString()), row, kindName(field.type)));
}

// A stored whole number, also when an outside tool stored it as a whole REAL or as text.
qint64 storedNumber(const FieldSpec& field, const QVariant& stored) {
  // An unsigned 64-bit value could change sign in toLongLong(), so it is left out here and ends in
  // the refusal below.
  if (isIntegral(stored) && stored.typeId() != QMetaType::ULongLong) return stored.toLongLong();
  // A REAL of 12.0 reads as 12, while 12.5 differs from its truncated value and is refused.
  if (stored.typeId() == QMetaType::Double) {
    const double value = stored.toDouble();
    // -2^63 <= value < 2^63: the doubles that convert to qint64.
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0 &&
        value == std::trunc(value))
      return static_cast<qint64>(value);
  } else if (stored.typeId() == QMetaType::QString) {
    if (const auto value = parseInteger(stored.toString())) return *value;
  }
  refuseStored(field, stored);
}

qint32 storedInteger(const FieldSpec& field, const QVariant& stored) {
  const qint64 value = storedNumber(field, stored);
  // The range is checked before the cast, which would otherwise cut a larger number down to its
  // low 32 bits.
  if (!fitsInteger(value)) refuseStored(field, stored);
  return static_cast<qint32>(value);
}

// A date-time within the dates the stored format can hold (the whole part is the date,
// truncated toward zero).
bool inDateRange(DateTime value) { return value > kFirstDay - 1 && value < kLastDay + 1; }

// A date-time number stored by an outside tool.
DateTime storedDays(const FieldSpec& field, const QVariant& stored) {
  const double value = stored.toDouble();
  // The fraction is the time of day, so the range runs almost a day past each end: 2958465.75 is
  // still 31 December 9999. A NaN fails both comparisons and is refused too.
  if (!inDateRange(value)) refuseStored(field, stored);
  return value;
}

bool isStoredNumber(const QVariant& stored) {
  return isIntegral(stored) || stored.typeId() == QMetaType::Double;
}

// The stored forms are read and written for every row a run goes through, where QDate's and
// QTime's format parsers show in a profile: the usual texts are written and read by hand, and
// anything else goes through the format as before.
void putDigits(char16_t* at, int value, int digits) {
  // Fills from the right and pads with zeros: value 7 with 2 digits gives "07". The value must not
  // be negative, and digits beyond the width are lost.
  for (int i = digits - 1; i >= 0; --i, value /= 10) at[i] = char16_t(u'0' + value % 10);
}

QString dateText(const QDate& date) {
  // The template below has room for a four-digit year and needs real date parts, so other dates go
  // through the format; an invalid one gives an empty text.
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return date.toString(kDateFormat);
  int year = 0;
  int month = 0;
  int day = 0;
  date.getDate(&year, &month, &day);
  // The template supplies the dashes, and the year, month and day overwrite the zeros at offsets
  // 0, 5 and 8.
  char16_t text[] = u"0000-00-00";
  putDigits(text, year, 4);
  putDigits(text + 5, month, 2);
  putDigits(text + 8, day, 2);
  // The length leaves out the terminating NUL of the array; the QString makes its own copy of the
  // characters.
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString timeText(const QTime& time) {
  if (!time.isValid()) return time.toString(kTimeFormat);
  // Hour, minute, second and milliseconds go to offsets 0, 3, 6 and 9, between the marks already
  // in place.
  char16_t text[] = u"00:00:00.000";
  putDigits(text, time.hour(), 2);
  putDigits(text + 3, time.minute(), 2);
  putDigits(text + 6, time.second(), 2);
  putDigits(text + 9, time.msec(), 3);
  return QString(reinterpret_cast<const QChar*>(text), 12);
}

// The number of the digits at [from, from + count), or -1 where one is no digit.
int digitsAt(QStringView text, int from, int count) {
  // The caller must have checked that the text reaches from + count; no length is tested here.
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// "yyyy-MM-dd": the first ten characters of a stored date.
QDate dateOfText(const QString& stored) {
  // What follows the date is ignored: "2024-03-05 10:15:00" reads as 5 March 2024.
  const QStringView text = QStringView(stored).left(10);
  if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    // Digits in the right places may still be no date, such as "2023-02-30"; those go on to the
    // format parser, which gives an invalid date.
    if (year >= 0 && month >= 0 && day >= 0)
      if (const QDate date(year, month, day); date.isValid()) return date;
  }
  return QDate::fromString(text.toString(), kDateFormat);
}

QDate storedDate(const FieldSpec& field, const QVariant& stored) {
  // A number is taken as a date-time count and checked against the range; a text that is no date
  // gives an invalid QDate without an error.
  if (isStoredNumber(stored)) return dateTimeToDate(storedDays(field, stored));
  return dateOfText(stored.toString());
}

QTime storedTime(const FieldSpec& field, const QVariant& stored) {
  if (isStoredNumber(stored)) return dateTimeToTime(storedDays(field, stored));
  const QString text = stored.toString();
  // A format must match the whole text, so the forms with and without milliseconds or seconds are
  // tried in turn. A text that fits none gives an invalid QTime.
  for (const char* format : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
    const QTime time = QTime::fromString(text, QLatin1String(format));
    if (time.isValid()) return time;
  }
  return {};
}

// An amount in whole units, rounded half away from zero, without overflow at the ends.
qint64 roundedUnits(Money value) {
  // Dividing first avoids adding half a unit to an amount near the limit. The remainder has the
  // amount's sign, so two and a half units give 3 and minus two and a half give -3.
  const qint64 units = value / kMoneyScale;
  const qint64 rest = value % kMoneyScale;
  if (rest >= kMoneyScale / 2) return units + 1;
  if (rest <= -kMoneyScale / 2) return units - 1;
  return units;
}

// A read as a whole number gives what an integer field holds.
qint64 checkedRead(const FieldSpec& field, qint64 value) {
  // Used where a field of another type is read as an integer; storedInteger() covers the integer
  // fields themselves and reports a bad stored value instead.
  if (!fitsInteger(value))
    refuse(field, QStringLiteral("El número %1 no cabe en un número entero").arg(value));
  return value;
}

QDate parseDate(const QString& input, TextSyntax syntax) {
  const QString text = input.trimmed();
  // The day comes first whatever the regional settings are: "5/3/2024" is 5 March. The regional
  // format is a last resort and applies only with the Regional syntax, so a filter text does not
  // change meaning with the settings.
  for (const char* format : {"d/M/yyyy", "yyyy-MM-dd"}) {
    const QDate date = QDate::fromString(text, QLatin1String(format));
    if (date.isValid()) return date;
  }
  if (syntax == TextSyntax::Regional) return regionalLocale().toDate(text, shortDateFormat());
  return {};
}

QTime parseTime(const QString& input, TextSyntax syntax) {
  const QString text = input.trimmed();
  // The single H takes hours with one digit or two, so "9:05" is accepted here. As in parseDate(),
  // the regional format comes last and an invalid value means that nothing matched.
  for (const char* format : {"H:mm:ss.zzz", "H:mm:ss", "H:mm"}) {
    const QTime time = QTime::fromString(text, QLatin1String(format));
    if (time.isValid()) return time;
  }
  if (syntax == TextSyntax::Regional) return regionalLocale().toTime(text, longTimeFormat());
  return {};
}

std::optional<bool> parseBoolean(const QString& input) {
  const QString text = input.trimmed().toLower();
  // The list holds a non-ASCII word, hence fromUtf8() in the comparison; the input is already in
  // lower case, so "SÍ" matches too. Other texts, the empty one included, give no value and leave
  // the refusal to the caller.
  for (const char* yes : {"true", "1", "sí", "si", "verdadero"})
    if (text == QString::fromUtf8(yes)) return true;
  for (const char* no : {"false", "0", "no", "falso"})
    if (text == QString::fromUtf8(no)) return false;
  return std::nullopt;
}

// The result stays a qint64 inside the variant, the stored form of a whole number and the type
// DetailBatch asks of its keys.
QVariant checkedInteger(const FieldSpec& field, qint64 value) {
  if (!fitsInteger(value))
    refuse(field, QStringLiteral("El número %1 está fuera del rango admitido").arg(value));
  return value;
}

QVariant checkedText(const FieldSpec& field, const QString& text) {
  // An empty text is stored as null, so a text field has a single empty form.
  if (text.isEmpty()) return {};
  // A size of 0 sets no limit. The length counts UTF-16 units, so a character outside the basic
  // plane, such as an emoji, takes two.
  if (field.size > 0 && text.size() > field.size)
    refuse(field,
           QStringLiteral("El texto «%1» tiene %2 caracteres y solo caben %3")
               .arg(quotedInput(text), QString::number(text.size()), QString::number(field.size)));
  return text;
}

// fromInteger(), fromText(), fromMoney(), fromDateTime() and fromBoolean() call this before they
// look at the value, so writing to a self-numbered field gives this message whatever the value is.
void refuseReadOnly(const FieldSpec& field) {
  if (field.type == FieldType::AutoInc)
    throw EngineError(QStringLiteral("El campo %1 de la tabla %2 es de solo lectura: lo numera "
                                     "la tabla.")
                          .arg(field.name, field.table),
                      field.table, field.name);
}

}  // namespace

qint64 toInteger(const FieldSpec& field, const QVariant& stored) {
  if (stored.isNull()) return 0;
  switch (field.type) {
    case FieldType::Currency:
      // Whole units, rounded: an amount of 12 and a half units reads as 13. The 32-bit check comes
      // after the rounding, on the number the caller gets.
      return checkedRead(field, roundedUnits(storedNumber(field, stored)));
    case FieldType::Text: {
      const auto value = parseInteger(stored.toString());
      if (!value) refuseText(field, stored.toString());
      return checkedRead(field, *value);
    }
    case FieldType::Date:
      // A date reads as its day count, the number fromInteger() accepts back for a date field.
      return static_cast<qint64>(dateToDateTime(storedDate(field, stored)));
    case FieldType::Time:
      // refuse() throws, so this case does not run on into the default.
      refuse(field, QStringLiteral("Una hora no se lee como número entero"));
    default:
      // Integer, self-numbered and boolean fields end here; a boolean gives its stored number, not
      // a forced 0 or 1.
      return storedInteger(field, stored);
  }
}

// These types are kept as whole numbers, while text, dates and times are kept as text. It must
// agree with what the from... functions return.
bool isIntegerStorage(FieldType type) {
  return type == FieldType::AutoInc || type == FieldType::Integer || type == FieldType::Boolean ||
         type == FieldType::Currency;
}

// With the result, the from... functions convert a value without the checks that matter only for
// storing: a self-numbered field is not refused as read-only, and a text of 30 characters passes
// for a field of size 20.
FieldSpec comparable(FieldSpec spec) {
  if (spec.type == FieldType::AutoInc) spec.type = FieldType::Integer;
  spec.size = 0;
  return spec;
}

QVariant toValue(const FieldSpec& field, const QVariant& stored) {
  if (stored.isNull()) return {};
  switch (field.type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
      // The variant holds a 32-bit int here, unlike the qint64 of the stored form; fromVariant()
      // takes either back.
      return storedInteger(field, stored);
    case FieldType::Text:
      return stored.toString();
    case FieldType::Boolean:
      // A number other than 0 counts as true, as toBoolean() has it, so a -1 written by another
      // tool reads as true.
      return storedNumber(field, stored) != 0;
    case FieldType::Date:
      return storedDate(field, stored);
    case FieldType::Time:
      return storedTime(field, stored);
    case FieldType::Currency:
      // A currency value is a 64-bit count of Money units, not of whole currency units;
      // fromVariant() and fieldText() expect the same.
      return QVariant::fromValue<qlonglong>(storedNumber(field, stored));
  }
  return {};
}

QString toText(const FieldSpec& field, const QVariant& stored) {
  // Going through toValue() means that a stored value of the wrong kind is refused rather than
  // shown as it stands.
  return fieldText(field.type, toValue(field, stored));
}

Money toMoney(const FieldSpec& field, const QVariant& stored) {
  if (stored.isNull()) return 0;
  switch (field.type) {
    case FieldType::Currency:
      return storedNumber(field, stored);
    case FieldType::AutoInc:
    case FieldType::Integer:
      // The 32-bit number becomes Money before it is multiplied, so the product is not worked out
      // in 32 bits.
      return Money{storedInteger(field, stored)} * kMoneyScale;
    case FieldType::Text: {
      // The regional decimal mark is also the one fromMoney() writes into text fields, so an
      // amount stored there reads back while the setting stays the same.
      const auto value = parseMoney(stored.toString(), QString(decimalSeparator()));
      if (!value) refuseText(field, stored.toString());
      return *value;
    }
    default:
      refuse(field, QStringLiteral("%1 no se lee como importe").arg(kindName(field.type)));
  }
}

DateTime toDateTime(const FieldSpec& field, const QVariant& stored) {
  // An empty field reads as 0, which is also a real date-time number; a caller that must tell them
  // apart has to test for null first.
  if (stored.isNull()) return 0;
  switch (field.type) {
    case FieldType::Date:
      return dateToDateTime(storedDate(field, stored));
    case FieldType::Time:
      return timeToDateTime(storedTime(field, stored));
    case FieldType::Text: {
      // A date is tried before a time. A text such as "14:30" fits neither fixed date format and
      // normally goes on to parseTime().
      const QDate date = parseDate(stored.toString(), TextSyntax::Regional);
      if (date.isValid()) return dateToDateTime(date);
      const QTime time = parseTime(stored.toString(), TextSyntax::Regional);
      if (time.isValid()) return timeToDateTime(time);
      refuseText(field, stored.toString());
    }
    default:
      refuse(field, QStringLiteral("%1 no se lee como fecha u hora").arg(kindName(field.type)));
  }
}

bool toBoolean(const FieldSpec& field, const QVariant& stored) {
  if (stored.isNull()) return false;
  switch (field.type) {
    case FieldType::Boolean:
      return storedNumber(field, stored) != 0;
    case FieldType::Integer:
    case FieldType::AutoInc:
      return storedInteger(field, stored) != 0;
    case FieldType::Text: {
      const auto value = parseBoolean(stored.toString());
      // A text outside the words parseBoolean() knows is an error, not false; only a null field
      // reads as false without a look at its type.
      if (!value) refuseText(field, stored.toString());
      return *value;
    }
    default:
      refuse(field, QStringLiteral("%1 no se lee como valor lógico").arg(kindName(field.type)));
  }
}

QVariant fromInteger(const FieldSpec& field, qint64 value) {
  refuseReadOnly(field);
  switch (field.type) {
    case FieldType::Integer:
      return checkedInteger(field, value);
    case FieldType::Currency:
      // The limits are divided by the scale instead of multiplying the value first, because a
      // signed overflow in the product could not be detected afterwards.
      if (value > std::numeric_limits<Money>::max() / kMoneyScale ||
          value < std::numeric_limits<Money>::min() / kMoneyScale)
        refuse(field, QStringLiteral("El importe %1 está fuera del rango admitido").arg(value));
      return value * kMoneyScale;
    case FieldType::Boolean:
      // The stored form is 0 or 1, so a 5 is stored as 1.
      return qint64(value != 0);
    case FieldType::Text:
      return checkedText(field, QString::number(value));
    case FieldType::Date:
      // The number is taken as a day count, and fromDateTime() checks its range. A time field has
      // no case here and is refused.
      return fromDateTime(field, static_cast<DateTime>(value));
    default:
      refuseKind(field, QStringLiteral("un número entero"));
  }
}

QVariant fromText(const FieldSpec& field, const QString& text, TextSyntax syntax) {
  refuseReadOnly(field);
  // Text fields leave before the test for blanks: three spaces are kept as typed in a text field,
  // but empty a field of another type.
  if (field.type == FieldType::Text) return checkedText(field, text);
  if (text.trimmed().isEmpty()) return {};
  switch (field.type) {
    case FieldType::Integer: {
      const auto value = parseInteger(text);
      if (!value) refuseText(field, text);
      return checkedInteger(field, *value);
    }
    case FieldType::Currency: {
      // A filter offers parseMoney() both the point and the comma as decimal marks, while other
      // input has just the regional one.
      const QString marks =
          syntax == TextSyntax::Filter ? QStringLiteral(".,") : QString(decimalSeparator());
      const auto value = parseMoney(text, marks);
      if (!value) refuseText(field, text);
      return QVariant::fromValue<qint64>(*value);
    }
    case FieldType::Boolean: {
      const auto value = parseBoolean(text);
      if (!value) refuseText(field, text);
      return qint64(*value);
    }
    case FieldType::Date: {
      const QDate date = parseDate(text, syntax);
      if (!date.isValid()) refuseText(field, text);
      // Whatever form was typed, the stored one is the same: "5/3/2024" becomes "2024-03-05".
      return dateText(date);
    }
    case FieldType::Time: {
      const QTime time = parseTime(text, syntax);
      if (!time.isValid()) refuseText(field, text);
      return timeText(time);
    }
    // Text and self-numbered fields are the types without a case, and both were dealt with before
    // the switch.
    default:
      refuseText(field, text);
  }
}

QVariant fromMoney(const FieldSpec& field, Money value) {
  refuseReadOnly(field);
  switch (field.type) {
    case FieldType::Currency:
      return QVariant::fromValue<qint64>(value);
    case FieldType::Integer:
      // The fraction is rounded, not refused: two and a half units are stored as 3. The range is
      // checked on the rounded number.
      return checkedInteger(field, roundedUnits(value));
    case FieldType::Text:
      return checkedText(field, moneyText(value, decimalSeparator()));
    default:
      refuseKind(field, QStringLiteral("un importe"));
  }
}

QVariant fromDateTime(const FieldSpec& field, DateTime value) {
  refuseReadOnly(field);
  // The range matters only to the two types that can store the value; for the others the message
  // should be about the kind of value, which the switch below gives.
  if (!inDateRange(value) && (field.type == FieldType::Date || field.type == FieldType::Time))
    refuse(field, QStringLiteral("La fecha u hora %1 está fuera del rango admitido").arg(value));
  switch (field.type) {
    case FieldType::Date:
      // A date field stores the day and drops the time; a time field does the reverse.
      return dateText(dateTimeToDate(value));
    case FieldType::Time:
      return timeText(dateTimeToTime(value));
    default:
      refuseKind(field, QStringLiteral("una fecha u hora"));
  }
}

QVariant fromBoolean(const FieldSpec& field, bool value) {
  refuseReadOnly(field);
  switch (field.type) {
    case FieldType::Boolean:
    case FieldType::Integer:
      return qint64(value);
    case FieldType::Text:
      // Stores "True" or "False", which parseBoolean() recognises in lower case, so toBoolean()
      // reads the text back. A text field shorter than the word refuses it.
      return checkedText(field, fieldText(FieldType::Boolean, value));
    default:
      refuseKind(field, QStringLiteral("un valor lógico"));
  }
}

QVariant fromVariant(const FieldSpec& field, const QVariant& value) {
  // A null QString is let through to fromText(), which makes it an empty field as well. Other
  // nulls are handled here, where the read-only check must be made explicitly because no other
  // from... function runs.
  if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString)) {
    refuseReadOnly(field);
    return {};
  }
  switch (value.typeId()) {
    case QMetaType::QString:
      return fromText(field, value.toString());
    case QMetaType::Bool:
      return fromBoolean(field, value.toBool());
    case QMetaType::Double:
    case QMetaType::Float: {
      const double number = value.toDouble();
      // Amounts, dates and times come first because their fractions have a meaning; the test for a
      // whole number below is for the remaining types.
      if (field.type == FieldType::Currency) return fromMoney(field, moneyFromDouble(number));
      if (field.type == FieldType::Date || field.type == FieldType::Time)
        return fromDateTime(field, number);
      if (number != static_cast<double>(static_cast<qint64>(number)))
        refuse(field, QStringLiteral("El número %1 no es entero").arg(number));
      return fromInteger(field, static_cast<qint64>(number));
    }
    case QMetaType::QDate:
      // A QDate goes to a date field alone: even a text field refuses it, since no text form is
      // chosen here.
      if (field.type != FieldType::Date) refuseKind(field, QStringLiteral("una fecha"));
      return fromDateTime(field, dateToDateTime(value.toDate()));
    case QMetaType::QTime:
      if (field.type != FieldType::Time) refuseKind(field, QStringLiteral("una hora"));
      return fromDateTime(field, timeToDateTime(value.toTime()));
    case QMetaType::QDateTime: {
      const QDateTime moment = value.toDateTime();
      // A date and time is split, and the field takes the part it can hold: a date field the day,
      // a time field the hour.
      if (field.type == FieldType::Date) return fromDateTime(field, dateToDateTime(moment.date()));
      if (field.type == FieldType::Time) return fromDateTime(field, timeToDateTime(moment.time()));
      refuseKind(field, QStringLiteral("una fecha y hora"));
    }
    default:
      if (!isIntegral(value)) refuseKind(field, QStringLiteral("un valor de este tipo"));
      // An integer for a currency field is a Money count, as value() gives it.
      if (field.type == FieldType::Currency) return fromMoney(field, value.toLongLong());
      // Here the number means whole units or a plain count, as fromInteger() has it; currency has
      // left above because fromInteger() would multiply it by the scale.
      return fromInteger(field, value.toLongLong());
  }
}

}  // namespace fieldcodec

QString fieldDisplayText(FieldType type, const QVariant& value) {
  if (value.isNull()) return {};
  if (type == FieldType::Boolean)
    return value.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
  if (type != FieldType::Currency) return fieldText(type, value);
  // Only the minimum of two decimals sets this apart from fieldText() for an amount; the regional
  // mark is the same.
  return moneyText(value.toLongLong(), decimalSeparator(), 2);
}

// Expects values as toValue() gives them, not stored ones: a date must arrive as a QDate and an
// amount as a Money count.
QString fieldText(FieldType type, const QVariant& value) {
  if (value.isNull()) return {};
  switch (type) {
    case FieldType::AutoInc:
    case FieldType::Integer:
      return QString::number(value.toLongLong());
    case FieldType::Text:
      return value.toString();
    case FieldType::Boolean:
      // These words do not follow the regional settings, and fromBoolean() stores them in text
      // fields, so changing them changes stored data.
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
      return regionalLocale().toString(value.toDate(), shortDateFormat());
    case FieldType::Time:
      return regionalLocale().toString(value.toTime(), longTimeFormat());
    case FieldType::Currency:
      return moneyText(value.toLongLong(), decimalSeparator());
  }
  return {};
}
