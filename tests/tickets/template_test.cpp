// Reading the ticket templates of ZUL.INI: where a template ends, empty lines, absent sections,
// and the text of a line whichever way the file was saved.
#include <gtest/gtest.h>

#include "support/rules_test.h"
#include "tickets/ticketprint.h"

namespace {

class TicketTemplateTest : public RulesTest {
 protected:
  // The file is written before ZulIni() is built, and again on each call, so one test can run many
  // templates in turn.
  QStringList entryLines(const QByteArray& ini) {
    writeZulIni(ini);
    return readTicketTemplate(ZulIni(), QLatin1String(kEntryTicketSection));
  }
};

// Lines are read as cab1, cab2 and so on until a number is missing, so cab4 after a gap at cab3 is
// not reached. A key that is present with an empty value does not end the template: it is an empty
// line, and a value of blanks counts as one too.
TEST_F(TicketTemplateTest, EndsAtTheFirstMissingNumberOrAtTheEndMark) {
  const struct {
    const char* name;
    QByteArray ini;
    QStringList lines;
  } cases[] = {
      {"gap after two lines", "[ticketE]\ncab1=uno\ncab2=dos\ncab4=cuatro\n", {"uno", "dos"}},
      {"empty values are empty lines", "[ticketE]\ncab1=\ncab2=  \ncab3=fin\n", {"", "", "fin"}},
      {"end mark ends it early", "[ticketE]\ncab1=uno\ncab2=<<EOF>>\ncab3=tres\n", {"uno"}},
      {"end mark on the first line", "[ticketE]\ncab1=<<EOF>>\ncab2=dos\n", {}},
      {"key names ignore case", "[TICKETE]\nCAB1=uno\nCab2=dos\n", {"uno", "dos"}},
      {"empty section", "[ticketE]\n[ticketS]\ncab1=salida\n", {}},
      {"absent section", "[ticketS]\ncab1=salida\n", {}},
      {"no cab1", "[ticketE]\ncab2=dos\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(entryLines(c.ini), c.lines) << c.name;
}

// An absent file is no error: the device and the code page fall back to their defaults.
TEST_F(TicketTemplateTest, WithoutZulIniBothTemplatesAreEmpty) {
  const TicketPrinter printer{ZulIni()};
  EXPECT_TRUE(printer.EntryTicketLines().isEmpty());
  EXPECT_TRUE(printer.ExitTicketLines().isEmpty());
  EXPECT_EQ(printer.printer().device, "/dev/lp0");
  EXPECT_EQ(printer.printer().codePage, "Windows-1252");
}

TEST_F(TicketTemplateTest, ThePrinterIsBuiltWithEachKindsLinesAndTheDevice) {
  writeZulIni(
      "[ZUL_c]\nDispositivoLPT1=/dev/usb/lp0\nPaginaCodigosLPT1=CP850\n"
      "[ticketE]\ncab1=entrada\n[ticketS]\ncab1=salida\ncab2=[pvp]\n");
  const TicketPrinter printer{ZulIni()};
  // The lines are kept as written, so [pvp] is still a placeholder here; it is filled in only when
  // a ticket is printed.
  EXPECT_EQ(printer.EntryTicketLines(), QStringList{"entrada"});
  EXPECT_EQ(printer.ExitTicketLines(), (QStringList{"salida", "[pvp]"}));
  EXPECT_EQ(printer.printer().device, "/dev/usb/lp0");
  EXPECT_EQ(printer.printer().codePage, "CP850");
}

// The same letters saved as UTF-8 and as Windows-1252 read as the same text.
TEST_F(TicketTemplateTest, ReadsUtf8AndWindows1252Alike) {
  const QString expected = QString::fromUtf8("Peña · 2,50 €");
  // The literal is split before the "a" because a hex escape takes every hex digit that follows:
  // unsplit, "\xB1a" would be read as one escape.
  EXPECT_EQ(entryLines("[ticketE]\ncab1=Pe\xC3\xB1"
                       "a \xC2\xB7 2,50 \xE2\x82\xAC\n"),
            QStringList{expected});
  // Here each letter is one byte, F1 for ñ and 80 for the euro sign. F1 followed by a plain "a" is
  // not valid UTF-8, so the bytes themselves tell the two encodings apart.
  EXPECT_EQ(entryLines("[ticketE]\ncab1=Pe\xF1"
                       "a \xB7 2,50 \x80\n"),
            QStringList{expected});
}

}  // namespace
