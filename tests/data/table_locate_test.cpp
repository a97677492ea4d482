/*
 * Fills a seven-row subscriber table on the chosen engine and checks where searches, filters and
 * lookups leave the cursor. The fixture's fill must run before a test touches m_abonados, since it
 * picks the engine and then creates the table; the parameterised suites call it from SetUp. Most
 * searches start from the last row, "Garcia", so a failed one shows by both its result and an
 * unmoved cursor. The lookup and access log tests go on to open tables of their own, by file name
 * or by engine context.
 */
#include <gtest/gtest.h>

#include "engine_rows.h"

// Locate, Spanish case folding, lookup fields and the second engine context, on every engine.

namespace {

class LocateTest : public EngineTableTest {
 protected:
  // The row order matters as much as the values, since the tests expect the first match in that
  // order. GARRIDO comes before García, and the unaccented Garcia is last, which makes it the mark
  // of a cursor that has not moved.
  void fill(TestEngine engine) {
    // Called from SetUp, the skip also keeps the test body from running, so m_abonados is not used
    // while it is still null.
    if (!useEngine(engine)) GTEST_SKIP() << kNoPgTestServer;
    m_abonados = openTable(abonadosSchema());
    struct Person {
      const char* apellidos;
      const char* dni;
      int cp;
    };
    // The cp values are deliberately out of order and repeated: 28001 belongs to Pérez, García and
    // Ibáñez, and 28003 comes after 41002. Changing a row or its place changes the expected
    // results of nearly all tests here.
    for (const Person& p :
         {Person{"Pérez", "12345", 28001}, Person{"GARRIDO", "99", 28002},
          Person{"García", "123", 28001}, Person{"Ñandú", "5", 41001}, Person{"ñoño", "6", 41002},
          Person{"Ibáñez", "7", 28001}, Person{"Garcia", "8", 28003}}) {
      m_abonados->insert();
      m_abonados->fieldByName("apellidos").setAsString(QString::fromUtf8(p.apellidos));
      m_abonados->fieldByName("dni").setAsString(QString::fromLatin1(p.dni));
      m_abonados->fieldByName("cp").setAsInteger(p.cp);
      m_abonados->post();
    }
    // Leaves Pérez current; the test for text that is no number relies on this start.
    m_abonados->first();
  }
  QString current() { return m_abonados->fieldByName("apellidos").asString(); }

  std::unique_ptr<Table> m_abonados;
};

// One search and its expected outcome. The value is a QVariant so that an integer field can be
// searched with a number as well as with text.
struct LocateCase {
  const char* name;
  const char* field;
  QVariant value;
  // The first flag ignores case and the second accepts a prefix: {true, false} compares the whole
  // value without regard to case.
  LocateOptions options;
  const char* found;  // apellidos of the row found; empty: not found
};

// googletest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

// With case ignored, "gar" fits rows 2, 3 and 7, so GARRIDO in row 2 must win. "GARCÍ" passes over
// GARRIDO and ends on García, because Í folds to í but not to i. For cp, 2800 would be a prefix of
// 28001 as text, yet it must find nothing.
const LocateCase kLocates[] = {
    {"prefix ignoring case finds the first in ida order",
     "apellidos",
     "gar",
     {true, true},
     "GARRIDO"},
    {"prefix ignoring case folds accented capitals", "apellidos", "GARCÍ", {true, true}, "García"},
    {"prefix ignoring case folds ñ", "apellidos", "ÑO", {true, true}, "ñoño"},
    {"ñ is not n", "apellidos", "no", {true, true}, ""},
    {"an accent is not folded away", "apellidos", "garcia", {true, false}, "Garcia"},
    {"prefix with case", "apellidos", "Gar", {false, true}, "García"},
    {"whole value ignoring case", "apellidos", "garrido", {true, false}, "GARRIDO"},
    {"whole value ignoring case is not a prefix", "apellidos", "garr", {true, false}, ""},
    {"whole value with case", "apellidos", "garrido", {false, false}, ""},
    {"prefix of digits", "dni", "12", {true, true}, "Pérez"},
    {"integer field is exact even with partial key", "cp", 2800, {true, true}, ""},
    {"integer field given as text", "cp", "28001", {true, true}, "Pérez"},
    {"no match", "apellidos", "Zapata", {true, true}, ""},
};

class LocateRowTest : public LocateTest, public testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override {
    // LocateTest has no SetUp of its own, so this runs the inherited one before fill selects the
    // engine.
    LocateTest::SetUp();
    fill(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, LocateRowTest, testing::ValuesIn(kEngines), engineRowName);

// Kept apart from LocateRowTest because its parameter is a pair of engine and case; each pair gets
// a newly filled table.
class LocateCaseTest : public LocateTest,
                       public testing::WithParamInterface<std::tuple<TestEngine, LocateCase>> {
 protected:
  void SetUp() override {
    LocateTest::SetUp();
    fill(std::get<0>(GetParam()));
  }
};

TEST_P(LocateCaseTest, FindsTheFirstMatchInOrderOrStaysPut) {
  const LocateCase& c = std::get<1>(GetParam());
  // Starting at the end shows that locate searches from the top: a search onward from the cursor
  // could not reach GARRIDO in row 2.
  m_abonados->last();
  const bool found = m_abonados->locate(QString::fromLatin1(c.field), c.value, c.options);
  // An empty found string begins with the terminating zero, so it stands for an expected result of
  // false.
  EXPECT_EQ(found, *c.found != 0);
  // When the expected row is Garcia itself, the cursor looks the same after a hit and a miss, and
  // only the returned value tells them apart.
  EXPECT_EQ(current(), *c.found ? QString::fromUtf8(c.found) : QStringLiteral("Garcia"));
}

INSTANTIATE_TEST_SUITE_P(Values, LocateCaseTest,
                         testing::Combine(testing::ValuesIn(kEngines), testing::ValuesIn(kLocates)),
                         [](const auto& info) {
                           // engineRowName takes the parameter info of a plain engine, so one is
                           // built here from the first half of the pair. The case names hold
                           // spaces and accents, which googletest does not accept in a test name,
                           // hence testName.
                           return engineRowName({std::get<0>(info.param), info.index}) + "_" +
                                  testName(std::get<1>(info.param).name);
                         });

// On PostgreSQL the subscriber file's search reads the index of the folded text: the server's
// plan for the prefix goes through it (the table is too small for the server to prefer it on its
// own), and the search finds the same rows with the indexes, without them (a server made before
// them) and once they are added.
TEST_F(LocateTest, OnPostgreSQLThePrefixSearchReadsTheIndexOfTheFoldedText) {
  fill(TestEngine::Postgres);
  // Returns an empty string when the plan names the field's index, and otherwise the server's
  // output with the plan in it. The DO block joins the lines of EXPLAIN and raises the whole plan
  // as an exception if the index name is missing. For "dni" the name looked for is
  // "abonados.iBuscaDni", with its double quotes, as PostgreSQL prints a name that has capitals
  // and a dot.
  const auto readsIndex = [&](const char* field) {
    const QString explain =
        QStringLiteral(
            "DO $$ DECLARE line text; plan text := ''; BEGIN FOR line IN EXECUTE 'EXPLAIN SELECT "
            "rowid FROM abonados WHERE zul_starts(%1, ''gar'')' LOOP plan := plan || line; END "
            "LOOP; IF position('%2' in plan) = 0 THEN RAISE EXCEPTION '%', plan; END IF; END $$")
            .arg(QLatin1String(field), QStringLiteral("\"abonados.iBusca%1%2\"")
                                           .arg(QChar(field[0]).toUpper(), field + 1));
    // The setting lasts only for its session, so it is sent in the same run as the block that asks
    // for the plan.
    return m_server
        ->run(kPgDeskRole, m_schemas.desk, {QStringLiteral("SET enable_seqscan = off"), explain})
        .toStdString();
  };
  // "12" and "123" both find Pérez, whose dni 12345 starts with either, although García in a later
  // row has exactly 123. "n" finds nothing, because Ñandú and ñoño start with another letter.
  const struct {
    const char* field;
    const char* prefix;
    const char* found;
  } searches[] = {{"apellidos", "gar", "GARRIDO"}, {"apellidos", "ibÁÑ", "Ibáñez"},
                  {"apellidos", "ÑO", "ñoño"},     {"apellidos", "n", ""},
                  {"dni", "12", "Pérez"},          {"dni", "123", "Pérez"}};
  // Run in all three states of the indexes, so a difference in rows between the indexed and the
  // plain search would show.
  const auto searchesFind = [&] {
    for (const auto& s : searches) {
      SCOPED_TRACE(s.prefix);
      m_abonados->last();
      EXPECT_EQ(
          m_abonados->locate(QLatin1String(s.field), QString::fromUtf8(s.prefix), {true, true}),
          *s.found != 0);
      EXPECT_EQ(current(), *s.found ? QString::fromUtf8(s.found) : QStringLiteral("Garcia"));
    }
  };
  // fill leaves nombre and telefono1 unset, so for these two only the plan is checked and no row
  // is searched.
  for (const char* field : {"nombre", "apellidos", "dni", "telefono1"})
    EXPECT_EQ(readsIndex(field), "") << field;
  searchesFind();

  m_abonados->close();
  // Only two of the four indexes are dropped. The steps after it mean nothing if this fails, hence
  // the assertion that ends the test.
  ASSERT_EQ(m_server->run(kPgDeskRole, m_schemas.desk,
                          {QStringLiteral("DROP INDEX \"abonados.iBuscaApellidos\", "
                                          "\"abonados.iBuscaDni\"")}),
            "");
  m_abonados->open();
  searchesFind();
  // Also proves that the probe can fail: with the index gone, the plan comes back as text.
  EXPECT_NE(readsIndex("apellidos"), "");

  m_abonados->close();
  addSearchIndexes(*m_abonados, abonadosSchema());
  m_abonados->open();
  EXPECT_EQ(readsIndex("apellidos"), "");
  EXPECT_EQ(readsIndex("dni"), "");
  searchesFind();
}

// The whole text must be a number: "15x" is not read as 15, and it throws instead of returning
// false. The cursor stays where fill left it.
TEST_P(LocateRowTest, TextThatIsNoNumberForAnIntegerFieldIsAnError) {
  EXPECT_THROW(m_abonados->locate("cp", "15x", {true, true}), EngineError);
  EXPECT_EQ(current(), "Pérez");
}

// The first row in the cursor's order at or above a number, as the tariff is read: the rows are
// in ida order, not in cp order, and an empty field counts as 0.
TEST_P(LocateRowTest, FindNearestFindsTheFirstRowAtOrAboveTheValueInOrder) {
  // For 28002 the search passes Pérez with 28001 and stops at GARRIDO. For 0 any row will do, so
  // the first one, Pérez, is found.
  const struct {
    qint64 value;
    const char* found;  // empty: not found, the cursor stays on the last row
  } cases[] = {{28002, "GARRIDO"}, {28001, "Pérez"}, {41001, "Ñandú"},
               {41002, "ñoño"},    {41003, ""},      {0, "Pérez"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    m_abonados->last();
    EXPECT_EQ(m_abonados->findNearest("cp", c.value), *c.found != 0);
    EXPECT_EQ(current(), *c.found ? QString::fromUtf8(c.found) : QStringLiteral("Garcia"));
  }
  // This row gets no cp, so the field stays empty.
  m_abonados->insert();
  m_abonados->fieldByName("apellidos").setAsString("Vacío");
  m_abonados->fieldByName("dni").setAsString("0");
  m_abonados->post();
  // The filter leaves the new row alone in view; without it, Pérez would satisfy a search for 0
  // first.
  m_abonados->setFilter("[dni] = '0'");
  m_abonados->setFiltered(true);
  EXPECT_TRUE(m_abonados->findNearest("cp", 0));
  EXPECT_EQ(current(), "Vacío");
  // An empty cp counts as 0, which is below 1, and the filter hides the rows that would fit.
  EXPECT_FALSE(m_abonados->findNearest("cp", 1));
  // A numeric search on a text field is an error, not a miss.
  EXPECT_THROW(m_abonados->findNearest("apellidos", 1), EngineError);
}

TEST_P(LocateRowTest, LocateSeesOnlyTheFilteredRows) {
  // The filter leaves Pérez, García and Ibáñez. "gar" must therefore skip the earlier GARRIDO,
  // whose cp is 28002, and GARRIDO can be found again only once the filter is off.
  m_abonados->setFilter("[cp] = '28001'");
  m_abonados->setFiltered(true);
  EXPECT_TRUE(m_abonados->locate("apellidos", "gar", {true, true}));
  EXPECT_EQ(current(), "García");
  EXPECT_FALSE(m_abonados->locate("apellidos", "GARRIDO", {}));
  m_abonados->setFiltered(false);
  EXPECT_TRUE(m_abonados->locate("apellidos", "GARRIDO", {}));
}

// A filter whose text changes while it is on, as the billing run changes it per subscriber:
// each new value and each new kind of condition shows only its own rows, by every way of reading.
TEST_P(LocateRowTest, AFilterChangedWhileOnShowsOnlyTheNewRows) {
  // Switched on before the loop, so that even the first step changes a filter already in use.
  m_abonados->setFilter("[cp] = '28001'");
  m_abonados->setFiltered(true);
  struct Step {
    const char* filter;
    QStringList rows;
  };
  // The steps change the value alone, then reach an empty result, then go from equality to a range
  // and back to equality.
  for (const Step& step :
       {Step{"[cp] = '41001'", {"Ñandú"}}, Step{"[cp] = '28001'", {"Pérez", "García", "Ibáñez"}},
        Step{"[cp] = '99999'", {}}, Step{"[cp] >= '41001'", {"Ñandú", "ñoño"}},
        Step{"[cp] = '28003'", {"Garcia"}}}) {
    SCOPED_TRACE(step.filter);
    m_abonados->setFilter(QString::fromLatin1(step.filter));
    QStringList walked;
    for (m_abonados->first(); !m_abonados->eof(); m_abonados->next()) walked << current();
    EXPECT_EQ(walked, step.rows);
    QStringList back;
    // Prepending gives the backward walk the same order as the forward one. The isEmpty test keeps
    // current() from being read when no row is in view.
    for (m_abonados->last(); !m_abonados->bof() && !m_abonados->isEmpty(); m_abonados->prior())
      back.prepend(current());
    EXPECT_EQ(back, step.rows);
    EXPECT_EQ(m_abonados->recordCount(), step.rows.size());
    // GARRIDO's cp is 28002, which none of the steps lets through.
    EXPECT_EQ(m_abonados->locate("apellidos", "GARRIDO", {}), false);
    if (step.rows.isEmpty()) continue;
    m_abonados->last();
    // recNo counts from 0 within the filtered rows: with three rows in view the last is 2.
    EXPECT_EQ(m_abonados->recNo(), step.rows.size() - 1);
    EXPECT_TRUE(m_abonados->locate("apellidos", step.rows.first(), {}));
    EXPECT_EQ(m_abonados->recNo(), 0);
  }
}

// The unpaid list of the billing window: two text fields taken from the subscribers.
TEST_P(LocateRowTest, LookupFieldsReadTheOtherTableCutToTheirSize) {
  // Forty characters, twice the lookup field's size of 20, so that the cut can be seen.
  m_abonados->first();
  m_abonados->fieldByName("apellidos").setAsString(QString(40, u'x'));
  m_abonados->post();
  m_abonados->close();
  auto facturas = openTable(facturasSchema());
  // The three invoices point to the first subscriber, to none, and to the third, García.
  for (int idc : {1, -1, 3}) {
    facturas->insert();
    facturas->fieldByName("idc").setAsInteger(idc);
    facturas->fieldByName("pagado").setAsBoolean(false);
    facturas->post();
  }
  facturas->close();

  Table abonados("datos/abonados.db");
  Table pendientes("datos/TbFacturas.db");
  pendientes.setFilter("[pagado]=false");
  pendientes.setFiltered(true);
  // Matches idc of the invoice with ida of the subscriber and shows that row's apellidos.
  pendientes.addLookupField("ApellidoC", 20, &abonados, "idc", "ida", "apellidos");
  pendientes.open();
  // Nothing here opens abonados directly; opening the table with the lookup field does it.
  EXPECT_TRUE(abonados.isActive());
  EXPECT_EQ(pendientes.fieldByName("apellidoc").asString(), QString(20, u'x'));
  EXPECT_TRUE(pendientes.fieldByName("ApellidoC").isReadOnly());
  EXPECT_THROW(pendientes.fieldByName("ApellidoC").setAsString("y"), EngineError);
  pendientes.next();
  // An idc without a subscriber gives a null field, not an empty text.
  EXPECT_TRUE(pendientes.fieldByName("ApellidoC").isNull());
  const int column = int(pendientes.fieldNames().indexOf("ApellidoC"));
  // Reads the rows as a block while the cursor is on the second one; the lookup values must agree
  // with those read through the cursor, and a null arrives as an invalid QVariant.
  const auto rows = pendientes.rowsAt(0, 3);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0][column].toString(), QString(20, u'x'));
  EXPECT_FALSE(rows[1][column].isValid());
  EXPECT_EQ(rows[2][column].toString(), "García");
}

// The ticket desk opens the access log in a context of its own, which may be on another server
// than the desk's tables; the log is the gate side's table.
TEST_P(LocateRowTest, AccessLogInItsOwnContext) {
  {
    // The block ends the creator's life before another object opens the same table.
    Table creator("datos/accesos.db");
    creator.setEngineContext("AccesosZUL");
    creator.addFieldDef({"id", FieldType::AutoInc});
    creator.addFieldDef({"idCard", FieldType::Integer});
    creator.addFieldDef({"fechaE", FieldType::Date});
    creator.addFieldDef({"horaE", FieldType::Time});
    creator.addFieldDef({"PuedeSalir", FieldType::Boolean});
    creator.createTable();
  }
  Table tickets("datos/accesos.db");
  tickets.setEngineContext("AccesosZUL");
  tickets.open();
  // The context cannot be changed while the table is open.
  EXPECT_THROW(tickets.setEngineContext(""), EngineError);
  tickets.insert();
  tickets.fieldByName("fechaE").setAsDateTime(dateToDateTime(QDate(2025, 3, 14)));
  tickets.fieldByName("puedeSalir").setAsBoolean(false);
  tickets.post();
  // The number is derived from the id, which is known only after the first post, so the row is
  // posted and then edited: id 1 gives 3.
  const int ticket = tickets.fieldByName("id").asInteger() * 2 + 1;
  tickets.edit();
  tickets.fieldByName("idCard").setAsInteger(ticket);
  tickets.post();
  tickets.close();

  Table desk("datos/accesos.db");
  desk.setEngineContext("AccesosZUL");
  desk.open();
  // A different object finds the ticket by the number as text; on an integer field this is an
  // exact match despite the partial key option.
  ASSERT_TRUE(desk.locate("idCard", QString::number(ticket), {true, true}));
  EXPECT_FALSE(desk.fieldByName("PuedeSalir").asBoolean());
  // Tells a stored false from a field that was never filled.
  EXPECT_FALSE(desk.fieldByName("PuedeSalir").isNull());
}

}  // namespace
