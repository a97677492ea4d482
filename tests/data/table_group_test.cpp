// Writes grouped into one transaction, and exact sums over a view.
#include "data/table_fixture.h"
#include "engine_rows.h"

namespace {

// Rows are written through the table object and looked at through a separate connection, which
// sees committed rows alone. The difference between the two views is what the group tests measure.
class TableGroupTest : public TableTest {
 protected:
  // The price is in ten-thousandths, so 10000 is 1. If post() refuses the row the exception leaves
  // this helper with the row still pending, and the caller has to cancel it.
  void addStep(Table& prices, int tiempo, Money precio) {
    prices.insert();
    prices.fieldByName(QStringLiteral("Tiempo")).setAsInteger(tiempo);
    prices.fieldByName(QStringLiteral("Precio")).setAsMoney(precio);
    prices.post();
  }
  // Opens and closes a connection on each call, so no earlier read is kept. The steps come one to
  // a line, and no rows give an empty string.
  QString storedSteps() {
    RawFile file(pathOf(QStringLiteral("datos/precios.db")));
    return file.rows("SELECT Tiempo FROM precios ORDER BY Tiempo");
  }
};

TEST_F(TableGroupTest, AnotherProgramSeesTheGroupOnlyOnceItIsCommitted) {
  auto prices = openTable(preciosSchema());
  prices->startTransaction();
  EXPECT_TRUE(prices->inTransaction());
  addStep(*prices, 10, 10000);
  addStep(*prices, 20, 20000);
  EXPECT_EQ(storedSteps(), QString());
  EXPECT_EQ(prices->recordCount(), 2);  // the cursor sees its own writes
  prices->commit();
  EXPECT_FALSE(prices->inTransaction());
  EXPECT_EQ(storedSteps(), QStringLiteral("10\n20"));
}

TEST_F(TableGroupTest, ClosingBeforeTheCommitDropsTheGroupAndKeepsWhatCameBefore) {
  auto prices = openTable(preciosSchema());
  // This row is posted outside a group and is stored at once, so the later close must not take it
  // away.
  addStep(*prices, 5, 10000);
  prices->startTransaction();
  addStep(*prices, 10, 10000);
  prices->close();
  EXPECT_EQ(storedSteps(), QStringLiteral("5"));
  prices->open();
  EXPECT_FALSE(prices->inTransaction());
  EXPECT_EQ(prices->recordCount(), 1);
}

// A row inserted in a group shows what the file stored, also where the file itself adds to what
// was written: a default, a text that a numeric column keeps as a number, a trigger, and a trigger
// another program added while the table was open.
TEST_F(TableGroupTest, ARowInsertedInAGroupShowsWhatTheFileStored) {
  Table notes(QStringLiteral("datos/notas.db"));
  notes.addFieldDef({QStringLiteral("id"), FieldType::AutoInc});
  notes.addFieldDef({QStringLiteral("texto"), FieldType::Text, 10});
  notes.addFieldDef({QStringLiteral("fecha"), FieldType::Date});
  notes.createTable();
  {
    // The connection closes at the end of this block, before the table opens and reads the two
    // added columns.
    RawFile file(pathOf(QStringLiteral("datos/notas.db")));
    file.exec("ALTER TABLE notas ADD COLUMN nivel INTEGER DEFAULT 7");
    file.exec("ALTER TABLE notas ADD COLUMN cifra NUMERIC");
  }
  notes.open();
  auto add = [&](const char* texto, const QVariant& nivel, const char* cifra) {
    notes.insert();
    notes.fieldByName(QStringLiteral("texto")).setAsString(QLatin1String(texto));
    notes.fieldByName(QStringLiteral("fecha")).setAsString(QStringLiteral("01/03/2025"));
    // A null argument leaves the field untouched rather than writing an empty value, so that the
    // column's default of 7 can apply.
    if (!nivel.isNull()) notes.fieldByName(QStringLiteral("nivel")).setValue(nivel);
    notes.fieldByName(QStringLiteral("cifra")).setAsString(QLatin1String(cifra));
    notes.post();
  };
  // Reads the current record straight after the post, with no refresh, so a difference from what
  // was typed must have come back from the file.
  auto shown = [&] {
    QStringList texts;
    for (const char* name : {"texto", "fecha", "nivel", "cifra"})
      texts << notes.fieldByName(QLatin1String(name)).value().toString();
    return texts.join(u'|');
  };
  notes.startTransaction();
  // A NUMERIC column turns the text "0012" into the number 12, while "x" in the next row cannot be
  // converted and stays text.
  add("a", 3, "0012");
  EXPECT_EQ(shown(), QStringLiteral("a|2025-03-01|3|12"));
  add("b", {}, "x");
  EXPECT_EQ(shown(), QStringLiteral("b|2025-03-01|7|x"));
  notes.commit();
  {
    // The trigger is added between groups, as an open group that has written would hold the file's
    // write lock.
    RawFile file(pathOf(QStringLiteral("datos/notas.db")));
    file.exec(
        "CREATE TRIGGER mayusculas AFTER INSERT ON notas BEGIN UPDATE notas SET texto = "
        "upper(texto) WHERE id = new.id; END");
  }
  notes.startTransaction();
  add("c", 4, "y");
  EXPECT_EQ(shown(), QStringLiteral("C|2025-03-01|4|y"));
  notes.commit();
  // Closing and opening again covers the other order, a trigger already there when the table
  // opens.
  notes.close();
  notes.open();
  notes.startTransaction();
  add("d", 5, "z");
  EXPECT_EQ(shown(), QStringLiteral("D|2025-03-01|5|z"));
  notes.commit();
}

TEST_F(TableGroupTest, AGroupThatOnlyReadsTakesNoLock) {
  auto prices = openTable(preciosSchema());
  prices->startTransaction();
  prices->locate(QStringLiteral("Tiempo"), 10);
  RawFile gate(pathOf(QStringLiteral("datos/precios.db")));
  // This replaces RawFile's wait of 8000 ms: a lock held by the group would make the insert fail
  // at once instead of waiting.
  gate.exec("PRAGMA busy_timeout = 0");
  gate.exec("INSERT INTO precios (Tiempo, Precio) VALUES (30, 1)");
  prices->commit();
  EXPECT_EQ(storedSteps(), QStringLiteral("30"));
}

TEST_F(TableGroupTest, ARefusedWriteKeepsTheGroupsEarlierWrites) {
  auto prices = openTable(preciosSchema());
  prices->startTransaction();
  addStep(*prices, 10, 10000);
  EXPECT_THROW(addStep(*prices, 10, 20000), EngineError);  // duplicate key
  // Drops the refused row, so that the commit has just the first step to keep.
  prices->cancel();
  prices->commit();
  EXPECT_EQ(storedSteps(), QStringLiteral("10"));
}

// On every engine: a rollback drops the group's writes and the record being inserted, and
// groupHeld tells whether the engine still holds the group after a refused write.
class GroupRollbackTest : public EngineRowTest {
 protected:
  static void addStep(Table& prices, int tiempo) {
    prices.insert();
    prices.fieldByName(QStringLiteral("Tiempo")).setAsInteger(tiempo);
    prices.post();
  }
  static QList<int> steps(Table& prices) {
    QList<int> tiempos;
    for (prices.first(); !prices.eof(); prices.next())
      tiempos << prices.fieldByName(QStringLiteral("Tiempo")).asInteger();
    return tiempos;
  }
};

INSTANTIATE_TEST_SUITE_P(Engines, GroupRollbackTest, testing::ValuesIn(kEngines), engineRowName);

TEST_P(GroupRollbackTest, ARollbackDropsTheGroupAndTheRecordBeingInserted) {
  auto prices = openTable(preciosSchema());
  auto other = openTable(preciosSchema());
  addStep(*prices, 5);
  prices->startTransaction();
  addStep(*prices, 10);
  prices->insert();
  prices->fieldByName(QStringLiteral("Tiempo")).setAsInteger(20);
  EXPECT_TRUE(prices->groupHeld());
  prices->rollback();
  EXPECT_FALSE(prices->inTransaction());
  EXPECT_EQ(prices->state(), TableState::Browse);
  EXPECT_EQ(steps(*prices), QList<int>{5});
  EXPECT_EQ(steps(*other), QList<int>{5});
  EXPECT_THROW(prices->rollback(), EngineError);  // outside a group
}

TEST_P(GroupRollbackTest, GroupHeldSaysWhetherARefusedWriteCostTheGroup) {
  auto prices = openTable(preciosSchema());
  prices->startTransaction();
  addStep(*prices, 10);
  EXPECT_THROW(addStep(*prices, 10), EngineError);  // duplicate key
  prices->cancel();
  // The server ends a transaction at its first failed statement; SQLite keeps it.
  const bool kept = GetParam() == TestEngine::Sqlite;
  EXPECT_EQ(prices->groupHeld(), kept);
  addStep(*prices, 30);  // begins the group anew on the server
  EXPECT_EQ(prices->groupHeld(), kept);
  prices->commit();
  EXPECT_EQ(steps(*prices), kept ? (QList<int>{10, 30}) : QList<int>{30});
}

// Two tables whose transactions are shared: on a server one transaction that the first commit
// ends and a failed write of either drops whole; on the files each table's own.
TEST_P(GroupRollbackTest, TablesThatShareTransactionsCommitAndFailTogetherOnAServer) {
  const bool server = GetParam() == TestEngine::Postgres;
  auto prices = openTable(preciosSchema());
  auto types = tableOf(tabonadosSchema());
  types->shareTransactionsWith(prices.get());
  types->open();
  auto reader = openTable(tabonadosSchema());
  auto addType = [&](const char* desc) {
    types->insert();
    types->fieldByName(QStringLiteral("desc")).setAsString(QLatin1String(desc));
    types->post();
  };
  auto typeCount = [&] {
    reader->refresh();
    return reader->recordCount();
  };

  prices->startTransaction();
  types->startTransaction();
  addStep(*prices, 10);
  addType("Mensual");
  prices->commit();  // on a server, the types' write goes with it
  EXPECT_EQ(typeCount(), server ? 1 : 0);
  types->commit();
  EXPECT_EQ(typeCount(), 1);

  prices->startTransaction();
  types->startTransaction();
  addType("Anual");
  EXPECT_THROW(addStep(*prices, 10), EngineError);  // duplicate key
  prices->cancel();
  EXPECT_EQ(types->groupHeld(), !server);
  types->commit();
  prices->commit();
  EXPECT_EQ(typeCount(), server ? 1 : 2);
  EXPECT_EQ(steps(*prices), QList<int>{10});
}

TEST_F(TableGroupTest, ACommitOutsideAGroupIsRefused) {
  auto prices = openTable(preciosSchema());
  EXPECT_THROW(prices->commit(), EngineError);
}

TEST_F(TableGroupTest, SumIsExactOverTheViewAndCountsEmptyFieldsAsZero) {
  auto prices = openTable(preciosSchema());
  // Amounts that a binary fraction cannot hold: ten-thousandths add up exactly.
  for (int i = 1; i <= 10; ++i) addStep(*prices, i, 1);  // 0.0001 each
  // At this size neighbouring doubles are 16 apart, so a sum in floating point could not hold the
  // ten single units added to it.
  addStep(*prices, 11, 100000000000000000LL);
  // This row has no price, and the sum must take it as zero.
  prices->insert();
  prices->fieldByName(QStringLiteral("Tiempo")).setAsInteger(12);
  prices->post();
  EXPECT_EQ(prices->sum(QStringLiteral("precio")), 100000000000000010LL);
  // The comparison is by number although the value is quoted. As text, "10" and "11" would come
  // before "4" and bring the huge price into the sum; by number, steps 1 to 4 give 4.
  prices->setFilter(QStringLiteral("[Tiempo] <= '4'"));
  prices->setFiltered(true);
  EXPECT_EQ(prices->sum(QStringLiteral("Precio")), 4);
  // No row passes, and the sum of an empty view is 0 rather than an error. A field that does not
  // exist is an error.
  prices->setFilter(QStringLiteral("[Tiempo] > '100'"));
  EXPECT_EQ(prices->sum(QStringLiteral("Precio")), 0);
  EXPECT_THROW(prices->sum(QStringLiteral("Nada")), EngineError);
}

}  // namespace
