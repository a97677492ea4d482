#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QStringList>

#include "data/prefix_ranges.h"
#include "data/spanish_folding.h"
#include "data/sqlite_dialect.h"
#include "engine_rows.h"

// The subscriber file's search, a prefix ignoring case, read through the search indexes: it finds
// the row the whole table read in order finds, for every kind of text and prefix, on every engine.

namespace {

// Stored surnames in ida order (null: an empty field).
const char* const kStored[] = {"Zubizarreta",
                               "zubiaurre",
                               "ZÚÑIGA",
                               "Úbeda",
                               "úrsula",
                               nullptr,
                               "",
                               "Ñandú",
                               "ñoño",
                               "Nuñez",
                               "Álvarez",
                               "alvarez",
                               "ſtraße",
                               "\u212Aelvin",
                               "kilo",
                               "€uro",
                               "日本",
                               "Ähm",
                               "ä",
                               "\U0001F4A1 luz",
                               "zz",
                               "z{",
                               "Z[",
                               "\x7F"
                               "del",
                               " espacio",
                               "12345",
                               "1",
                               "a",
                               "Apellido con cuarenta letras justas ya!!",
                               "Zubi"};

// Typed prefixes: accents, ñ, letter case, letters that fold from outside ASCII (long s, the
// Kelvin sign), letters outside the folding table, the order's neighbours of z and Z, empty, no
// match and longer than any value.
const char* const kPrefixes[] = {"zubi",
                                 "ZUBI",
                                 "zub",
                                 "Z",
                                 "z",
                                 "ZÚ",
                                 "zú",
                                 "Ú",
                                 "ú",
                                 "ñ",
                                 "Ñ",
                                 "n",
                                 "nu",
                                 "á",
                                 "Á",
                                 "ál",
                                 "a",
                                 "A",
                                 "s",
                                 "S",
                                 "st",
                                 "k",
                                 "K",
                                 "\u212A",
                                 "ke",
                                 "€",
                                 "日",
                                 "日本",
                                 "ä",
                                 "Ä",
                                 "\U0001F4A1",
                                 "z{",
                                 "Z[",
                                 "\x7F",
                                 " ",
                                 "1",
                                 "12",
                                 "123456",
                                 "",
                                 "qwx",
                                 "Apellido con cuarenta letras justas ya!! y más"};

// The first ida whose surname begins with the prefix, letter for letter folded; 0: none.
int expectedIda(const QString& prefix) {
  const QList<uint> wanted = prefix.toUcs4();
  int ida = 0;
  for (const char* stored : kStored) {
    ++ida;
    if (!stored) continue;
    const QList<uint> letters = QString::fromUtf8(stored).toUcs4();
    if (letters.size() < wanted.size()) continue;
    bool begins = true;
    for (qsizetype i = 0; i < wanted.size() && begins; ++i)
      begins = spanishFold(letters[i]) == spanishFold(wanted[i]);
    if (begins) return ida;
  }
  return 0;
}

class PrefixSearchTest : public EngineTableTest, public testing::WithParamInterface<TestEngine> {
 protected:
  void SetUp() override {
    EngineTableTest::SetUp();
    if (!useEngine(GetParam())) GTEST_SKIP() << kNoPgTestServer;
    auto table = openTable(abonadosSchema());
    for (const char* stored : kStored) {
      table->insert();
      if (stored) table->fieldByName("apellidos").setAsString(QString::fromUtf8(stored));
      table->fieldByName("dni").setAsString(QStringLiteral("x"));
      table->post();
    }
  }

  // The ida found for each prefix from the last row (0: not found, and the cursor stayed there).
  QList<int> found(const char* field = "apellidos") {
    auto table = openTable(abonadosSchema());
    QList<int> ida;
    for (const char* prefix : kPrefixes) {
      table->last();
      const int last = table->fieldByName("ida").asInteger();
      const bool hit = table->locate(QLatin1String(field), QString::fromUtf8(prefix),
                                     {.caseInsensitive = true, .partialKey = true});
      const int at = table->fieldByName("ida").asInteger();
      EXPECT_TRUE(hit || at == last) << prefix << ": the cursor moved without a match";
      ida << (hit ? at : 0);
    }
    return ida;
  }
};

TEST_P(PrefixSearchTest, FindsTheFirstMatchInIdaOrderForEveryKindOfText) {
  QList<int> expected;
  for (const char* prefix : kPrefixes) expected << expectedIda(QString::fromUtf8(prefix));
  const QList<int> ida = found();
  for (qsizetype i = 0; i < ida.size(); ++i)
    EXPECT_EQ(ida[i], expected[i]) << "prefix \"" << kPrefixes[i] << "\"";
}

INSTANTIATE_TEST_SUITE_P(Engines, PrefixSearchTest, testing::ValuesIn(kEngines), engineRowName);

class SqlitePrefixSearchTest : public TableTest {
 protected:
  // The ida found for each prefix, first through the search index, then with the index dropped
  // (an installation that never added it): the two must agree.
  void expectSameWithoutIndex(const QStringList& prefixes) {
    const auto search = [&] {
      Table table(QStringLiteral("datos/abonados.db"));
      table.open();
      QList<int> ida;
      for (const QString& prefix : prefixes) {
        table.last();
        ida << (table.locate(QStringLiteral("apellidos"), prefix, {true, true})
                    ? table.fieldByName("ida").asInteger()
                    : 0);
      }
      return ida;
    };
    const QList<int> withIndex = search();
    RawFile(pathOf("datos/abonados.db")).exec("DROP INDEX \"iBuscaApellidos\"");
    const QList<int> withoutIndex = search();
    for (qsizetype i = 0; i < prefixes.size(); ++i)
      EXPECT_EQ(withIndex[i], withoutIndex[i]) << "prefix \"" << prefixes[i].toStdString() << "\"";
  }
};

// Other programs write the file with plain SQLite, whose search indexes carry no collation:
// their rows, text that is not UTF-8 among them, are found as the table read in order finds them.
TEST_F(SqlitePrefixSearchTest, RowsWrittenByPlainSqliteAreFoundAsWithoutTheIndex) {
  openTable(abonadosSchema());
  RawFile file(pathOf("datos/abonados.db"));
  // Overlong and cut UTF-8, a lone continuation byte, Latin-1 text, then plain text.
  for (const char* bytes :
       {"C1BA756269", "B13233", "D1616E6475", "E081BA7562", "7AC1BA", "7A80", "5A756269"})
    file.exec(QByteArray("INSERT INTO abonados (apellidos) VALUES (CAST(X'") + bytes +
              "' AS TEXT))");
  EXPECT_EQ(file.rows("PRAGMA integrity_check"), "ok");
  expectSameWithoutIndex({"zubi", "z", "Z", "zu", "1", "12", QString(QChar(0x11)),
                          QString(QChar(0x11)) + "and", "Ñ", "ñ", "", "zz"});
}

// A file made by another program may hold numbers and blobs in a column without a declared type.
TEST_F(SqlitePrefixSearchTest, NumbersAndBlobsAreFoundAsWithoutTheIndex) {
  QFile(pathOf("datos/abonados.db")).open(QIODevice::WriteOnly);  // an empty database
  RawFile file(pathOf("datos/abonados.db"));
  file.exec("CREATE TABLE abonados (ida INTEGER PRIMARY KEY AUTOINCREMENT, apellidos)");
  file.exec("CREATE INDEX \"iBuscaApellidos\" ON abonados (apellidos)");
  file.exec(
      "INSERT INTO abonados (apellidos) VALUES (12345), (1.5), (X'7A756269'), ('zubi'), "
      "(NULL), (-7)");
  expectSameWithoutIndex({"12", "1.", "1", "zubi", "ZU", "-7", "", "9"});
}

// The search's statements read the index, never the whole table.
TEST_F(SqlitePrefixSearchTest, TheSearchStatementsReadTheSearchIndexOnly) {
  openTable(abonadosSchema());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(pathOf("datos/abonados.db").toUtf8().constData(), &db), SQLITE_OK);
  ASSERT_TRUE(installSpanishFolding(db));
  const SqliteDialect dialect;
  for (const QString& statement :
       {dialect.prefixMatchCount(QStringLiteral("abonados"), QStringLiteral("\"apellidos\"")),
        QStringLiteral("SELECT * FROM abonados WHERE ") +
            dialect.prefixMatchRows(QStringLiteral("abonados"), QStringLiteral("\"apellidos\"")) +
            QStringLiteral(" ORDER BY rowid LIMIT 1")}) {
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + statement).toUtf8().constData(), -1,
                                 &plan, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    QStringList lines;
    while (sqlite3_step(plan) == SQLITE_ROW)
      lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    sqlite3_finalize(plan);
    const QString text = lines.join(u'\n');
    EXPECT_EQ(text.count(QStringLiteral("COVERING INDEX iBuscaApellidos")), kPrefixRangeSlots + 2)
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("SCAN abonados"))) << text.toStdString();
  }
  sqlite3_close(db);
}

// The position of a row found near the end comes from the view's count, which another desk's
// write changes: the next search counts again.
TEST_F(SqlitePrefixSearchTest, APositionNearTheEndFollowsAnotherDesksWrite) {
  auto table = openTable(abonadosSchema());
  for (int i = 1; i <= 300; ++i) {
    table->insert();
    table->fieldByName("apellidos")
        .setAsString(i == 290 ? QStringLiteral("Zubizarreta")
                              : QStringLiteral("Apellido%1").arg(i));
    table->post();
  }
  const auto positionFound = [&] {
    table->first();
    EXPECT_TRUE(table->locate(QStringLiteral("apellidos"), QStringLiteral("zubi"), {true, true}));
    return table->recNo();
  };
  EXPECT_EQ(positionFound(), 289);
  RawFile otherDesk(pathOf("datos/abonados.db"));
  otherDesk.exec("DELETE FROM abonados WHERE ida IN (5, 6)");
  EXPECT_EQ(positionFound(), 287);
  otherDesk.exec("INSERT INTO abonados (apellidos) VALUES ('Final')");
  EXPECT_EQ(positionFound(), 287);
  EXPECT_EQ(table->recordCount(), 299);
}

}  // namespace
