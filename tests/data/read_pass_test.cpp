// A read pass over a subscriber list and its vehicles, on every engine: the tables read as they
// stood when the pass began, another desk's writes seen at the first operation after it, writes
// refused within it, and the vehicles read a run of subscribers at a time giving what a walk
// without the pass gives.
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/read_pass.h"
#include "engine_rows.h"

namespace {

class ReadPassTest : public EngineRowTest {
 protected:
  void SetUp() override {
    EngineRowTest::SetUp();
    if (IsSkipped()) return;
    m_subscribers = openTable(abonadosSchema());
    m_vehicles = vehiclesOf(*m_subscribers);
    m_otherDesk = openTable(vehiculosSchema());
  }

  int addSubscriber(const QString& name) {
    m_subscribers->insert();
    m_subscribers->fieldByName("nombre").setAsString(name);
    m_subscribers->post();
    return m_subscribers->fieldByName("ida").asInteger();
  }

  // A vehicle written by another desk, through a connection of its own.
  void addVehicle(int ida, const QString& plate, const QString& color = "gris") {
    m_otherDesk->insert();
    m_otherDesk->fieldByName("ida").setAsInteger(ida);
    m_otherDesk->fieldByName("matricula").setAsString(plate);
    m_otherDesk->fieldByName("color").setAsString(color);
    m_otherDesk->post();
  }

  // Many vehicles of one subscriber in one statement, as an outside tool would add them.
  void addManyVehicles(int ida, int count) {
    if (m_engine == TestEngine::Sqlite) {
      RawFile(pathOf("datos/vehiculos.db"))
          .exec(QByteArray("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                           "i < " +
                           QByteArray::number(count) +
                           ") INSERT INTO vehiculos (ida, matricula, color) SELECT " +
                           QByteArray::number(ida) + ", 'M' || i, 'gris' FROM n")
                    .constData());
      return;
    }
    ASSERT_EQ(m_server->run(kPgDeskRole, m_schemas.desk,
                            {QStringLiteral("INSERT INTO vehiculos (ida, matricula, color) SELECT "
                                            "%1, 'M' || i, 'gris' FROM generate_series(1, %2) i")
                                 .arg(ida)
                                 .arg(count)}),
              QString());
  }

  // Each subscriber's ida and the plates of their vehicles, from `from` (a position) on, as a
  // report reads them.
  QStringList walk(int from = 0) {
    QStringList seen;
    if (from > 0)
      m_subscribers->moveToRecNo(from);
    else
      m_subscribers->first();
    for (; !m_subscribers->eof(); m_subscribers->next()) {
      QString line = m_subscribers->fieldByName("ida").asString() + u':';
      for (m_vehicles->first(); !m_vehicles->eof(); m_vehicles->next())
        line += u' ' + m_vehicles->fieldByName("matricula").asString();
      seen << line;
    }
    return seen;
  }

  QStringList walkInAPass(int from = 0) {
    const ReadPass pass({m_subscribers.get(), m_vehicles.get()});
    return walk(from);
  }

  std::unique_ptr<Table> m_subscribers;
  std::unique_ptr<Table> m_vehicles;
  std::unique_ptr<Table> m_otherDesk;
};

INSTANTIATE_TEST_SUITE_P(Engines, ReadPassTest, testing::ValuesIn(kEngines), engineRowName);

TEST_P(ReadPassTest, AnotherDesksWriteDuringAPassShowsAtTheFirstOperationAfterIt) {
  const int ana = addSubscriber("Ana");
  addVehicle(ana, "1111AAA");
  const QStringList before{QStringLiteral("%1: 1111AAA").arg(ana)};
  {
    const ReadPass pass({m_subscribers.get(), m_vehicles.get()});
    EXPECT_EQ(walk(), before);
    addVehicle(ana, "2222BBB");
    // The pass reads the tables as they stood as it began.
    EXPECT_EQ(walk(), before);
  }
  EXPECT_EQ(m_vehicles->recordCount(), 2);
  EXPECT_EQ(walk(), QStringList{QStringLiteral("%1: 1111AAA 2222BBB").arg(ana)});
  // And a write after the pass, at the next step.
  addVehicle(ana, "3333CCC");
  EXPECT_EQ(walk(), QStringList{QStringLiteral("%1: 1111AAA 2222BBB 3333CCC").arg(ana)});
}

TEST_P(ReadPassTest, APassLeftByAThrowEndsItsTransactions) {
  const int ana = addSubscriber("Ana");
  try {
    const ReadPass pass({m_subscribers.get(), m_vehicles.get()});
    EXPECT_EQ(m_vehicles->recordCount(), 0);
    throw std::runtime_error("the layout failed");
  } catch (const std::runtime_error&) {
  }
  addVehicle(ana, "1111AAA");
  EXPECT_EQ(m_vehicles->recordCount(), 1);
  EXPECT_EQ(walk(), QStringList{QStringLiteral("%1: 1111AAA").arg(ana)});
}

TEST_P(ReadPassTest, ATableInAPassRefusesWritesAndTakesThemAfterIt) {
  addSubscriber("Ana");
  {
    const ReadPass pass({m_subscribers.get(), m_vehicles.get()});
    m_subscribers->fieldByName("nombre").setAsString("Beatriz");
    EXPECT_THROW(m_subscribers->post(), EngineError);
    EXPECT_EQ(m_subscribers->state(), TableState::Edit);
  }
  m_subscribers->post();
  auto reader = openTable(abonadosSchema());
  EXPECT_EQ(reader->fieldByName("nombre").asString(), "Beatriz");
}

// 70 subscribers, so the vehicles take several reads: from none to three vehicles each, one
// without a vehicle at a run's edge, one with more vehicles than a read may hold, some red.
TEST_P(ReadPassTest, VehiclesReadByRunsAreThoseOfEachSubscriber) {
  QList<int> idas;
  for (int i = 0; i < 70; ++i) idas << addSubscriber(QStringLiteral("S%1").arg(i));
  for (int i = 0; i < 70; ++i)
    for (int v = 0; v < i % 4; ++v)
      addVehicle(idas[i], QStringLiteral("%1-%2").arg(i).arg(v),
                 v == 1 ? QStringLiteral("rojo") : QStringLiteral("gris"));
  addManyVehicles(idas[40], 2100);
  m_vehicles->refresh();

  const QStringList whole = walk();
  ASSERT_EQ(whole.size(), 70);
  EXPECT_EQ(whole[1], QStringLiteral("%1: 1-0").arg(idas[1]));
  EXPECT_EQ(whole[40].count(u' '), 2100);
  EXPECT_EQ(walkInAPass(), whole);
  // From a position, as a page of the preview is laid out.
  EXPECT_EQ(walkInAPass(37), whole.mid(37));

  m_vehicles->setFilter("[color] = 'rojo'");
  m_vehicles->setFiltered(true);
  const QStringList red = walk();
  EXPECT_EQ(red[2], QStringLiteral("%1: 2-1").arg(idas[2]));
  EXPECT_EQ(walkInAPass(), red);
  // A filter changed within a pass reads the new view.
  const ReadPass pass({m_subscribers.get(), m_vehicles.get()});
  EXPECT_EQ(walk(), red);
  m_vehicles->setFilter("[color] = 'gris'");
  EXPECT_EQ(walk()[3], QStringLiteral("%1: 3-0 3-2").arg(idas[3]));
}

}  // namespace
