// The simulator as a desk without the device runs it: a program of its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "cardwriter/cardlink.h"
#include "support/rules_test.h"

namespace {

class CardWriterSimulatorTest : public RulesTest {};

TEST_F(CardWriterSimulatorTest, ServesTheDeviceItPrintsUntilTerminated) {
  QProcess sim;
  // The --link name is a symbolic link to the pseudo-terminal, so a desk can keep one fixed device
  // path while the /dev/pts number changes.
  sim.start(QStringLiteral(ZUL_CARDWRITER_SIM),
            {"--log", pathOf("sim.log"), "--link", pathOf("grabador")});
  // The printed device line doubles as the sign that the simulator is ready; the link is examined
  // only after it.
  ASSERT_TRUE(sim.waitForReadyRead(5000));
  const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
  EXPECT_TRUE(device.startsWith("/dev/pts/")) << device.toStdString();
  EXPECT_EQ(QFileInfo(pathOf("grabador")).symLinkTarget(), device);

  {
    CardWriterLink link(100);
    link.OpenPort(pathOf("grabador"));
    ASSERT_TRUE(link.PortOpen());
    EXPECT_EQ(link.SendCommand(kCmdInit), QByteArray("\x06\x0D"));
  }

  sim.terminate();
  ASSERT_TRUE(sim.waitForFinished(5000));
  // terminate() sends SIGTERM on Unix. A normal exit with code 0 therefore shows that the program
  // handled the signal and returned, instead of being killed by it.
  EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sim.exitCode(), 0);
  EXPECT_FALSE(QFileInfo::exists(pathOf("grabador"))) << "the link goes with the program";
  QFile log(pathOf("sim.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The whole log is compared: 2F 43 4C 30 2F is "/CL0/" in ASCII, and nothing besides this one
  // exchange was logged.
  EXPECT_EQ(log.readAll(), QByteArray("recv 2F 43 4C 30 2F\nsent 06 0D\n"));
}

// A second simulator started on the same link takes it over; the first one, stopped later,
// leaves the link of the second alone.
TEST_F(CardWriterSimulatorTest, StoppingRemovesTheLinkOnlyWhileItIsItsOwn) {
  const QString linkPath = pathOf("grabador");
  QProcess sims[2];
  QString devices[2];
  for (int i = 0; i < 2; ++i) {
    sims[i].start(QStringLiteral(ZUL_CARDWRITER_SIM),
                  {"--log", pathOf(QStringLiteral("sim%1.log").arg(i)), "--link", linkPath});
    // Waiting for the first simulator's output before starting the second fixes the order in which
    // they claim the link.
    ASSERT_TRUE(sims[i].waitForReadyRead(5000));
    devices[i] = QString::fromLocal8Bit(sims[i].readLine()).trimmed();
  }
  ASSERT_NE(devices[0], devices[1]);
  EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), devices[1]);

  sims[0].terminate();
  ASSERT_TRUE(sims[0].waitForFinished(5000));
  EXPECT_EQ(QFileInfo(linkPath).symLinkTarget(), devices[1]);

  sims[1].terminate();
  ASSERT_TRUE(sims[1].waitForFinished(5000));
  // isSymLink looks at the link itself, whereas exists() would also be false for a link left
  // dangling.
  EXPECT_FALSE(QFileInfo(linkPath).isSymLink());
}

TEST_F(CardWriterSimulatorTest, RefusesSwitchesItDoesNotKnow) {
  const struct {
    QStringList arguments;
    int exitCode;
  } cases[] = {
      {{"--help"}, 0},   {{"--bogus"}, 2},          {{"--refuse", "XY0"}, 2},
      {{"--spread"}, 2}, {{"--spread", "soon"}, 2}, {{"--pass-delay", "-5"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(u' ').toStdString());
    QProcess sim;
    sim.start(QStringLiteral(ZUL_CARDWRITER_SIM), c.arguments);
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), c.exitCode);
    // Help is expected on standard output with code 0, complaints on standard error with code 2.
    EXPECT_FALSE(
        (c.exitCode == 0 ? sim.readAllStandardOutput() : sim.readAllStandardError()).isEmpty());
  }
}

}  // namespace
