// The desk issuing, finding and charging tickets in a loop while the gate-side simulator, another
// process, enters vehicles at 20 a second and lets out those the desk charged. A few seconds by
// default; ZUL_GATE_STRESS_SECONDS sets a longer run by hand.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QProcess>
#include <QSet>
#include <QThread>

#include "desk_fixture.h"
#include "tickets/accesslog.h"
#include "tickets/tickets.h"

namespace {

struct GateLog {
  QHash<int, int> entered;                     // id -> idCard
  QHash<int, std::pair<QDate, QTime>> letOut;  // id -> the exit stored
  int exitsRecordedTwice = 0;
};

GateLog readGateLog(const QByteArray& output) {
  GateLog log;
  for (const QByteArray& line : output.split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() == 3 && parts[0] == "entrada") {
      log.entered.insert(parts[1].toInt(), parts[2].toInt());
    } else if (parts.size() == 4 && parts[0] == "salida") {
      if (log.letOut.contains(parts[1].toInt())) ++log.exitsRecordedTwice;
      log.letOut.insert(parts[1].toInt(),
                        {QDate::fromString(QString::fromLatin1(parts[2]), Qt::ISODate),
                         QTime::fromString(QString::fromLatin1(parts[3]), "HH:mm:ss.zzz")});
    }
  }
  return log;
}

int stressSeconds() {
  const int seconds = qEnvironmentVariableIntValue("ZUL_GATE_STRESS_SECONDS");
  return seconds > 0 ? seconds : 3;
}

class DeskGateTest : public TicketDeskTest {
 protected:
  bool anyWaitingToLeave() {
    Table log(QString::fromLatin1(kAccessLogFile));
    log.setFilter(QStringLiteral("[PuedeSalir]=true"));
    log.setFiltered(true);
    log.open();
    return log.locate("fechaS", QVariant());
  }
  // The newest ticket that has its number (the gate side may be between its two writes).
  int newestTicket() {
    Table log(QString::fromLatin1(kAccessLogFile));
    log.open();
    for (log.last(); !log.bof(); log.prior())
      if (log.fieldByName("idCard").asInteger() > 0) return log.fieldByName("idCard").asInteger();
    return 0;
  }
};

TEST_F(DeskGateTest, NothingIsLostRepeatedOrOverwrittenWhileTheGateSideWrites) {
  addTariffStep(60, 1.00);
  QProcess gate;
  // A file, not a pipe: a pipe nobody reads while the desk works would fill and stop the gate.
  gate.setStandardOutputFile(pathOf("gate.log"));
  gate.start(QStringLiteral(ZUL_GATE_SIM),
             {"--dir", workDir(), "--rate", "20", "--check-ms", "50"});
  ASSERT_TRUE(gate.waitForStarted());

  TfTickets desk;
  int issued = 0;
  int charges = 0;
  QSet<int> charged;
  QList<int> chargedInOrder;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < stressSeconds() * 1000) {
    control<QLineEdit>(desk, "Edit1")->clear();
    desk.BitBtn1Click();
    ++issued;
    const int number = newestTicket();
    control<QLineEdit>(desk, "Edit1")->setText(QString::number(number));
    desk.BitBtn1Click();
    desk.BitBtn2Click();
    ++charges;
    charged.insert(number);
    chargedInOrder.append(number);
    // Now and then a ticket charged long ago, which the gate side has let out, is charged again.
    if (issued % 5 == 0) {
      control<QLineEdit>(desk, "Edit1")
          ->setText(QString::number(chargedInOrder[chargedInOrder.size() / 2]));
      desk.BitBtn2Click();
      ++charges;
    }
  }
  // With the desk idle, the gate side lets out the vehicles still waiting within seconds.
  QElapsedTimer wait;
  wait.start();
  while (anyWaitingToLeave() && wait.elapsed() < 5000 + stressSeconds() * 1000) QThread::msleep(50);
  gate.terminate();
  ASSERT_TRUE(gate.waitForFinished(10000));
  EXPECT_EQ(gate.exitCode(), 0) << gate.readAllStandardError().toStdString();
  QFile output(pathOf("gate.log"));
  ASSERT_TRUE(output.open(QIODevice::ReadOnly));
  const GateLog log = readGateLog(output.readAll());

  std::printf("%d s: desk %d tickets, %d charges; gate %lld entries, %lld exits\n", stressSeconds(),
              issued, charges, qlonglong(log.entered.size()), qlonglong(log.letOut.size()));
  EXPECT_EQ(answers().texts(), QStringList());
  const QList<StoredAccess> records = accessRecords();
  EXPECT_EQ(records.size(), issued + log.entered.size()) << "no record lost or added twice";
  EXPECT_GE(log.entered.size() + log.letOut.size(), stressSeconds() * 20)
      << "the gate side kept up 20 movements a second";
  EXPECT_EQ(log.exitsRecordedTwice, 0);
  QSet<int> numbers;
  Table stored(QString::fromLatin1(kAccessLogFile));
  stored.open();
  for (const StoredAccess& record : records) {
    SCOPED_TRACE(record.id);
    EXPECT_EQ(record.idCard, ticketNumber(record.id));
    numbers.insert(record.idCard);
    if (log.entered.contains(record.id)) {
      EXPECT_EQ(log.entered[record.id], record.idCard);
    }
    EXPECT_EQ(record.puedeSalir, charged.contains(record.idCard));
    EXPECT_EQ(log.letOut.contains(record.id), record.puedeSalir) << "every charged vehicle left";
    if (!log.letOut.contains(record.id)) continue;
    ASSERT_TRUE(stored.locate("id", record.id));
    EXPECT_EQ(stored.fieldByName("fechaS").value().toDate(), log.letOut[record.id].first);
    EXPECT_EQ(stored.fieldByName("horaS").value().toTime(), log.letOut[record.id].second)
        << "the exit the gate side recorded stays";
  }
  EXPECT_EQ(numbers.size(), records.size());
  EXPECT_EQ(sales().size(), charges);
}

}  // namespace
