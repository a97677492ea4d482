// Writes grouped into one transaction, and exact sums over a view.
#include "data/table_fixture.h"

namespace {

class TableGroupTest : public TableTest {
 protected:
  void addStep(Table& prices, int tiempo, Money precio) {
    prices.insert();
    prices.fieldByName(QStringLiteral("Tiempo")).setAsInteger(tiempo);
    prices.fieldByName(QStringLiteral("Precio")).setAsMoney(precio);
    prices.post();
  }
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
  addStep(*prices, 5, 10000);
  prices->startTransaction();
  addStep(*prices, 10, 10000);
  prices->close();
  EXPECT_EQ(storedSteps(), QStringLiteral("5"));
  prices->open();
  EXPECT_FALSE(prices->inTransaction());
  EXPECT_EQ(prices->recordCount(), 1);
}

TEST_F(TableGroupTest, AGroupThatOnlyReadsTakesNoLock) {
  auto prices = openTable(preciosSchema());
  prices->startTransaction();
  prices->locate(QStringLiteral("Tiempo"), 10);
  RawFile gate(pathOf(QStringLiteral("datos/precios.db")));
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
  prices->cancel();
  prices->commit();
  EXPECT_EQ(storedSteps(), QStringLiteral("10"));
}

TEST_F(TableGroupTest, ACommitOutsideAGroupIsRefused) {
  auto prices = openTable(preciosSchema());
  EXPECT_THROW(prices->commit(), EngineError);
}

TEST_F(TableGroupTest, SumIsExactOverTheViewAndCountsEmptyFieldsAsZero) {
  auto prices = openTable(preciosSchema());
  // Amounts that a binary fraction cannot hold: ten-thousandths add up exactly.
  for (int i = 1; i <= 10; ++i) addStep(*prices, i, 1);  // 0.0001 each
  addStep(*prices, 11, 100000000000000000LL);
  prices->insert();
  prices->fieldByName(QStringLiteral("Tiempo")).setAsInteger(12);
  prices->post();
  EXPECT_EQ(prices->sum(QStringLiteral("precio")), 100000000000000010LL);
  prices->setFilter(QStringLiteral("[Tiempo] <= '4'"));
  prices->setFiltered(true);
  EXPECT_EQ(prices->sum(QStringLiteral("Precio")), 4);
  prices->setFilter(QStringLiteral("[Tiempo] > '100'"));
  EXPECT_EQ(prices->sum(QStringLiteral("Precio")), 0);
  EXPECT_THROW(prices->sum(QStringLiteral("Nada")), EngineError);
}

}  // namespace
