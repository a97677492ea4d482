#include <gtest/gtest.h>

#include <QProcess>

#include "data/read_pass.h"
#include "table_fixture.h"

// The access log written by a second program while the desk holds a cursor on it.

namespace {

class ConcurrencyTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    Table creator("datos/accesos.db");
    for (const FieldDef& field :
         {FieldDef{"id", FieldType::AutoInc}, FieldDef{"idCard", FieldType::Integer},
          FieldDef{"fechaE", FieldType::Date}, FieldDef{"horaE", FieldType::Time},
          FieldDef{"fechaS", FieldType::Date}, FieldDef{"horaS", FieldType::Time},
          FieldDef{"PuedeSalir", FieldType::Boolean}})
      creator.addFieldDef(field);
    creator.createTable();
    m_log = std::make_unique<Table>("datos/accesos.db");
    m_log->setEngineContext("AccesosZUL");
    m_log->open();
    for (int card = 1; card <= 5; ++card) {
      m_log->insert();
      m_log->fieldByName("idCard").setAsInteger(card);
      m_log->post();
    }
  }

  // Runs the gate side to its end.
  void gate(const QStringList& command) {
    QProcess process;
    process.start(QStringLiteral(ZUL_GATE_WRITER),
                  QStringList{pathOf("datos/accesos.db")} + command);
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  }

  int card() { return m_log->fieldByName("idCard").asInteger(); }

  std::unique_ptr<Table> m_log;
};

TEST_F(ConcurrencyTest, AWriteWaitsWhileTheGateSideHoldsTheFile) {
  QProcess holder;
  holder.start(QStringLiteral(ZUL_GATE_WRITER),
               {pathOf("datos/accesos.db"), QStringLiteral("hold"), QStringLiteral("1500")});
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), "ready");
  m_log->insert();
  m_log->fieldByName("idCard").setAsInteger(77);
  EXPECT_NO_THROW(m_log->post());
  EXPECT_EQ(card(), 77);
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_EQ(holder.exitCode(), 0);
  m_log->refresh();
  EXPECT_EQ(m_log->recordCount(), 7);
}

TEST_F(ConcurrencyTest, RowsAddedByTheGateSideAreFoundByTheOpenCursor) {
  m_log->first();
  EXPECT_EQ(m_log->recordCount(), 5);
  gate({"insert", "50"});
  EXPECT_EQ(m_log->recordCount(), 55);
  int visited = 1;
  while (m_log->next(), !m_log->eof()) ++visited;
  EXPECT_EQ(visited, 55);
  EXPECT_TRUE(m_log->locate("idCard", 1049));
  const int columnOfCard = int(m_log->fieldNames().indexOf("idCard"));
  EXPECT_EQ(m_log->rowsAt(54, 5).value(0).value(columnOfCard).toInt(), 1049);
}

TEST_F(ConcurrencyTest, ARowRemovedUnderTheCursorNeverBreaksIt) {
  m_log->first();
  m_log->next();
  const int id = m_log->fieldByName("id").asInteger();
  gate({"delete", QString::number(id)});
  EXPECT_EQ(card(), 2);  // the record read stays readable
  EXPECT_THROW(m_log->edit(), EngineError);
  EXPECT_EQ(m_log->state(), TableState::Browse);
  m_log->next();
  EXPECT_EQ(card(), 3);
  m_log->prior();
  EXPECT_EQ(card(), 1);

  m_log->next();
  m_log->edit();
  m_log->fieldByName("PuedeSalir").setAsBoolean(true);
  gate({"delete", QString::number(m_log->fieldByName("id").asInteger())});
  EXPECT_THROW(m_log->post(), EngineError);
  EXPECT_EQ(m_log->state(), TableState::Edit);
  m_log->cancel();
  m_log->refresh();
  EXPECT_EQ(card(), 4);
  EXPECT_EQ(m_log->recordCount(), 3);
}

// The desk writes only what it changed: the exit the gate side recorded meanwhile stays.
TEST_F(ConcurrencyTest, APostKeepsWhatTheGateSideWroteToOtherFields) {
  ASSERT_TRUE(m_log->locate("idCard", 3));
  const int id = m_log->fieldByName("id").asInteger();
  m_log->edit();
  gate({"exit", QString::number(id)});
  m_log->fieldByName("PuedeSalir").setAsBoolean(true);
  m_log->post();
  EXPECT_TRUE(m_log->fieldByName("PuedeSalir").asBoolean());
  EXPECT_EQ(m_log->fieldByName("horaS").asString(), "18:05:00");
  EXPECT_EQ(RawFile(pathOf("datos/accesos.db"))
                .rows(QByteArray("SELECT fechaS, PuedeSalir FROM accesos WHERE id = " +
                                 QByteArray::number(id))
                          .constData()),
            "2025-03-14|1");
}

// A group that has not written holds no transaction: what the gate side commits meanwhile shows
// at the next operation.
TEST_F(ConcurrencyTest, AGroupThatOnlyReadsSeesTheGateSidesRows) {
  m_log->startTransaction();
  m_log->first();
  EXPECT_EQ(m_log->recordCount(), 5);
  gate({"insert", "3"});
  EXPECT_EQ(m_log->recordCount(), 8);
  m_log->commit();
}

// The group's transaction sees the file as it is when the group's first write begins it, even
// when that write is refused: a row the gate side removed before it is gone from the view.
TEST_F(ConcurrencyTest, AGroupBegunByARefusedWriteSeesWhatTheGateSideDidBefore) {
  m_log->first();
  EXPECT_EQ(m_log->recordCount(), 5);
  ASSERT_TRUE(m_log->locate("idCard", 3));
  m_log->startTransaction();
  m_log->edit();
  m_log->fieldByName("PuedeSalir").setAsBoolean(true);
  gate({"delete", QString::number(m_log->fieldByName("id").asInteger())});
  EXPECT_THROW(m_log->post(), EngineError);
  m_log->cancel();
  EXPECT_EQ(m_log->recordCount(), 4);
  m_log->first();
  int visited = 1;
  while (m_log->next(), !m_log->eof()) ++visited;
  EXPECT_EQ(visited, 4);
  m_log->commit();
}

// Once the group is committed, the gate side's writes show again at the next operation.
TEST_F(ConcurrencyTest, AfterACommittedGroupTheGateSidesRowsShow) {
  m_log->startTransaction();
  m_log->first();
  m_log->edit();
  m_log->fieldByName("PuedeSalir").setAsBoolean(true);
  m_log->post();
  EXPECT_EQ(m_log->recordCount(), 5);
  m_log->commit();
  gate({"insert", "2"});
  EXPECT_EQ(m_log->recordCount(), 7);
  m_log->last();
  EXPECT_EQ(card(), 1001);
}

// A search of a view read whole looks at the file as it is now: a row the gate side removed is
// not found, and one it added is.
TEST_F(ConcurrencyTest, ASearchOfAViewReadWholeSeesTheGateSidesChanges) {
  m_log->first();
  EXPECT_TRUE(m_log->locate("idCard", 5));  // past the rows a walk's start reads
  m_log->setFilter("[idCard] <= '3'");
  m_log->setFiltered(true);
  ASSERT_TRUE(m_log->locate("idCard", 2));
  m_log->first();
  gate({"delete", QString::number(2)});
  EXPECT_FALSE(m_log->locate("idCard", 2));
  EXPECT_TRUE(m_log->locate("idCard", 3));
  m_log->setFilter("[idCard] >= '4'");
  EXPECT_FALSE(m_log->locate("idCard", 1000));
  gate({"insert", "1"});
  EXPECT_TRUE(m_log->locate("idCard", 1000));
  EXPECT_EQ(card(), 1000);
}

// A view found empty is searched as empty only until the gate side writes: its new row shows.
TEST_F(ConcurrencyTest, ASearchOfAnEmptyViewSeesTheGateSidesNewRow) {
  m_log->setFilter("[idCard] >= '1000'");
  m_log->setFiltered(true);
  ASSERT_TRUE(m_log->isEmpty());
  EXPECT_FALSE(m_log->locate("idCard", 1000));
  EXPECT_FALSE(m_log->locate("idCard", QVariant()));
  gate({"insert", "1"});
  EXPECT_TRUE(m_log->locate("idCard", 1000));
  EXPECT_EQ(card(), 1000);
}

// A read pass takes no lock that keeps the gate side waiting: its rows go in while the desk reads,
// which sees them at its first operation after the pass, and the gate can write again after.
TEST_F(ConcurrencyTest, TheGateSideWritesDuringAReadPassWhichSeesItsRowsAfterwards) {
  m_log->first();
  {
    const ReadPass pass({m_log.get()});
    EXPECT_EQ(m_log->recordCount(), 5);
    gate({"insert", "3"});
    EXPECT_EQ(m_log->recordCount(), 5);
  }
  EXPECT_EQ(m_log->recordCount(), 8);
  m_log->last();
  EXPECT_EQ(card(), 1002);
  gate({"insert", "1"});
  EXPECT_EQ(m_log->recordCount(), 9);
}

}  // namespace
