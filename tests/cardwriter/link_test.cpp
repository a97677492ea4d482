// The card writer link over real pseudo-terminals: on the far end either the test itself (for
// replies no writer gives on its own) or the simulator in a child process.
#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "cardwriter/cardlink.h"
#include "simulator_process.h"
#include "support/rules_test.h"

namespace {

// The limit applies to one read, not to a reply: a reply is given up after twenty empty reads,
// about 2 s with this value.
constexpr int kShortReadMs = 100;
constexpr int kTimedReadMs = 150;  // the cases that count empty reads by the clock

const QByteArray kAckCr("\x06\r", 2);
const QByteArray kNakCr("\x15\r", 2);
const QByteArray kEotCr("\x04\r", 2);
// It begins with STX like a card frame but has no ETX, so its first CR ends it even when card data
// is expected.
const QByteArray kErrorReport("\x02/ER01\r");
const char* const kReadSound = "snd/inserta_card_leer.wav";
const char* const kWriteSound = "snd/inserta_card_grabar.wav";

std::string joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// Keeps zero bytes, at which a QByteArray made from a plain string literal would stop.
QByteArray bytes(std::initializer_list<char> list) { return QByteArray(list.begin(), list.size()); }

class CardLinkTest : public RulesTest {
 protected:
  // A link with a short read limit that records its prompts, open on the device.
  std::unique_ptr<CardWriterLink> openLink(const QString& device, int readMs = kShortReadMs) {
    auto link = std::make_unique<CardWriterLink>(readMs, recordPrompt());
    link->OpenPort(device);
    return link;
  }
  CardWriterLink::PromptCard recordPrompt() {
    return [this](const QString& soundFile) { m_prompts.append(soundFile); };
  }
  // The sounds the links asked to play, in order.
  const QStringList& prompts() const { return m_prompts; }

 private:
  QStringList m_prompts;
};

TEST_F(CardLinkTest, OpeningFollowsWhatTheDeviceAllows) {
  writeFile("plain-file", "");
  // OpenPort() and PortOpen() answer different questions. A plain file can be opened but takes no
  // terminal settings, so the first says false and the second true.
  const struct {
    const char* what;
    QString device;
    bool opened;
    bool portOpen;
  } cases[] = {
      {"no device named", "", false, false},
      {"a device that does not exist", pathOf("ttyMissing"), false, false},
      {"a folder", pathOf("datos"), false, false},
      {"a file: opens, refuses the line settings", pathOf("plain-file"), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CardWriterLink link;
    EXPECT_EQ(link.OpenPort(c.device), c.opened);
    EXPECT_EQ(link.PortOpen(), c.portOpen);
  }
}

TEST_F(CardLinkTest, PseudoTerminalGetsRawModeAndRefusedSettingsLeaveThePortOpen) {
  RawLine line;
  ASSERT_TRUE(line.open());
  CardWriterLink link(kShortReadMs);
  const bool configured = link.OpenPort(line.device());

  termios got{};
  // On Linux, asking the master end gives the settings that the link made on the other end of the
  // pair.
  ASSERT_EQ(tcgetattr(line.master(), &got), 0);
  // Linux pseudo-terminals keep 8 bits without parity: then the open reports the refusal, but
  // the port stays open.
  const bool sevenEven =
      (got.c_cflag & CSIZE) == CS7 && (got.c_cflag & PARENB) && !(got.c_cflag & PARODD);
  // The return value has to agree with what the terminal really kept, whichever way the platform
  // behaves.
  EXPECT_EQ(configured, sevenEven);
  EXPECT_TRUE(link.PortOpen());

  // In canonical mode a read would wait for a line end, and with echo on the writer would get its
  // own replies back.
  EXPECT_EQ(got.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
  // ICRNL would turn the CR that ends a reply into LF, and with IXON the bytes XON and XOFF would
  // be swallowed as flow control.
  EXPECT_EQ(got.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | PARMRK), 0u);
  EXPECT_EQ(got.c_oflag & OPOST, 0u);
  EXPECT_EQ(got.c_cflag & (CRTSCTS | CSTOPB), 0u);
  // CREAD turns the receiver on, and CLOCAL ignores the modem lines, so a writer that does not
  // raise carrier can still be used.
  EXPECT_EQ(got.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
  EXPECT_EQ(cfgetospeed(&got), speed_t(B9600));
  // With VMIN at 0 and VTIME above 0, a read returns as soon as a byte is there, or with nothing
  // when the time is up. That second result is what counts as an empty read.
  EXPECT_EQ(got.c_cc[VMIN], 0);
  EXPECT_EQ(got.c_cc[VTIME], 1);  // tenths of a second

  // Bytes go through untranslated: a CR stays a CR, an LF stays an LF.
  line.write("\n\r");
  EXPECT_EQ(link.ReadReply(), QByteArray("\n\r"));
}

TEST_F(CardLinkTest, TheRealReadLimitWaitsTwoSecondsPerByteAndKeepsGoing) {
  RawLine line;
  ASSERT_TRUE(line.open());
  CardWriterLink link;  // the device's own limit, not a test's
  link.OpenPort(line.device());
  termios got{};
  ASSERT_EQ(tcgetattr(line.master(), &got), 0);
  // 20 tenths are 2 s per read, so twenty empty reads make a silent writer cost about 40 s.
  EXPECT_EQ(got.c_cc[VTIME], 20);

  // A reply whose second byte comes after a silence longer than one read limit is still one
  // reply: the silence costs one or two empty reads of the twenty.
  std::thread writer([&] {
    line.write("A");
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    line.write("\r");
  });
  EXPECT_EQ(link.ReadReply(), QByteArray("A\r"));
  writer.join();
}

TEST_F(CardLinkTest, ThePortIsNotShared) {
  RawLine line;
  ASSERT_TRUE(line.open());
  auto first = openLink(line.device());
  ASSERT_TRUE(first->PortOpen());
  // Opening the port anew would drop what the line holds: an open port is kept as it is.
  line.write("A\r");
  // The second call returns true without setting up the line again, even where the first open
  // reported refused settings.
  EXPECT_TRUE(first->OpenPort(line.device())) << "an open port opens again at once";
  EXPECT_EQ(first->ReadReply(), "A\r");

  // openLink() still gives back a link object when the device is taken, but one whose port is
  // closed; the same object opens it later, once the first has let go.
  auto second = openLink(line.device());
  EXPECT_FALSE(second->PortOpen());

  first->ClosePort();
  EXPECT_FALSE(first->PortOpen());
  second->OpenPort(line.device());
  EXPECT_TRUE(second->PortOpen());
}

TEST_F(CardLinkTest, NothingIsSentOnAPortThatIsNotOpen) {
  RawLine line;
  ASSERT_TRUE(line.open());
  auto closed = openLink(line.device());
  closed->ClosePort();
  CardWriterLink neverOpened(CardWriterLink::kDefaultReadTimeoutMs, recordPrompt());

  const struct {
    const char* what;
    std::function<QByteArray(CardWriterLink&)> run;
    QByteArray result;
  } cases[] = {
      {"ReadReply", [](CardWriterLink& l) { return l.ReadReply(); }, kErrNotOpen},
      {"SendCommand", [](CardWriterLink& l) { return l.SendCommand(kCmdInit); }, kErrNotOpen},
      {"SendBytes", [](CardWriterLink& l) { return l.SendBytes("\x06", true); }, kErrNotOpen},
      {"ReadCard", [](CardWriterLink& l) { return l.ReadCard(); }, kErrNotAccepted},
      {"WriteCard", [](CardWriterLink& l) { return l.WriteCard("200000108800"); }, kErrNotAccepted},
  };
  for (CardWriterLink* link : {closed.get(), &neverOpened}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(c.run(*link), c.result);
    }
  }
  EXPECT_EQ(line.received(), QByteArray());
  EXPECT_EQ(prompts(), QStringList());
}

TEST_F(CardLinkTest, BytesGoOutBareUpToTheirEnd) {
  // A string ends at its first zero, and the flag decides whether that zero is sent too: A B 0 C
  // goes out as two bytes or as three, and the C in neither case. A card frame whose block check
  // is zero needs the flag, or its last byte would be lost.
  const struct {
    const char* what;
    QByteArray given;
    bool withTerminator;
    QByteArray onTheWire;
  } cases[] = {
      {"/CL0/", kCmdInit, false, "/CL0/"},
      {"/RD1/", kCmdRead, false, "/RD1/"},
      {"/WR1/", kCmdWrite, false, "/WR1/"},
      {"stops at a zero byte", bytes({'A', 'B', 0, 'C'}), false, "AB"},
      {"the terminating zero", bytes({'A', 'B', 0, 'C'}), true, bytes({'A', 'B', 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawLine line;
    ASSERT_TRUE(line.open());
    auto link = openLink(line.device());
    // Bytes that came before the send are not its reply: they are dropped.
    line.write("\x15\r");
    QByteArray onTheWire;
    // The far end needs a thread of its own because SendBytes() blocks until the reply comes.
    // onTheWire is read after the join, so the two threads do not touch it at once.
    std::thread writer([&] {
      onTheWire = line.received();
      line.write(kAckCr);
    });
    EXPECT_EQ(link->SendBytes(c.given, c.withTerminator), kAckCr);
    writer.join();
    EXPECT_EQ(onTheWire, c.onTheWire);
  }
}

TEST_F(CardLinkTest, RepliesAreCutAsTheWriterSendsThem) {
  // These four block checks have the same value as a byte with a meaning of its own in a reply:
  // CR, ETX, ACK and zero. A reader that looked at the value alone would cut or shorten the frame.
  const QByteArray bccCr = cardFrame("200000004800", 0x0D) + '\r';
  const QByteArray bccEtx = cardFrame("200000006400", 0x03) + '\r';
  const QByteArray bccAck = cardFrame("200000000700", 0x06) + '\r';
  const QByteArray bccZero = cardFrame("200000000100", 0) + '\r';
  // Longer than the 75 bytes a reply may have: the first read takes 75 and leaves five x and the
  // CR for the next one.
  const QByteArray x80(80, 'x');
  const ReplyFrame plain = ReplyFrame::Plain, card = ReplyFrame::CardData;
  // ACKs are reduced to one at the start of a reply and kept elsewhere. A frame is STX, 12 digits,
  // ETX and the check byte, 15 bytes, and a CR follows. When the check byte is itself CR, a plain
  // read ends there and leaves the real CR on the line, while a card-data read takes the byte
  // after ETX as the check and goes on to the next CR.
  const struct {
    const char* what;
    ReplyFrame frame;
    QByteArray sent;
    QByteArray reply;
    QByteArray next;  // the reply read after it, when the line still holds one
  } cases[] = {
      {"a run of ACKs keeps one", plain, "\x06\x06\x06\r", kAckCr, {}},
      {"an ACK run, then data", plain, "\x06\x06\x06@A\r", "\x06@A\r", {}},
      {"ACKs after data stay", plain, "A\x06\x06\r", "A\x06\x06\r", {}},
      {"a lone CR", plain, "\r", "\r", {}},
      {"the CR ends the reply", plain, "A\rB\r", "A\r", "B\r"},
      {"75 bytes with no CR", plain, x80 + '\r', x80.left(75), "xxxxx\r"},
      {"a plain read of a frame stops at a BCC that is CR", plain, bccCr, bccCr.chopped(1), "\r"},
      {"card data: BCC CR", card, bccCr, bccCr, {}},
      {"card data: BCC ETX", card, bccEtx, bccEtx, {}},
      {"card data: BCC ACK", card, bccAck, bccAck, {}},
      {"card data: BCC zero", card, bccZero, bccZero, {}},
      {"card data: the writer's error report", card, kErrorReport, kErrorReport, {}},
      {"card data: the check byte missing",
       card,
       cardFrame("200000006400", 0x03).chopped(1) + '\r',
       cardFrame("200000006400", 0x03).chopped(1) + '\r',
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawLine line;
    ASSERT_TRUE(line.open());
    auto link = openLink(line.device());
    line.write(c.sent);
    EXPECT_EQ(link->ReadReply(c.frame), c.reply);
    // An empty value means that nothing more is expected; reading anyway would cost the whole time
    // limit.
    if (!c.next.isEmpty()) {
      EXPECT_EQ(link->ReadReply(), c.next);
    }
  }
}

// The reply reader fed a script of reads: '.' a read that brought nothing, any other character
// the byte read. Gives the reply and how many reads it took.
std::pair<QByteArray, int> readScript(ReplyFrame frame, const QByteArray& script) {
  ReplyReader reader(frame);
  int reads = 0;
  for (char event : script) {
    ++reads;
    // miss() and take() both return true when the reply is complete, and result() is read only
    // then. A dot always stands for an empty read, so a script cannot feed one as a byte.
    if (event == '.' ? reader.miss() : reader.take(event)) return {reader.result(), reads};
  }
  // No case expects this text, so a script that runs out before the reader has finished fails its
  // test.
  return {"(still reading)", reads};
}

TEST(ReplyReaderTest, EmptyReadsAreCountedOverTheWholeReply) {
  const QByteArray nineteen(19, '.');
  const QByteArray ten(10, '.');
  // The 20th empty read does not end the reply but starts the draining, which stops at the next
  // empty read: 19 + 1 + 6 bytes + 1 = 27 reads. In card data a CR right after ETX may be the
  // check byte, so the reader waits for one more read: a second CR completes the frame, and an
  // empty read ends it as it is. The literals are split because a hex escape would take the digits
  // after it as its own.
  const struct {
    const char* what;
    ReplyFrame frame;
    QByteArray script;
    QByteArray reply;
    int reads;
  } cases[] = {
      {"19 empty reads, then the reply", ReplyFrame::Plain, nineteen + "\x06\r", kAckCr, 21},
      {"the 20th empty read gives up, once the line is quiet", ReplyFrame::Plain, nineteen + "..",
       kErrTimeOut, 21},
      {"empty reads between bytes count", ReplyFrame::Plain, ten + "A" + nineteen.left(9) + "\r",
       "A\r", 21},
      {"the 20th of them drops what came", ReplyFrame::Plain, ten + "A" + ten + ".", kErrTimeOut,
       22},
      {"bytes after the 20th are drained until a read brings nothing", ReplyFrame::Plain,
       nineteen + ".\x06\r\x02" + "123" + "..", kErrTimeOut, 27},
      {"a card-data frame whose check byte is a CR goes on", ReplyFrame::CardData,
       "\x02"
       "12\x03\r"
       "\r",
       "\x02"
       "12\x03\r\r",
       6},
      {"the check byte missing: the CR after the ETX ends it when the line is quiet",
       ReplyFrame::CardData,
       "\x02"
       "12\x03\r"
       ".",
       "\x02"
       "12\x03\r",
       6},
      {"a plain reply ends at its first CR", ReplyFrame::Plain,
       "\x02"
       "12\x03\r"
       "\r",
       "\x02"
       "12\x03\r",
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [reply, reads] = readScript(c.frame, c.script);
    // The reply is shown in hex because its control bytes would be invisible in the failure text.
    EXPECT_EQ(reply, c.reply) << reply.toHex(' ').data();
    EXPECT_EQ(reads, c.reads);
  }
}

// The one case against the clock: the link counts a read limit with nothing as an empty read,
// also after bytes, and drops a byte that comes just after the 20th.
TEST_F(CardLinkTest, EmptyReadsAreCountedAgainstTheReadLimit) {
  RawLine line;
  ASSERT_TRUE(line.open());
  auto link = openLink(line.device(), kTimedReadMs);
  const auto start = std::chrono::steady_clock::now();
  // Times are counted in read limits from the start. The A comes at 10.5, after ten empty reads,
  // and restarts the wait; ten more make twenty at 20.5. The CR at 21.0 then falls into the
  // draining read, which would last until 21.5.
  const auto at = [&](double limits) {
    return start + std::chrono::microseconds(static_cast<long>(limits * kTimedReadMs * 1000));
  };
  // The thread sleeps until fixed points in time, so a delay at the first write does not push back
  // the second.
  std::thread writer([&] {
    std::this_thread::sleep_until(at(10.5));
    line.write("A");
    std::this_thread::sleep_until(at(21.0));
    line.write("\r");
  });
  EXPECT_EQ(link->ReadReply(), kErrTimeOut);
  writer.join();
  // If the late CR had stayed on the line, this read would return it alone and leave the B behind.
  line.write("B\r");
  EXPECT_EQ(link->ReadReply(), "B\r") << "the late CR was drained";
}

TEST(CardBlockCheck, XorsUpToAndIncludingTheFirstEtx) {
  // Twelve digits carry 0x30 an even number of times, so it cancels out and the low halves remain:
  // for 200000004800, 2 ^ 4 ^ 8 = 0x0E, and with the ETX, 0x0D. Bytes after the ETX do not count,
  // as the 99 shows. Without an ETX the whole input is combined, and empty input gives 0.
  const struct {
    QByteArray bytes;
    char bcc;
  } cases[] = {
      {"200000000100\x03", 0x00},
      {"200000006400\x03", 0x03},
      {"200000004800\x03", 0x0D},
      {"200000000700\x03", 0x06},
      {"12\x03"
       "99",
       0x31 ^ 0x32 ^ 0x03},
      {"12", 0x31 ^ 0x32},
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ComputeBcc(c.bytes), c.bcc) << c.bytes.toHex().data();
}

TEST(CardLinkErrors, AreMarkedByEAndAColonAtFive) {
  // The test is an E at the start and a colon at index 5, which fits both ERROR: and Error:
  // spellings.
  for (const char* text : {kErrNotOpen, kErrTimeOut, kErrNotAccepted, kErrNoDataReply})
    EXPECT_TRUE(IsLinkError(text)) << text;
  // The form WriteCard() returns when the writer's last reply is not the expected one: the prefix,
  // the reply as it came, and an LF.
  EXPECT_TRUE(IsLinkError("Error: \x04\r\n"));
  // Near misses: a reply too short to have a sixth character, and ERRORS: with its colon one place
  // too late. The writer's own error report is a reply like any other here, since it starts with
  // STX.
  for (const QByteArray& reply :
       {kAckCr, kEotCr, kErrorReport, QByteArray("E"), QByteArray("ERROR"), QByteArray("ERRORS:")})
    EXPECT_FALSE(IsLinkError(reply)) << reply.toHex().data();
}

// The two card exchanges against the simulator.
class CardExchangeTest : public CardLinkTest {
 protected:
  // Runs one exchange against a fresh simulator; checks its result, the simulator's log and
  // the sounds asked for.
  void check(const cardsim::Options& sim, const std::function<QByteArray(CardWriterLink&)>& run,
             const QByteArray& result, const QStringList& log, const QStringList& sounds) {
    const qsizetype soundsBefore = this->prompts().size();
    SimulatorProcess simulator(sim, pathOf("sim.log"));
    ASSERT_TRUE(simulator.started());
    auto link = openLink(simulator.device());
    const QByteArray got = run(*link);
    EXPECT_EQ(got, result) << got.toHex(' ').data();
    link->ClosePort();
    EXPECT_EQ(joined(simulator.stop()), joined(log));
    EXPECT_EQ(joined(this->prompts().mid(soundsBefore)), joined(sounds));
  }
};

TEST_F(CardExchangeTest, WritesFollowTheWriter) {
  // The write sound follows the acceptance of the data frame, not that of /WR1/, so a refused
  // frame is silent. For that case the first three lines of the normal log, /WR1/, its ACK and the
  // frame, are kept and the NAK is added in place of the rest.
  const struct {
    const char* what;
    cardsim::Options sim;
    QByteArray code;
    QByteArray result;
    QStringList log;
    QStringList sounds;
  } cases[] = {
      {"written",
       {},
       "200000006400",
       kEotCr,
       writeLog(cardFrame("200000006400", 0x03), kEotCr),
       {kWriteSound}},
      {"BCC zero: fifteen bytes, the last one zero",
       {},
       "200000000100",
       kEotCr,
       writeLog(cardFrame("200000000100", 0), kEotCr),
       {kWriteSound}},
      {"refused: no frame, no sound, no acknowledgement",
       {.refuse = "WR1"},
       "200000006400",
       kErrNotAccepted,
       {recvLine(kCmdWrite), sentLine(kNakCr)},
       {}},
      {"the data frame refused",
       {.refuse = "DATA"},
       "200000006400",
       kErrNoDataReply,
       writeLog(cardFrame("200000006400", 0x03), {}).mid(0, 3) << sentLine(kNakCr),
       {}},
      {"the writer reports an error",
       {.errorReport = true},
       "200000006400",
       "Error: " + kErrorReport + "\n",
       writeLog(cardFrame("200000006400", 0x03), kErrorReport),
       {kWriteSound}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    check(
        c.sim, [&](CardWriterLink& link) { return link.WriteCard(c.code); }, c.result, c.log,
        c.sounds);
  }
}

TEST_F(CardExchangeTest, ReadsFollowTheWriter) {
  const QByteArray card6400 = cardFrame("200000006400", 0x03) + '\r';
  const QByteArray card4800 = cardFrame("200000004800", 0x0D) + '\r';
  // A mismatch is reported in hex, with the computed check first and the received one second: 3
  // against 23. Without the check byte, the byte before the CR is the ETX, hence 0 against 3. A
  // silent writer gives the same result as a refusal, because the command got no ACK. With 16
  // bytes spread 150 ms apart and reads of 100 ms, each gap costs about one empty read, some
  // fifteen in all.
  const struct {
    const char* what;
    cardsim::Options sim;
    QByteArray result;
    QStringList log;
    QStringList sounds;
  } cases[] = {
      {"read", {.card = "200000006400"}, card6400, readLog(card6400), {kReadSound}},
      {"a card whose BCC is CR",
       {.card = "200000004800"},
       card4800,
       readLog(card4800),
       {kReadSound}},
      {"a wrong BCC: reported, still acknowledged",
       {.badBcc = true, .card = "200000006400"},
       "Error: BCC recibido es incorrecto BCC(3) != R(23)\n",
       readLog(cardFrame("200000006400", 0x23) + '\r'),
       {kReadSound}},
      {"a card never written: the error report passed on",
       {},
       kErrorReport,
       readLog(kErrorReport),
       {kReadSound}},
      {"refused: no sound, no acknowledgement",
       {.refuse = "RD1", .card = "200000006400"},
       kErrNotAccepted,
       {recvLine(kCmdRead), sentLine(kNakCr)},
       {}},
      {"noise before the acceptance",
       {.noise = "xy", .card = "200000006400"},
       kErrNotAccepted,
       {recvLine(kCmdRead), sentLine("xy" + kAckCr), sentLine("xy" + card6400)},
       {}},
      {"a silent writer", {.silent = true}, kErrNotAccepted, {recvLine(kCmdRead)}, {}},
      {"the check byte missing: judged by the byte before the CR",
       {.noBcc = true, .card = "200000108800"},
       "Error: BCC recibido es incorrecto BCC(0) != R(3)\n",
       readLog(cardFrame("200000108800", 0x03).chopped(1) + '\r'),
       {kReadSound}},
      {"bytes spread out: the silences add up under twenty",
       {.spreadMs = 150, .card = "200000006400"},
       card6400,
       readLog(card6400),
       {kReadSound}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    check(
        c.sim, [](CardWriterLink& link) { return link.ReadCard(); }, c.result, c.log, c.sounds);
  }
}

// A card passed just after the reply's limit: its late bytes are dropped, and the next exchange
// reads its own replies, not the late ones.
TEST_F(CardExchangeTest, ALateReplyDoesNotPutTheLinkOutOfStep) {
  constexpr int kReadMs = 50;  // the limit is 20 reads: 1 s
  const QByteArray card = cardFrame("200000006400", 0x03) + '\r';
  // The delay comes to 20 * 50 + 1000 = 2000 ms, about a second past the point where the link
  // gives up. It applies to the first pass only, so the later reads get their card in time.
  SimulatorProcess sim({.firstPassDelayMs = 20 * kReadMs + 1000, .card = "200000006400"},
                       pathOf("sim.log"));
  ASSERT_TRUE(sim.started());
  auto link = openLink(sim.device(), kReadMs);
  EXPECT_EQ(link->SendCommand(kCmdInit), kAckCr);
  EXPECT_EQ(link->ReadCard(), kErrTimeOut);
  // The first round runs while the late bytes may still be on their way; the second shows that
  // nothing was left over from it.
  for (int exchange = 0; exchange < 2; ++exchange) {
    SCOPED_TRACE(exchange);
    EXPECT_EQ(link->SendCommand(kCmdInit), kAckCr);
    EXPECT_EQ(link->ReadCard(), card);
  }
  sim.stop();
}

TEST_F(CardExchangeTest, ACardWrittenIsReadBackAndTheLineStaysClean) {
  // 200000004800 has the block check CR: read by its frame, the card matches and the next
  // reply is the writer's, not a stray CR.
  SimulatorProcess sim({}, pathOf("sim.log"));
  ASSERT_TRUE(sim.started());
  auto link = openLink(sim.device());
  EXPECT_EQ(link->SendCommand(kCmdInit), kAckCr);
  EXPECT_EQ(link->WriteCard("200000004800"), kEotCr);
  // If the CR that is the block check had been taken for the end of a reply, the leftover byte
  // would turn up in one of these answers in place of the ACK.
  EXPECT_EQ(link->SendCommand(kCmdInit), kAckCr);
  EXPECT_EQ(link->ReadCard(), cardFrame("200000004800", 0x0D) + '\r');
  EXPECT_EQ(link->SendCommand(kCmdInit), kAckCr);
  EXPECT_EQ(link->WriteCard("200000000100"), kEotCr);
  // This read follows the write with no /CL0/ between them, so the link and the simulator need
  // none to change from one exchange to the next. The zero check byte has to survive both the
  // sending and the reading.
  EXPECT_EQ(link->ReadCard(), cardFrame("200000000100", 0) + '\r');
  const QStringList log = sim.stop();
  // The whole log is searched, and it is also the failure text, so a stray byte can be seen where
  // it happened.
  EXPECT_FALSE(joined(log).find("unexpected") != std::string::npos) << joined(log);
}

}  // namespace
