// Tickets written onto cards: the desk drives the card writer window unseen, against the card
// writer simulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QFile>
#include <QRadioButton>

#include "cardwriter/simulator_process.h"
#include "desk_fixture.h"
#include "tickets/tickets.h"

namespace {

const QString kPortNotOpen = QStringLiteral("El Puerto no pudo ser ABIERTO");
const QString kNotWritten = QStringLiteral("ERROR DE GRABACION");

class DeskCardTest : public TicketDeskTest {
 protected:
  // ZUL.INI whose COM2 (the writer's port when PuertoEscritor is absent) is `device`.
  void useWriter(const QString& device) {
    writeDeskIni("\r\n[ZUL_w]\r\nDispositivoCOM2=" + device.toLocal8Bit() + "\r\n");
  }
  void issueOnCard(TfTickets& desk) {
    control<QRadioButton>(desk, "RadioGroup1Item0")->click();  // "Usar Tarjetas Magnéticas"
    desk.BitBtn1Click();
  }
};

TEST_F(DeskCardTest, TheWriterGetsTheTicketsCodeAndTheCashierItsNumber) {
  addAccessRecords(6);
  SimulatorProcess sim({}, pathOf("sim.log"));
  ASSERT_TRUE(sim.started());
  useWriter(sim.device());
  TfTickets desk;
  issueOnCard(desk);
  const QString log = sim.stop().join(u'\n');
  const QString code = QString::fromLatin1(QByteArray("200000001500").toHex(' ').toUpper());
  EXPECT_TRUE(log.contains(code)) << log.toStdString();
  EXPECT_EQ(answers().messages(), QStringList{QStringLiteral("Nº de Ticket: 15")});
  EXPECT_EQ(accessRecords().last().idCard, 15);
  EXPECT_TRUE(printed().isEmpty()) << "a card ticket is not printed";
}

TEST_F(DeskCardTest, ACardNotWrittenLeavesNoRecord) {
  const int before = addAccessRecords(2);
  SimulatorProcess refusing({.refuse = "WR1"}, pathOf("sim.log"));
  ASSERT_TRUE(refusing.started());
  const struct {
    const char* what;
    QString device;
    QStringList messages;
  } cases[] = {
      {"no writer on the port",
       pathOf("sin-grabador"),
       {kPortNotOpen + "\n" + pathOf("sin-grabador"), kNotWritten}},
      {"the writer refuses the write", refusing.device(), {kNotWritten}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answers().clear();
    useWriter(c.device);
    TfTickets desk;
    issueOnCard(desk);
    EXPECT_EQ(answers().messages(), c.messages);
    EXPECT_EQ(accessRecords().size(), before);
    EXPECT_EQ(desk.outerHeight(), TfTickets::kCompactHeight);
  }
}

TEST_F(DeskCardTest, AWriterWindowThatCannotOpenItsTableLeavesNoRecordEither) {
  useWriter(pathOf("sin-grabador"));
  TfTickets desk;
  ASSERT_TRUE(QFile::remove(pathOf("datos/cards.db")));
  EXPECT_THROW(issueOnCard(desk), EngineError);
  EXPECT_TRUE(accessRecords().isEmpty());
  EXPECT_FALSE(desk.TbTickets.isActive());
}

}  // namespace
