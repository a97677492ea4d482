// Tickets as the printer receives them: whole tickets written into a file and named command by
// command, the control tokens, the code page, and devices that are missing or stop taking bytes.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QFile>
#include <chrono>
#include <thread>

#include "support/rules_test.h"
#include "tickets/escpos_decoder.h"
#include "tickets/ticketport.h"
#include "tickets/ticketprint.h"

namespace {

using namespace std::chrono_literals;

DateTime at(QDate date, QTime time) { return dateToDateTime(date) + timeToDateTime(time); }

class TicketPrinterTest : public RulesTest {
 protected:
  QString printerFile() const { return pathOf("impresora.prn"); }

  // ZUL.INI with "LPT1" on `device` and the template sections given.
  void writeIni(const QByteArray& sections, const QString& device, const QByteArray& more = {}) {
    writeZulIni("[ZUL_c]\nDispositivoLPT1=" + device.toUtf8() + "\n" + more + sections);
  }
  QByteArray printed() const {
    QFile file(printerFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  void printEntry(qint64 number) const {
    TicketPrinter(ZulIni()).PrintTicket(number, TicketKind::Entry, 0, 0,
                                        at(QDate(2025, 3, 14), QTime(9, 30)), 0);
  }
  // The bytes a ticket of these sections gives in a plain file, for devices that take less.
  QByteArray ticketInFile(const QByteArray& sections) {
    writeFile("impresora.prn", {});
    writeIni(sections, printerFile());
    printEntry(15);
    return printed();
  }
};

constexpr char kTemplates[] =
    "[ticketE]\n"
    "cab1=[C][F]APARCAMIENTO[f]\n"
    "cab2=[fB]C/ Mayor, 1[L]\n"
    "cab3=\n"
    "cab4=[B]TICKET N.: [idt][b] [idt]\n"
    "cab5=Entrada: [fechaE]\n"
    "cab6=Salida: [fechaS]\n"
    "cab7=Importe: [pvp] Estancia: [mm]\n"
    "cab8=[r]A\xC3\xB1o \xC3\xBF[n]\n"
    "cab9=[fc]\n"
    "[ticketS]\n"
    "cab1=[E]TICKET N.: [idt][e]\n"
    "cab2=Estancia: [mm]\n"
    "cab3=[b]Total: [pvp][C]\n"
    "cab4=[R][fA]Gracias[fC]\n"
    "cab5=[fc]\n";

TEST_F(TicketPrinterTest, EntryAndExitTicketsReachTheDeviceCommandByCommand) {
  writeFile("impresora.prn", {});
  writeIni(kTemplates, printerFile());
  const TicketPrinter printer{ZulIni()};
  printer.PrintTicket(15, TicketKind::Entry, 0, 0, at(QDate(2025, 3, 14), QTime(9, 30)), 0);
  printer.PrintTicket(7, TicketKind::Exit, 25000, 1090, at(QDate(2025, 3, 14), QTime(9, 30)),
                      at(QDate(2025, 3, 15), QTime(11, 0)));

  const QStringList entry{"LF",
                          "ESC a 1",
                          "ESC ! 17",
                          "text:APARCAMIENTO",
                          "ESC ! 0",
                          "LF",
                          "ESC M 1",
                          "NUL",
                          "text:C/ Mayor, 1",
                          "ESC a 0",
                          "LF",
                          "LF",
                          "ESC E 1",
                          "text:TICKET N.: 15",
                          "ESC E 0",
                          "text: [idt]",
                          "LF",
                          "text:Entrada: 14/3/2025 9:30:00",
                          "LF",
                          "text:Salida: 30/12/1899",
                          "LF",
                          "text:Importe: ,00 Estancia: 0",
                          "LF",
                          "ESC r 1",
                          "text:A\u00F1o ",
                          "NUL",
                          "ESC r 0",
                          "LF",
                          "GS V 66 0",
                          "LF"};
  const QStringList exit{
      "LF",        "ESC E 1", "text:TICKET N.: 7", "ESC E 0", "LF",  "text:Estancia: 1090",
      "LF",        "ESC E 0", "text:Total: 2,50",  "ESC a 1", "LF",  "ESC a 2",
      "ESC M 0",   "NUL",     "text:Gracias",      "ESC M 2", "NUL", "LF",
      "GS V 66 0", "LF"};
  EXPECT_EQ(decodeEscPos(printed()), entry + exit);
}

TEST_F(TicketPrinterTest, AnEmptyOrAbsentTemplateIsOneLineFeed) {
  writeFile("impresora.prn", {});
  writeIni("[ticketE]\n", printerFile());
  printEntry(15);
  TicketPrinter(ZulIni()).PrintTicket(7, TicketKind::Exit, 25000, 0, 0, 0);
  EXPECT_EQ(printed(), "\n\n");
}

TEST_F(TicketPrinterTest, ControlTokensAreOverwrittenInPlace) {
  const struct {
    const char* text;
    QByteArray bytes;
  } cases[] = {
      // The centring token comes later in the table than emphasis off, whose bytes end in 00.
      {"[b]Total: 2,50[C]", QByteArray("\x1B\x45\x00Total: 2,50\x1B\x61\x01", 17)},
      {"[B][B]", QByteArray("\x1B\x45\x01\x1B\x45\x01", 6)},
      {"[fA][fB][fC]", QByteArray("\x1B\x4D\x00\x00\x1B\x4D\x01\x00\x1B\x4D\x02\x00", 12)},
      {"[fc]", QByteArray("\x1D\x56\x42\x00", 4)},
      {"[F]x[f]", QByteArray("\x1B\x21\x11x\x1B\x21\x00", 7)},
      {"[r][n]", QByteArray("\x1B\x72\x01\x1B\x72\x00", 6)},
      {"[[e]]", QByteArray("[\x1B\x45\x00]", 5)},
      {"[c] [x] [ B] [fa]", "[c] [x] [ B] [fa]"},  // case counts; unknown tokens stay text
      {"\u00FF1\u00FF", QByteArray("\x00"
                                   "1\x00",
                                   3)},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QByteArray bytes = PrinterLineBytes(text, CodePage::windows1252());
    EXPECT_EQ(bytes, c.bytes) << c.text;
    EXPECT_EQ(bytes.size(), text.size()) << c.text;
  }
}

TEST_F(TicketPrinterTest, TextIsSentInTheCodePageWhicheverWayZulIniWasSaved) {
  const QByteArray utf8 = "[ticketE]\ncab1=Ni\xC3\xB1o \xC3\xA1 2\xE2\x82\xAC \xF0\x9F\x98\x80\n";
  const QByteArray ansi = "[ticketE]\ncab1=Ni\xF1o \xE1 2\x80 ?\n";
  const struct {
    const char* name;
    QByteArray ini;
    QByteArray codePageKey;
    QByteArray line;
  } cases[] = {
      // A character outside the page, the UTF-8 file's laughing face, is one '?', as written in
      // the other file.
      {"UTF-8, default page", utf8, "", "Ni\xF1o \xE1 2\x80 ?"},
      {"Windows-1252, default page", ansi, "", "Ni\xF1o \xE1 2\x80 ?"},
      {"UTF-8, named page", utf8, "PaginaCodigosLPT1=windows-1252\n", "Ni\xF1o \xE1 2\x80 ?"},
      {"CP850, which has no euro", utf8, "PaginaCodigosLPT1=CP850\n", "Ni\xA4o \xA0 2? ?"},
      {"Windows-1252 to CP850", ansi, "PaginaCodigosLPT1=CP850\n", "Ni\xA4o \xA0 2? ?"},
      {"unknown page", ansi, "PaginaCodigosLPT1=Klingon\n", "Ni\xF1o \xE1 2\x80 ?"},
      {"multi-byte page", utf8, "PaginaCodigosLPT1=UTF-8\n", "Ni\xF1o \xE1 2\x80 ?"},
  };
  for (const auto& c : cases) {
    writeFile("impresora.prn", {});
    writeIni(c.ini, printerFile(), c.codePageKey);
    printEntry(15);
    EXPECT_EQ(printed(), "\n" + c.line + "\n") << c.name;
  }
}

TEST_F(TicketPrinterTest, AMissingDeviceIsNeitherCreatedNorReported) {
  for (const QString& device : {pathOf("lp0"), pathOf("usb/lp0"), QString()}) {
    writeIni(kTemplates, device);
    printEntry(15);
    if (!device.isEmpty()) {
      EXPECT_FALSE(QFile::exists(device)) << device.toStdString();
    }
  }
}

// A FIFO whose reader the test holds, with the smallest pipe buffer, and a ticket that does not
// fit it: the printer of a test takes bytes only as the test reads them.
class SlowPrinterTest : public TicketPrinterTest {
 protected:
  void SetUp() override {
    TicketPrinterTest::SetUp();
    QByteArray sections = "[ticketE]\n";
    for (int n = 1; n <= 16; ++n) {
      sections += "cab" + QByteArray::number(n) + "=[B]" + QByteArray(600, char('a' + n)) + "\n";
    }
    m_ticket = ticketInFile(sections);
    ASSERT_GT(m_ticket.size(), 2 * kPipeBuffer);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifoPath()).constData(), 0600), 0);
    writeIni(sections, fifoPath());
  }
  void TearDown() override {
    if (m_reader >= 0) ::close(m_reader);
    TicketPrinterTest::TearDown();
  }
  QString fifoPath() const { return pathOf("lp-fifo"); }
  void openReader() {
    m_reader = ::open(QFile::encodeName(fifoPath()).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(m_reader, 0);
    ASSERT_GE(::fcntl(m_reader, F_SETPIPE_SZ, kPipeBuffer), kPipeBuffer);
  }
  // Reads what is there, `chunk` bytes at a time with `pause` between reads, until `want`
  // bytes came, the writer went away, or a few seconds passed.
  QByteArray readSlowly(qsizetype want, qsizetype chunk, std::chrono::milliseconds pause) const {
    QByteArray got;
    const auto giveUp = std::chrono::steady_clock::now() + 8s;
    while (got.size() < want && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{m_reader, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(m_reader, buffer, std::min<qsizetype>(chunk, sizeof buffer));
      if (n == 0) break;  // the writer closed and nothing is left
      if (n > 0) got.append(buffer, n);
      std::this_thread::sleep_for(pause);
    }
    return got;
  }

  static constexpr int kPipeBuffer = 4096;
  QByteArray m_ticket;
  int m_reader = -1;
};

TEST_F(SlowPrinterTest, AFifoNobodyReadsIsGivenUpAndALateReaderGetsAPrefix) {
  printEntry(15);  // no reader at all: the open fails at once
  openReader();
  char byte = 0;
  EXPECT_LE(::read(m_reader, &byte, 1), 0);

  printEntry(15);  // a reader that reads nothing while the ticket is written
  const QByteArray got = readSlowly(m_ticket.size(), kPipeBuffer, 0ms);
  EXPECT_FALSE(got.isEmpty());
  EXPECT_LT(got.size(), m_ticket.size());
  EXPECT_TRUE(m_ticket.startsWith(got));
}

TEST_F(SlowPrinterTest, AReaderThatGoesAwayMidTicketEndsTheTicketNotTheDesk) {
  openReader();
  QByteArray got;
  std::thread reader([&] {
    got = readSlowly(1000, 250, 20ms);
    ::close(m_reader);
    m_reader = -1;
  });
  printEntry(15);
  reader.join();
  EXPECT_GE(got.size(), 1000);
  EXPECT_TRUE(m_ticket.startsWith(got));
}

TEST_F(SlowPrinterTest, ASlowReaderWithinTheBoundGetsTheWholeTicket) {
  openReader();
  QByteArray got;
  std::thread reader([&] { got = readSlowly(m_ticket.size(), 512, 10ms); });
  printEntry(15);
  reader.join();
  EXPECT_EQ(got, m_ticket);
}

// A line the printer took only in part ends the ticket: a printer that comes back afterwards
// gets nothing more, not the rest of the ticket after a hole.
TEST_F(SlowPrinterTest, ALineTakenOnlyInPartEndsTheTicket) {
  openReader();
  PrinterJob job(PrinterSettings{fifoPath(), QStringLiteral("Windows-1252")});
  ASSERT_TRUE(job.OpenPrinterPort(QStringLiteral("LPT1")));
  std::thread reader([&] {
    readSlowly(1000, 250, 5ms);
    ::close(m_reader);
    m_reader = -1;
  });
  EXPECT_FALSE(job.SendPrinterLine(QString(3 * kPipeBuffer, u'a')));
  reader.join();
  openReader();
  EXPECT_FALSE(job.SendPrinterLine(QStringLiteral("x")));
  job.ClosePrinterPort();
  EXPECT_FALSE(readSlowly(4 * kPipeBuffer, kPipeBuffer, 0ms).contains('x'));
}

}  // namespace
