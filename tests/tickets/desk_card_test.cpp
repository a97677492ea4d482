// Tickets written onto cards: the desk drives the card writer window unseen, against the card
// writer simulator on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>

#include "cardwriter/simulator_process.h"
#include "desk_fixture.h"
#include "tickets/tickets.h"

namespace {

const QString kPortNotOpen = QStringLiteral("El Puerto no pudo ser ABIERTO");
const QString kNotWritten = QStringLiteral("ERROR DE GRABACION");
const QString kWaiting = QStringLiteral("Esperando al grabador…");

class DeskCardTest : public TicketDeskTest {
 protected:
  // ZUL.INI whose COM2 (the writer's port when PuertoEscritor is absent) is `device`.
  void useWriter(const QString& device) {
    // The [ZUL_w] header has to be part of the text: writeDeskIni puts it straight after the
    // [ZUL_c] keys, and a bare key would land in that section.
    writeDeskIni("\r\n[ZUL_w]\r\nDispositivoCOM2=" + device.toLocal8Bit() + "\r\n");
  }
  // Edit1 must be empty, as it is on a new desk, or BitBtn1 would search instead of issuing. The
  // click is needed because a desk opens with paper tickets chosen.
  void issueOnCard(TfTickets& desk) {
    control<QRadioButton>(desk, "RadioGroup1Item0")->click();  // "Usar Tarjetas Magnéticas"
    desk.BitBtn1Click();
  }
};

// Six earlier records make the issued one id 7, whose ticket number is 15. The bytes are looked
// for in the log as spaced hex, so the code becomes 32 30 30 30 30 30 30 30 31 35 30 30.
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

// The writer window stays unseen, so the desk itself says that it waits for the writer and then
// how the write came out, until the cashier types the next number. A writer that does not answer
// holds the write for the link's whole time limit (about forty seconds) and is the last case.
TEST_F(DeskCardTest, TheDeskShowsTheWaitAndTheWritersOutcome) {
  enum class Colour { None, Green, Red };
  const struct {
    const char* what;
    std::optional<cardsim::Options> sim;  // none: no writer on the port
    bool waits;
    QString outcome;
    Colour colour;
    QStringList messages;
  } cases[] = {
      {"written", cardsim::Options{}, true, "Tarjeta grabada", Colour::Green, {"Nº de Ticket: 3"}},
      {"refused",
       cardsim::Options{.refuse = "WR1"},
       true,
       "Tarjeta no grabada: el grabador no aceptó la orden",
       Colour::Red,
       {kNotWritten}},
      {"no writer on the port",
       std::nullopt,
       false,
       kPortNotOpen,
       Colour::Red,
       {kPortNotOpen + "\n" + pathOf("sin-grabador"), kNotWritten}},
      {"a writer that does not answer",
       cardsim::Options{.silent = true},
       true,
       "Error inicializando el GRABADOR",
       Colour::Red,
       {"Error inicializando el GRABADOR", kNotWritten}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answers().clear();
    std::optional<SimulatorProcess> sim;
    if (c.sim) {
      sim.emplace(*c.sim, pathOf("sim.log"));
      ASSERT_TRUE(sim->started());
    }
    useWriter(sim ? sim->device() : pathOf("sin-grabador"));
    TfTickets desk;
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    auto* status = control<QLabel>(desk, "WriterStatusLabel");
    EXPECT_FALSE(status->isVisible()) << "nothing to say before a card is written";

    struct {
      bool ran = false;
      bool visible = false;
      QString text;
      std::optional<Qt::CursorShape> cursor;
    } during;
    QTimer look;  // fires at the first moment the desk follows its events: within the wait
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
      during.ran = true;
      during.visible = status->isVisible();
      during.text = status->text();
      if (const QCursor* cursor = QApplication::overrideCursor()) during.cursor = cursor->shape();
    });
    look.start(0);
    issueOnCard(desk);

    EXPECT_EQ(during.ran, c.waits);
    if (c.waits) {
      EXPECT_TRUE(during.visible);
      EXPECT_EQ(during.text, kWaiting);
      EXPECT_EQ(during.cursor, Qt::WaitCursor);
    }
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), c.outcome);
    const QColor shown = status->palette().color(QPalette::WindowText);
    EXPECT_EQ(shown.green() > shown.red() ? Colour::Green : Colour::Red, c.colour);
    EXPECT_EQ(answers().messages(), c.messages);
    if (sim && c.sim->silent) {
      EXPECT_EQ(sim->stop(), QStringList{recvLine("/CL0/")}) << "one exchange only";
    }

    QTest::keyClicks(control<QLineEdit>(desk, "Edit1"), "3");
    EXPECT_FALSE(status->isVisible()) << "the cashier's next number takes its place";
  }
}

TEST_F(DeskCardTest, AWriterWindowThatCannotOpenItsTableLeavesNoRecordEither) {
  useWriter(pathOf("sin-grabador"));
  TfTickets desk;
  // Removed after the desk is built, so the failure strikes in the middle of the issue; the log
  // must still end empty and closed.
  ASSERT_TRUE(QFile::remove(pathOf("datos/cards.db")));
  EXPECT_THROW(issueOnCard(desk), EngineError);
  EXPECT_TRUE(accessRecords().isEmpty());
  EXPECT_FALSE(desk.TbTickets.isActive());
}

}  // namespace
