/*
 * Checks how values pass between typed input, the field accessors and SQLite storage, using an
 * invoice table that the fixture leaves open on an unposted insert. For the write direction, tests
 * set fields, post, and query the file through a separate raw connection. For the read direction,
 * a raw UPDATE plants a value, the table is refreshed, and an accessor either returns it or throws
 * an EngineError naming table and field. Parameterised case tables supply the value kinds,
 * refusals and foreign values, while single tests cover text encoding, display text, schema
 * changes and the ends of the ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "table_fixture.h"

// Fields read and written by kind, and what lands in the file: the storage format that the gate
// side and outside tools read.

namespace {

// The record starts in insert, so a test can set fields at once. It must post before a raw
// connection can find the row, and a test that wants an empty table cancels first.
class FieldsTest : public TableTest {
 protected:
  void SetUp() override {
    // GoogleTest runs just the most derived SetUp, so the base one has to be called here, before
    // the table is opened.
    TableTest::SetUp();
    m_facturas = openTable(facturasSchema());
    m_facturas->insert();
  }
  // Looks the field up again on every call, so it serves equally before and after a post or
  // refresh.
  Field field(const char* name) { return m_facturas->fieldByName(name); }

  std::unique_ptr<Table> m_facturas;
};

// One write and the exact storage it must leave. The storage class is part of the expectation, so
// an integer 1 and a text "1" do not pass for each other.
struct StorageCase {
  const char* name;
  const char* field;
  std::function<void(Field)> write;
  const char* stored;  // typeof(field)|field as SQLite holds it
};

// GoogleTest finds this overload by argument type and prints the case name. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const StorageCase& c, std::ostream* os) { *os << c.name; }

// A date-time is a day count with the time as its fraction: 38426.75 leaves day 38426, 2005-03-15,
// in a date field and 0.75 of a day, 18:00, in a time field. Money counts ten-thousandths: 30,5 is
// 305000, and 30,50005 would be 305000.5, which goes up to 305001. The comma amounts rely on the
// decimal comma already being in force, as no case sets it.
const StorageCase kStorage[] = {
    {"integer", "idc", [](Field f) { f.setAsInteger(-1); }, "integer|-1"},
    {"date", "fechaE", [](Field f) { f.setAsDateTime(dateToDateTime(QDate(2005, 3, 15))); },
     "text|2005-03-15"},
    {"date keeps the date only", "fechaS", [](Field f) { f.setAsDateTime(38426.75); },
     "text|2005-03-15"},
    {"time", "horaE", [](Field f) { f.setAsDateTime(timeToDateTime(QTime(10, 30, 15, 250))); },
     "text|10:30:15.250"},
    {"time keeps the time only", "horaS", [](Field f) { f.setAsDateTime(38426.75); },
     "text|18:00:00.000"},
    {"currency in ten-thousandths", "importe", [](Field f) { f.setAsMoney(305000); },
     "integer|305000"},
    {"currency typed with the decimal comma", "importe", [](Field f) { f.setAsString("30,5"); },
     "integer|305000"},
    {"a fifth decimal of 5 rounds up", "importe", [](Field f) { f.setAsString("30,50005"); },
     "integer|305001"},
    {"boolean true", "pagado", [](Field f) { f.setAsBoolean(true); }, "integer|1"},
    {"boolean false", "pagado", [](Field f) { f.setAsBoolean(false); }, "integer|0"},
    {"empty", "fechaP", [](Field f) { f.clear(); }, "null|NULL"},
    {"empty text of a date", "fechaP", [](Field f) { f.setAsString(""); }, "null|NULL"},
};

class StorageTest : public FieldsTest, public testing::WithParamInterface<StorageCase> {};

// The write goes into the insert begun in SetUp. The raw query runs after the post, because until
// then the row exists only in the table object.
TEST_P(StorageTest, WritesTheStorageFormat) {
  const StorageCase& c = GetParam();
  c.write(field(c.field));
  m_facturas->post();
  RawFile file(pathOf("datos/TbFacturas.db"));
  // The id is read back from the posted record, since the file assigns it. The array is a named
  // variable so that the pointer from constData() stays valid during the query.
  const QByteArray sql = QStringLiteral("SELECT typeof(%1), %1 FROM TbFacturas WHERE id = %2")
                             .arg(QLatin1String(c.field))
                             .arg(m_facturas->fieldByName("id").asInteger())
                             .toUtf8();
  EXPECT_EQ(file.rows(sql.constData()), QString::fromUtf8(c.stored));
}

// GoogleTest needs unique test names made of letters, digits and underscores, so two case names
// must still differ after testName has converted them.
INSTANTIATE_TEST_SUITE_P(Kinds, StorageTest, testing::ValuesIn(kStorage),
                         [](const auto& info) { return testName(info.param.name); });

// The column name is quoted in the raw query because DESC is an SQL keyword.
TEST_F(FieldsTest, TextIsStoredAsTyped) {
  auto tipos = openTable(tabonadosSchema());
  tipos->insert();
  tipos->fieldByName("desc").setAsString(QStringLiteral("Ñandú Güell"));
  tipos->post();
  RawFile file(pathOf("datos/tabonados.db"));
  EXPECT_EQ(file.rows("SELECT typeof(\"desc\"), \"desc\" FROM tabonados"),
            QStringLiteral("text|Ñandú Güell"));
}

// Bytes an outside tool stored that are not UTF-8 read with a replacement character; the field
// stays editable (the save compares them as they were read), and the desk writes only UTF-8.
TEST_F(FieldsTest, TextThatIsNotUtf8StaysEditableAndOnlyUtf8IsWritten) {
  auto tipos = openTable(tabonadosSchema());
  tipos->insert();
  tipos->fieldByName("desc").setAsString("Pa");
  tipos->fieldByName("msg").setAsString("Hola");
  tipos->post();
  RawFile file(pathOf("datos/tabonados.db"));
  // The bytes are "P", 0xEA and "a". 0xEA opens a three-byte UTF-8 sequence that "a" cannot
  // continue, so it alone turns into U+FFFD on reading. The cast keeps the storage class as text
  // rather than blob.
  file.exec("UPDATE tabonados SET \"desc\" = CAST(X'50EA61' AS TEXT)");
  tipos->refresh();
  EXPECT_EQ(tipos->fieldByName("desc").asString(), QStringLiteral("P\uFFFDa"));

  // Another field's save leaves the outside bytes as they are.
  tipos->fieldByName("msg").setAsString("Adiós");
  tipos->post();
  // hex() shows the stored bytes themselves. Selecting the text would decode it and hide whether
  // 0xEA had been replaced.
  EXPECT_EQ(file.rows("SELECT hex(\"desc\"), msg FROM tabonados"), QStringLiteral("50EA61|Adiós"));

  tipos->fieldByName("desc").setAsString(tipos->fieldByName("desc").asString() + u'x');
  tipos->post();
  // Once the field itself is edited, the replacement character is stored for real: 50 is "P",
  // EFBFBD is U+FFFD, 61 is "a" and 78 is the added "x".
  EXPECT_EQ(file.rows("SELECT hex(\"desc\") FROM tabonados"), QStringLiteral("50EFBFBD6178"));

  // Half of a UTF-16 pair has no UTF-8 form: refused, nothing written.
  for (const QString& text : {QString(QChar(0xD800)), QStringLiteral("a") + QChar(0xDC00) + u'b'}) {
    try {
      // The refusal comes from the setter, before any post. One text is a lone high surrogate, the
      // other a low surrogate between two letters.
      tipos->fieldByName("desc").setAsString(text);
      ADD_FAILURE() << "written";
    } catch (const EngineError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("carácter incompleto"))) << e.what();
      EXPECT_EQ(e.field(), "desc");
    }
  }
  tipos->cancel();
  EXPECT_EQ(file.rows("SELECT hex(\"desc\") FROM tabonados"), QStringLiteral("50EFBFBD6178"));
}

// A refusal quotes the input to recognise it, not whole, and shows a NUL in it rather than
// ending there, in its message and in what() alike.
TEST_F(FieldsTest, ARefusalQuotesTheInputShortWithItsNulVisible) {
  // Each case gives the raw input and the excerpt the message must contain. A NUL shows as the
  // visible symbol ␀, and the 10000 digits are cut to 100 followed by an ellipsis.
  struct Case {
    const char* name;
    const char* field;
    QString typed;
    QString quoted;
  };
  for (const Case& c : {Case{"a NUL in a number", "idc", QStringLiteral("3") + QChar(0) + " 5",
                             QStringLiteral("«3␀ 5»")},
                        Case{"a NUL in an amount", "importe", QStringLiteral("3") + QChar(0) + "5",
                             QStringLiteral("«3␀5»")},
                        Case{"ten thousand characters", "fechaE", QString(10000, u'1'),
                             u'«' + QString(100, u'1') + QStringLiteral("…»")}}) {
    SCOPED_TRACE(c.name);
    try {
      field(c.field).setAsString(c.typed);
      ADD_FAILURE() << "written";
    } catch (const EngineError& e) {
      EXPECT_TRUE(e.message().contains(c.quoted)) << e.what();
      // Bounds the whole message: the 100 quoted characters leave fewer than 200 for the names and
      // the explanation.
      EXPECT_LT(e.message().size(), 300);
      // what() is a C string and the conversion stops at the first NUL, so a raw NUL left in the
      // text would make the two sides differ.
      EXPECT_EQ(QString::fromUtf8(e.what()), e.message());
    }
  }
}

TEST_F(FieldsTest, ReadsBackWhatWasWritten) {
  field("fechaE").setAsString("15/03/2005");
  field("horaE").setAsString("9:05");
  field("importe").setAsString("-12,3456");
  field("pagado").setAsString("true");
  m_facturas->post();
  // Day zero is 1899-12-30, which puts 15 March 2005 at 38426. With no time part the number is
  // whole.
  EXPECT_EQ(field("fechaE").asDateTime(), 38426.0);
  EXPECT_EQ(dateTimeToDate(field("fechaE").asDateTime()), QDate(2005, 3, 15));
  EXPECT_EQ(field("fechaE").value(), QVariant(QDate(2005, 3, 15)));
  EXPECT_EQ(dateTimeToTime(field("horaE").asDateTime()), QTime(9, 5));
  EXPECT_EQ(field("importe").asMoney(), -123456);
  EXPECT_EQ(field("importe").asString(), "-12,3456");
  // The amount is held as -123456 ten-thousandths. As an integer it gives -12, where rounding down
  // would give -13.
  EXPECT_EQ(field("importe").asInteger(), -12);
  EXPECT_TRUE(field("pagado").asBoolean());
  // The decimal mark is applied when the text is made, not when the value is stored, so the same
  // posted amount now reads with a point.
  useDecimalPoint();
  EXPECT_EQ(field("importe").asString(), "-12.3456");
}

// Runs on the untouched insert from SetUp, where even the auto-increment id is still null.
TEST_F(FieldsTest, EmptyFieldsReadAsZeroEmptyFalseAndDateZero) {
  for (const QString& name : m_facturas->fieldNames()) {
    Field f = m_facturas->fieldByName(name);
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(f.isNull());
    EXPECT_EQ(f.asInteger(), 0);
    EXPECT_EQ(f.asString(), "");
    EXPECT_FALSE(f.asBoolean());
    // An invalid QVariant is what tells an empty field from a stored 0, false or empty text, which
    // the typed accessors return alike.
    EXPECT_FALSE(f.value().isValid());
    if (f.type() == FieldType::Date || f.type() == FieldType::Time) {
      EXPECT_EQ(f.asDateTime(), 0);
    }
    if (f.type() == FieldType::Currency) {
      EXPECT_EQ(f.asMoney(), 0);
    }
  }
}

// The write receives the whole table and looks up its own field; the name in the last member is
// what the error must report.
struct RefusalCase {
  const char* name;
  std::function<void(Table&)> write;
  const char* field;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// Covers bad text through setAsString, wrong types or ranges through setValue, and a write to a
// read-only field. For example 3000000000 exceeds the 32-bit maximum of 2147483647, and "30.50" is
// refused rather than taken as 3050 while the comma is the decimal mark.
const RefusalCase kRefusals[] = {
    {"letters in an integer", [](Table& t) { t.fieldByName("idc").setAsString("12a"); }, "idc"},
    {"a fraction in an integer", [](Table& t) { t.fieldByName("idc").setAsString("1,5"); }, "idc"},
    {"an integer beyond 32 bits", [](Table& t) { t.fieldByName("idc").setAsString("3000000000"); },
     "idc"},
    {"letters in a currency", [](Table& t) { t.fieldByName("importe").setAsString("treinta"); },
     "importe"},
    {"the other decimal mark in a currency",
     [](Table& t) { t.fieldByName("importe").setAsString("30.50"); }, "importe"},
    {"text in a currency through setValue",
     [](Table& t) { t.fieldByName("importe").setValue(QStringLiteral("x")); }, "importe"},
    {"an impossible date", [](Table& t) { t.fieldByName("fechaE").setAsString("31/02/2005"); },
     "fechaE"},
    {"a date-time beyond the year 9999", [](Table& t) { t.fieldByName("fechaE").setValue(1e300); },
     "fechaE"},
    {"a date in a time field", [](Table& t) { t.fieldByName("horaE").setValue(QDate(2005, 1, 1)); },
     "horaE"},
    {"a word in a boolean", [](Table& t) { t.fieldByName("pagado").setAsString("quizá"); },
     "pagado"},
    {"the auto-increment field", [](Table& t) { t.fieldByName("id").setAsInteger(5); }, "id"},
};

// TbFacturas open on one stored invoice of subscriber 7.
class OneInvoiceTest : public TableTest {
 protected:
  // The post leaves the table in browse on the new row. The 7 in "idc" is the value that the
  // refusal test later expects to find unchanged.
  std::unique_ptr<Table> openOneInvoice() {
    auto table = openTable(facturasSchema());
    table->insert();
    table->fieldByName("idc").setAsInteger(7);
    table->post();
    return table;
  }
};

class RefusalTest : public OneInvoiceTest, public testing::WithParamInterface<RefusalCase> {};

// A refused value names table and field, and changes nothing: a browsing record stays in browse,
// a record in edit keeps its value.
TEST_P(RefusalTest, RefusesAndChangesNothing) {
  // The same write is tried twice, first from browse and then from an explicit edit, because
  // setting a field in browse opens an edit by itself when the value is accepted.
  const RefusalCase& c = GetParam();
  auto table = openOneInvoice();
  try {
    c.write(*table);
    // FAIL returns from the test at once, so the state checks below run only after a refusal.
    FAIL() << "accepted";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), "TbFacturas");
    EXPECT_EQ(e.field(), c.field);
    EXPECT_TRUE(e.message().contains(c.field)) << e.message().toStdString();
  }
  EXPECT_EQ(table->state(), TableState::Browse);
  table->edit();
  EXPECT_THROW(c.write(*table), EngineError);
  EXPECT_EQ(table->state(), TableState::Edit);
  // For the "idc" cases this is the refused field itself; for the others it shows that a
  // neighbouring field was not disturbed.
  EXPECT_EQ(table->fieldByName("idc").asInteger(), 7);
}

INSTANTIATE_TEST_SUITE_P(Values, RefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return testName(info.param.name); });

// The size counts characters, not bytes: fifteen "ñ" take 30 bytes in UTF-8 and still fit a field
// of 15. The sixteenth character is refused by the setter, and the same Field accepts the shorter
// text afterwards.
TEST_F(FieldsTest, TextLongerThanTheFieldIsRefusedAndTheFullSizeFits) {
  auto tipos = openTable(tabonadosSchema());
  tipos->insert();
  Field desc = tipos->fieldByName("desc");
  EXPECT_EQ(desc.size(), 15);
  EXPECT_THROW(desc.setAsString(QString(16, u'x')), EngineError);
  desc.setAsString(QString(15, u'ñ'));
  tipos->post();
  EXPECT_EQ(tipos->fieldByName("desc").asString(), QString(15, u'ñ'));
}

TEST_F(FieldsTest, FieldNamesMatchInAnyCase) {
  field("FECHAE").setAsString("01/01/2005");
  EXPECT_EQ(field("fechae").asString(), field("fechaE").asString());
  // The lookup ignores case, but name() returns the spelling of the definition, not that of the
  // caller.
  EXPECT_EQ(field("FechaE").name(), "fechaE");
  EXPECT_TRUE(field("ID").isReadOnly());
  EXPECT_FALSE(field("idc").isReadOnly());
}

// A file's fields and indexes are read as the file has them at each open: another program that
// adds a field or an index, or a file made again with other fields under the same name, shows.
TEST_F(FieldsTest, EachOpenReadsTheFieldsAndIndexesTheFileHasNow) {
  m_facturas->close();
  // This object has no schema and no creation hook, so whatever fields it shows come from the file
  // that SetUp created.
  Table other("datos/TbFacturas.db");
  other.open();
  const int fields = other.fieldCount();
  other.close();
  {
    // The inner scope closes the raw connection before the table is opened again.
    RawFile file(pathOf("datos/TbFacturas.db"));
    file.exec("ALTER TABLE TbFacturas ADD COLUMN nota TEXT(8)");
    file.exec("CREATE INDEX iNota ON TbFacturas (nota DESC)");
  }
  other.setIndexName("iNota");
  // The index is chosen while the table is closed and must be found by this open, although it did
  // not exist at the previous one.
  other.open();
  EXPECT_EQ(other.fieldCount(), fields + 1);
  // The size comes from the declared column type, TEXT(8).
  EXPECT_EQ(other.fieldByName("nota").size(), 8);
  other.close();

  // SQLite keeps its write-ahead log and shared memory beside the database. They belong to the old
  // file and must go with it, and both tables are closed first so that nothing still holds it.
  for (const char* suffix : {"", "-wal", "-shm"})
    QFile::remove(pathOf("datos/TbFacturas.db") + QLatin1String(suffix));
  Table made("datos/TbFacturas.db");
  made.addFieldDef(FieldDef{"id", FieldType::AutoInc});
  // Reuses the name "idc" with another type, so a definition remembered from the old file would be
  // caught by the type check below.
  made.addFieldDef(FieldDef{"idc", FieldType::Text, 5});
  made.createTable();
  made.open();
  EXPECT_EQ(made.fieldCount(), 2);
  EXPECT_EQ(made.fieldByName("idc").type(), FieldType::Text);
  EXPECT_THROW(made.fieldByName("fechaE"), EngineError);
  EXPECT_THROW(made.setIndexName("iNota"), EngineError);
}

}  // namespace

namespace {

// Grids and bound controls show money with two decimals and booleans in Spanish; the field's own
// text (asString) keeps the plain forms, and both read back as the value.
TEST_F(FieldsTest, ShownTextHasTwoDecimalsAndSpanishBooleans) {
  // Two decimals are a minimum, not a rounding: 255000 ten-thousandths shows as 25,50, but -1
  // keeps all four as -0,0001. The plain text drops trailing zeros instead, giving 25,5.
  const struct {
    const char* field;
    QVariant value;
    bool decimalComma;
    const char* shown;
    const char* text;
  } cases[] = {
      {"importe", qlonglong(255000), true, "25,50", "25,5"},
      {"importe", qlonglong(8000), true, "0,80", "0,8"},
      {"importe", qlonglong(300000), false, "30.00", "30"},
      {"importe", qlonglong(-1), true, "-0,0001", "-0,0001"},
      {"importe", qlonglong(123456), false, "12.3456", "12.3456"},
      {"pagado", true, true, "Sí", "True"},
      {"pagado", false, true, "No", "False"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " " << c.shown);
    // Each row sets the decimal mark itself, as the setting would otherwise carry over from the
    // row before.
    if (c.decimalComma)
      useDecimalComma();
    else
      useDecimalPoint();
    Field f = field(c.field);
    f.setValue(c.value);
    const QString shown = fieldDisplayText(f.type(), f.value());
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    EXPECT_EQ(f.asString(), QString::fromUtf8(c.text));
    // The field is overwritten with the shown text, so "Sí" has to parse as true and "25,50" as
    // 255000 again.
    f.setAsString(shown);
    EXPECT_EQ(f.value(), c.value) << "the shown text reads back";
  }
}

}  // namespace

// Values an outside tool stored that do not fit their field's kind or range: read as a table
// error naming the table, the field and the row, never as another value, and never written back.
struct ForeignValueCase {
  // The accessor is part of the case because the error arises on reading, and the integer, text,
  // variant and other accessors must all refuse.
  const char* name;
  const char* field;
  const char* sql;  // the value as an outside tool writes it
  std::function<void(Field)> read;
};

void PrintTo(const ForeignValueCase& c, std::ostream* os) { *os << c.name; }

// Several values lie just outside a limit: -2147483649 is one below the 32-bit minimum, and
// 305000.5 is half a unit of money. Others are far out: -1e19 is below the 64-bit minimum of about
// -9.22e18, and day 3000000 is past 2958465, the last day of 9999.
const ForeignValueCase kForeignValues[] = {
    {"an integer beyond 32 bits", "idc", "99999999999", [](Field f) { f.asInteger(); }},
    {"a negative integer beyond 32 bits", "idc", "-2147483649", [](Field f) { f.value(); }},
    {"a huge real in an integer", "idc", "1e300", [](Field f) { f.asString(); }},
    {"a fraction in an integer", "idc", "2.5", [](Field f) { f.asInteger(); }},
    {"a word in an integer", "idc", "'doce'", [](Field f) { f.asInteger(); }},
    {"a huge real in a currency", "importe", "1e300", [](Field f) { f.asMoney(); }},
    {"a fraction of a ten-thousandth", "importe", "305000.5", [](Field f) { f.asString(); }},
    {"a real beyond 64 bits in a currency", "importe", "-1e19", [](Field f) { f.value(); }},
    {"a huge real in a date", "fechaE", "1e300", [](Field f) { f.asDateTime(); }},
    {"a date number past the year 9999", "fechaS", "3000000", [](Field f) { f.value(); }},
    {"a huge real in a time", "horaE", "-1e300", [](Field f) { f.asDateTime(); }},
    {"a huge real in a boolean", "pagado", "1e300", [](Field f) { f.asBoolean(); }},
};

class ForeignValueTest : public OneInvoiceTest,
                         public testing::WithParamInterface<ForeignValueCase> {};

TEST_P(ForeignValueTest, IsATableErrorAndStaysAsStored) {
  const ForeignValueCase& c = GetParam();
  auto table = openOneInvoice();
  // Taken before the outside update, since the error message must identify the row by this id.
  const int id = table->fieldByName("id").asInteger();
  RawFile file(pathOf("datos/TbFacturas.db"));
  const QByteArray update =
      QStringLiteral("UPDATE TbFacturas SET %1 = %2").arg(c.field, c.sql).toUtf8();
  // The UPDATE has no WHERE clause because the table holds a single invoice.
  file.exec(update.constData());
  const QByteArray select =
      QStringLiteral("SELECT typeof(%1), %1 FROM TbFacturas").arg(c.field).toUtf8();
  // The snapshot is taken after SQLite has applied the column's own conversions, so the final
  // comparison is with what was really stored, not with the literal in the case.
  const QString stored = file.rows(select.constData());
  // Outside the try block on purpose: loading the row must succeed, and only reading the bad field
  // may throw.
  table->refresh();

  try {
    c.read(table->fieldByName(c.field));
    FAIL() << "read as a value";
  } catch (const EngineError& e) {
    EXPECT_EQ(e.table(), "TbFacturas");
    EXPECT_EQ(e.field(), c.field);
    EXPECT_TRUE(e.message().contains(QStringLiteral("fila %1").arg(id)))
        << e.message().toStdString();
  }
  // A grid shows the cell empty rather than a box for every paint.
  const auto rows = table->rowsAt(0, 1);
  ASSERT_EQ(rows.size(), 1);
  // Cells follow the order of fieldNames(), so the field's index there finds its column.
  EXPECT_FALSE(rows[0][table->fieldNames().indexOf(c.field)].isValid());

  // Editing another field must still post while the unreadable value sits in the same row, and the
  // post must leave that value alone.
  table->fieldByName("fechaP").setAsString("01/04/2005");
  table->post();
  EXPECT_EQ(file.rows(select.constData()), stored);
}

INSTANTIATE_TEST_SUITE_P(Values, ForeignValueTest, testing::ValuesIn(kForeignValues),
                         [](const auto& info) { return testName(info.param.name); });

// The edges of each kind still read as stored.
TEST_F(FieldsTest, OutsideValuesAtTheEdgesOfTheirRangeRead) {
  // Stores the blank record from SetUp so that the raw UPDATE has a row to change.
  m_facturas->post();
  RawFile file(pathOf("datos/TbFacturas.db"));
  file.exec(
      "UPDATE TbFacturas SET idc = -2147483648, importe = 9223372036854775807, fechaE = 2958465, "
      "fechaS = '2005-03-15', horaE = 0.75, pagado = 2");
  m_facturas->refresh();
  EXPECT_EQ(field("idc").asInteger(), std::numeric_limits<int>::min());
  EXPECT_EQ(field("importe").asMoney(), std::numeric_limits<Money>::max());
  // Dividing by 10000 leaves about 922 billion thousands, 922337203685477 units, far beyond 32
  // bits, so the conversion throws instead of wrapping.
  EXPECT_THROW(field("importe").asInteger(), EngineError) << "its units do not fit an integer";
  EXPECT_EQ(field("fechaE").value(), QVariant(QDate(9999, 12, 31)));
  EXPECT_EQ(field("fechaS").asDateTime(), 38426.0);
  EXPECT_EQ(field("horaE").value(), QVariant(QTime(18, 0)));
  EXPECT_TRUE(field("pagado").asBoolean());
}

namespace {

// Dates and times as the storage format writes them ("yyyy-MM-dd", "HH:mm:ss.zzz" as Qt's
// formats give them) over the years the format holds, read back as written; and texts an outside
// tool stored read as Qt's date format reads them, the odd ones too.
TEST_F(FieldsTest, DatesAndTimesFollowTheirFormatsOverTheWholeRange) {
  // Drops the blank record from SetUp; otherwise the file would have a row that the expected list
  // lacks.
  m_facturas->cancel();
  QList<QDate> dates;
  // 29 February survives the validity check only in 2000 and 2024, so the 14 years give 58 dates.
  // Early years test the zero padding to four digits, and 9 October a padded day beside a
  // two-digit month.
  for (int year : {1, 9, 10, 99, 100, 999, 1000, 1582, 1899, 1900, 2000, 2024, 2025, 9999})
    for (auto [month, day] : {std::pair{1, 1}, {2, 28}, {2, 29}, {10, 9}, {12, 31}})
      if (QDate::isValid(year, month, day)) dates << QDate(year, month, day);
  const QList<QTime> times{QTime(0, 0), QTime(23, 59, 59, 999), QTime(9, 5, 7, 45),
                           QTime(12, 0, 0, 1), QTime(18, 30)};
  // One group for all the inserts; the raw connection sees them only after the commit, so it must
  // come before the query.
  m_facturas->startTransaction();
  for (int i = 0; i < dates.size(); ++i) {
    m_facturas->insert();
    field("idc").setAsInteger(i);
    field("fechaE").setAsDateTime(dateToDateTime(dates[i]));
    // The five times repeat in turn, and the same index expression rebuilds them for the expected
    // text.
    field("horaE").setAsDateTime(timeToDateTime(times[i % times.size()]));
    m_facturas->post();
  }
  m_facturas->commit();
  RawFile file(pathOf("datos/TbFacturas.db"));
  QStringList expected;
  for (int i = 0; i < dates.size(); ++i)
    expected << QStringLiteral("%1|%2|%3")
                    .arg(i)
                    .arg(dates[i].toString(QStringLiteral("yyyy-MM-dd")),
                         times[i % times.size()].toString(QStringLiteral("HH:mm:ss.zzz")));
  EXPECT_EQ(file.rows("SELECT idc, fechaE, horaE FROM TbFacturas ORDER BY idc"),
            expected.join(u'\n'));
  // Walks the rows in the order they were inserted, which is the order of the date list.
  m_facturas->first();
  for (const QDate& date : dates) {
    EXPECT_EQ(field("fechaE").value(), QVariant(date));
    m_facturas->next();
  }

  for (const char* stored : {"2025-03-01", "2025-03-01T10:00:00", "2025-03-01 y más", "2025-3-01",
                             "2025-02-30", "0000-01-01", "+025-03-01", "2025/03/01", "25-03-01",
                             "２０２５-03-01", "2025-13-01", "", "9999-12-31"}) {
    const QByteArray update = QByteArray("UPDATE TbFacturas SET fechaS = '") + stored + "'";
    // Changes every row, so it does not matter which record is current after the refresh.
    file.exec(update.constData());
    m_facturas->refresh();
    // Qt's parser on the first ten characters serves as the reference: a text with a time or words
    // after the date still gives the date, while 2025-02-30 gives an invalid one.
    const QDate asQtReadsIt =
        QDate::fromString(QString::fromUtf8(stored).left(10), QStringLiteral("yyyy-MM-dd"));
    // An invalid date goes through dateToDateTime too, so for unreadable text the field must
    // return that same number and not throw.
    EXPECT_EQ(field("fechaS").asDateTime(), dateToDateTime(asQtReadsIt)) << stored;
  }
}

}  // namespace
