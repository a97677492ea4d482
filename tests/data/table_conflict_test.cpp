#include <gtest/gtest.h>

#include "engine_rows.h"

// Two desks on the same tables, on every engine: a record changed by the other desk since it was
// read is refused rather than overwritten, and each sees the other's writes at its next step.

namespace {

class TwoDesksTest : public EngineRowTest {
 protected:
  void SetUp() override {
    EngineRowTest::SetUp();
    if (IsSkipped()) return;
    auto creator = openTable(abonadosSchema());
    creator->insert();
    creator->fieldByName("nombre").setAsString("Ana");
    creator->fieldByName("dentro").setAsBoolean(false);
    creator->post();
    m_first = openTable(abonadosSchema());
    m_second = openTable(abonadosSchema());
  }

  std::unique_ptr<Table> m_first;
  std::unique_ptr<Table> m_second;
};

INSTANTIATE_TEST_SUITE_P(Engines, TwoDesksTest, testing::ValuesIn(kEngines), engineRowName);

struct EditCase {
  const char* name;
  const char* firstName;    // what the first desk writes in "nombre"
  const char* secondField;  // the field the second desk writes
  bool refused;
};

TEST_P(TwoDesksTest, TheSecondPostOfAFieldChangedMeanwhileIsRefusedAndStaysInEdit) {
  for (const EditCase& c :
       {EditCase{"same field", "Ana María", "nombre", true},
        EditCase{"another field (the gate side's)", "Ana Belén", "dentro", false}}) {
    SCOPED_TRACE(c.name);
    m_first->edit();
    m_second->edit();
    m_first->fieldByName("nombre").setAsString(QString::fromUtf8(c.firstName));
    m_first->post();
    if (QString::fromLatin1(c.secondField) == u"nombre")
      m_second->fieldByName("nombre").setAsString("Beatriz");
    else
      m_second->fieldByName("dentro").setAsBoolean(true);
    if (c.refused) {
      try {
        m_second->post();
        ADD_FAILURE() << "the second post went through";
      } catch (const EngineError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Otro puesto ha cambiado"))) << e.what();
      }
      EXPECT_EQ(m_second->state(), TableState::Edit);
      EXPECT_EQ(m_second->fieldByName("nombre").asString(), "Beatriz");
      // Read again, the record takes the edit.
      m_second->cancel();
      m_second->edit();
      m_second->fieldByName("nombre").setAsString("Beatriz");
      m_second->post();
    } else {
      m_second->post();
    }
    m_first->refresh();
    EXPECT_EQ(m_first->fieldByName("nombre").asString(),
              c.refused ? QStringLiteral("Beatriz") : QString::fromUtf8(c.firstName));
    EXPECT_EQ(m_first->fieldByName("dentro").asBoolean(), !c.refused);
    m_second->edit();
    m_second->fieldByName("dentro").setAsBoolean(false);
    m_second->post();
    m_first->refresh();
  }
}

// The walk of two cashiers in one subscriber's record: the refused desk cancels, sees the other
// desk's value, and a write built on the value it showed before that commit is refused too.
TEST_P(TwoDesksTest, AfterARefusalAndACancelTheRecordShowsTheStoredValue) {
  auto refused = [](Table& desk) {
    try {
      desk.post();
    } catch (const EngineError& e) {
      return e.message().contains(QStringLiteral("Otro puesto ha cambiado"));
    }
    return false;
  };
  m_first->fieldByName("nombre").setAsString("AAA");
  m_second->fieldByName("nombre").setAsString("BBB");
  m_second->post();
  EXPECT_TRUE(refused(*m_first));
  m_first->cancel();
  EXPECT_EQ(m_first->fieldByName("nombre").asString(), "BBB");

  // The second desk saves again while the first one still shows "BBB" and has not moved: what
  // the first desk types next was typed onto "BBB" and must not overwrite "CCC".
  m_second->fieldByName("nombre").setAsString("CCC");
  m_second->post();
  m_first->fieldByName("nombre").setAsString("BBBx");
  EXPECT_TRUE(refused(*m_first));
  m_first->cancel();
  EXPECT_EQ(m_first->fieldByName("nombre").asString(), "CCC");
  m_first->fieldByName("nombre").setAsString("CCCx");
  m_first->post();
  m_second->refresh();
  EXPECT_EQ(m_second->fieldByName("nombre").asString(), "CCCx");
}

TEST_P(TwoDesksTest, EachSeesTheOthersWritesAtItsNextStep) {
  EXPECT_EQ(m_second->recordCount(), 1);
  m_first->insert();
  m_first->fieldByName("nombre").setAsString("Carmen");
  m_first->post();
  EXPECT_EQ(m_second->recordCount(), 2);
  m_second->last();
  EXPECT_EQ(m_second->fieldByName("nombre").asString(), "Carmen");
  m_second->deleteRecord();
  m_first->first();
  EXPECT_EQ(m_first->recordCount(), 1);
  EXPECT_TRUE(m_first->eof() || m_first->fieldByName("nombre").asString() == "Ana");
}

}  // namespace
