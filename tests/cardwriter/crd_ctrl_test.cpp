// The card writer window against the simulator in a child process, over the cards table of the
// test's own datos/.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <limits>
#include <optional>
#include <stdexcept>

#include "cardwriter/cardcode.h"
#include "cardwriter/crd_ctrl.h"
#include "data/schema.h"
#include "simulator_process.h"
#include "support/desk_test.h"
#include "support/fit.h"

namespace {

// Checks the card writer window from its buttons down to the bytes on the port and the rows in the
// table. A typical test writes a ZUL.INI pointing at the simulator's device, builds a TCardCtrl,
// makes a card current and presses a button; it then compares the simulator's log, the boxes
// shown, the sounds played and the stored card. The order matters: the port is opened while the
// window is being built, so the simulator and the INI must exist first. Card numbers follow one
// layout throughout: owner * 64 + version * 2, so owner 17 at version 1 is 1090.
const QByteArray kAckCr("\x06\r");
const QByteArray kEotCr("\x04\r");
const QString kPortNotOpen = QStringLiteral("El Puerto no pudo ser ABIERTO");
const QString kInitFailed = QStringLiteral("Error inicializando el GRABADOR");
const QString kCorrect = QStringLiteral("La tarjeta pasada, es correcta");
const QString kNoMatch = QStringLiteral("La tarjeta pasada, no se corresponde");
const QString kTooLarge = QStringLiteral(
    "El número de tarjeta 100000000 no cabe en el código de la tarjeta (de 0 a 99999999): no "
    "se escribe.");
const QString kOkSound = QStringLiteral("snd/card_verify_ok.wav");
const QString kErrorSound = QStringLiteral("snd/card_verify_error.wav");
const QString kReadSound = QStringLiteral("snd/inserta_card_leer.wav");
const QString kWriteSound = QStringLiteral("snd/inserta_card_grabar.wav");

// Counts the paint events a widget gets from the moment it is built.
class PaintCounter final : public QObject {
 public:
  // The filter only watches: eventFilter returns false, so the widget still receives each event
  // and really paints.
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count() const { return m_count; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++m_count;
    return false;
  }

 private:
  int m_count = 0;
};

// Lists are compared as one text with a line per entry, so that a failed comparison of two logs
// reads line by line.
std::string joined(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// The fields of a card row that the tests compare. The defaulted comparison covers all four, so an
// expectation that leaves out acceso also demands that it is false.
struct StoredCard {
  int idowner = 0;
  int idCard = 0;
  int vCard = 0;
  bool acceso = false;
  bool operator==(const StoredCard&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoredCard; without it a failure would print the raw bytes of the struct.
void PrintTo(const StoredCard& c, std::ostream* os) {
  *os << "{idowner " << c.idowner << ", idCard " << c.idCard << ", vCard " << c.vCard << ", acceso "
      << c.acceso << "}";
}

// Gives each test a cards table and the helpers to fill, read and clear it. The helpers open a
// Table of their own on each call, so what they report is what is stored, not what the window's
// TbCards holds in an edit not yet posted.
class CardCtrlTest : public DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    Table cards(QStringLiteral("datos/cards.db"));
    // The creation rule is attached to this one Table object, before open() since it runs from
    // there. The helpers below open without it and rely on the table made here.
    cards.onBeforeOpen = [](Table& table) { applyCreationRule(table, cardsSchema()); };
    cards.open();
  }

  // A card record as another program would have left it; gives its id.
  int addCard(int idowner, int idCard, int vCard) {
    Table cards(QStringLiteral("datos/cards.db"));
    cards.open();
    cards.insert();
    cards.fieldByName("idowner").setAsInteger(idowner);
    cards.fieldByName("idCard").setAsInteger(idCard);
    cards.fieldByName("vCard").setAsInteger(vCard);
    cards.post();
    // The id is never set here, so it is read back after post(), from the record that was just
    // stored.
    return cards.fieldByName("id").asInteger();
  }

  // An id that is not in the table gives nullopt, which is unequal to any StoredCard, so a missing
  // card fails the comparison instead of passing as a row of zeros.
  std::optional<StoredCard> storedCard(int id) {
    Table cards(QStringLiteral("datos/cards.db"));
    cards.open();
    if (!cards.locate("id", id)) return std::nullopt;
    return StoredCard{
        cards.fieldByName("idowner").asInteger(), cards.fieldByName("idCard").asInteger(),
        cards.fieldByName("vCard").asInteger(), cards.fieldByName("acceso").asBoolean()};
  }

  void clearCards() {
    Table cards(QStringLiteral("datos/cards.db"));
    cards.open();
    while (!cards.isEmpty()) cards.deleteRecord();
  }

  // One case of a table starts with no boxes and no cards; gives the sounds played so far.
  qsizetype beginCase() {
    answers().clear();
    clearCards();
    // The sounds played are not cleared between cases; the count returned here is the mark from
    // which soundsSince() takes the ones of the current case.
    return sounds().played().size();
  }
  std::string soundsSince(qsizetype count) { return joined(sounds().played().mid(count)); }

  // A window whose reads give up after a tenth of a second.
  static std::unique_ptr<TCardCtrl> quickWriter() {
    // Tests with a silent simulator use this, because a window that waits for an answer waits for
    // many reads in a row.
    return std::make_unique<TCardCtrl>(nullptr, 100);
  }

  static QString statusOf(const TCardCtrl& writer) {
    return control<QStatusBar>(writer, "StatusBar1")->currentMessage();
  }

  int cardCount() {
    Table cards(QStringLiteral("datos/cards.db"));
    cards.open();
    return cards.recordCount();
  }

  // The simulator, and a ZUL.INI whose COM2 (the port when PuertoEscritor is absent) is it.
  std::unique_ptr<SimulatorProcess> startWriter(const cardsim::Options& options = {}) {
    // The simulator comes first because its device name goes into the INI. Callers keep the result
    // in a variable declared before the window, so that the window is destroyed before the
    // simulator it talks to.
    auto sim = std::make_unique<SimulatorProcess>(options, pathOf("sim.log"));
    writeZulIni("[ZUL_w]\r\nDispositivoCOM2=" + sim->device().toLocal8Bit() + "\r\n");
    return sim;
  }
};

TEST_F(CardCtrlTest, OpensThePortThatZulIniNames) {
  SimulatorProcess sim({}, pathOf("sim.log"));
  const QByteArray device = sim.device().toLocal8Bit();
  // PuertoEscritor counts from zero: 0 is COM1 and 3 is COM4, and without it the index is 1. An
  // index outside that range is kept in PortIndex as it was read, but no port opens, even with a
  // device given for COM4 or COM1.
  const struct {
    const char* what;
    QByteArray ini;
    int portIndex;
    bool portOpen;
  } cases[] = {
      {"no PuertoEscritor: COM2", "DispositivoCOM2=" + device, 1, true},
      {"COM1", "PuertoEscritor=0\r\nDispositivoCOM1=" + device, 0, true},
      {"COM4", "PuertoEscritor=3\r\nDispositivoCOM4=" + device, 3, true},
      {"beyond COM4 names no port", "PuertoEscritor=4\r\nDispositivoCOM4=" + device, 4, false},
      {"below COM1 names no port", "PuertoEscritor=-1\r\nDispositivoCOM1=" + device, -1, false},
      {"a device that is not there", "DispositivoCOM2=" + pathOf("ttyNone").toLocal8Bit(), 1,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeZulIni("[ZUL_w]\r\n" + c.ini + "\r\n");
    TCardCtrl writer;
    EXPECT_EQ(writer.PortIndex, c.portIndex);
    EXPECT_EQ(writer.PortOpen(), c.portOpen);
    EXPECT_EQ(writer.windowTitle(), "CRD-ctrl");
    EXPECT_EQ(writer.height(), 270);
    EXPECT_TRUE(control<QLabel>(writer, "noCardFound")->isHidden());
    EXPECT_EQ(writer.CodeToWrite, 0);
  }
  // One simulator serves all the cases, so its empty log covers every window built above.
  EXPECT_EQ(joined(sim.stop()), "") << "opening sends nothing";
}

TEST_F(CardCtrlTest, WithoutTheCardsTableThereIsNoWindow) {
  ASSERT_TRUE(QFile::remove(pathOf("datos/cards.db")));
  // The exception has to leave the constructor, so no half-built window remains. The next check
  // makes sure that the failed open did not create an empty table on the way.
  EXPECT_THROW(TCardCtrl writer, EngineError);
  EXPECT_FALSE(QFile::exists(pathOf("datos/cards.db"))) << "the window never creates it";
}

TEST_F(CardCtrlTest, LocateOrCreateCardFindsTheCardOrMakesTheOwnersFirst) {
  // Card 322 is owner 5 at version 1: 5 * 64 + 2. It must be stored before the table of cases,
  // which uses its id both as a card that exists and, with 1000 added, as one that does not.
  const int existing = addCard(5, 5 * 64 + 2, 1);
  const struct {
    const char* what;
    int cardId;
    int ownerId;
    bool created;
    StoredCard current;
  } cases[] = {
      {"no card yet", -1, 17, true, {17, 1088, 0}},
      {"the card exists: its owner is not compared", existing, 99, false, {5, 322, 1}},
      {"the card named no longer exists", existing + 1000, 1024, true, {1024, 65536, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cards from earlier cases stay in the table here, so each case compares the count with its
    // own starting point.
    const int before = cardCount();
    TCardCtrl writer;
    const int id = writer.LocateOrCreateCard(c.cardId, c.ownerId);
    // The id asked for comes back only when the card was found; a card made for the owner has a
    // new id, also when the one asked for was not in the table.
    EXPECT_EQ(id == c.cardId, !c.created);
    EXPECT_EQ(cardCount(), before + (c.created ? 1 : 0));
    EXPECT_EQ(storedCard(id), c.current);
    EXPECT_EQ(writer.TbCards.fieldByName("id").asInteger(), id) << "the card is current";
    EXPECT_EQ(control<QLabel>(writer, "DBText1")->text(), QString::number(c.current.idCard));
    EXPECT_EQ(control<QLabel>(writer, "noCardFound")->isHidden(), !c.created);
    // The window grows only when the notice about a new card has to be shown.
    EXPECT_EQ(writer.height(), c.created ? TCardCtrl::kHeightWithNotice : TCardCtrl::kHeight);
  }
  EXPECT_EQ(answers().texts(), QStringList());
}

// An owner whose first card number does not fit the code gets no card record: the refusal comes
// before anything is stored.
TEST_F(CardCtrlTest, AnOwnerWhoseNumberDoesNotFitGetsNoCard) {
  // The first owner is the smallest that fails: 1562500 * 64 = 100000000, one more than the eight
  // digits hold. The second gives 2147483648, one past the largest int, and the last goes far
  // beyond it, so a product computed in int would overflow before it could be compared with the
  // limit.
  for (const int owner : {1562500, 33554432, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(owner);
    TCardCtrl writer;
    try {
      writer.LocateOrCreateCard(-1, owner);
      FAIL() << "created";
    } catch (const std::runtime_error& e) {
      // The message must name the true number, hence the product in qint64 here too.
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::number(qint64(owner) * 64)))
          << e.what();
    }
    EXPECT_EQ(cardCount(), 0);
    EXPECT_TRUE(control<QLabel>(writer, "noCardFound")->isHidden());
    // Browse state shows that no half-made insert is left behind, which a later post could still
    // store.
    EXPECT_EQ(writer.TbCards.state(), TableState::Browse);
  }
}

TEST_F(CardCtrlTest, TheNoticeComesIntoViewUnderTheDetails) {
  TCardCtrl writer;
  writer.LocateOrCreateCard(-1, 3);
  EXPECT_EQ(control<QLabel>(writer, "noCardFound")->text(),
            "Este usuario no tenia su tarjeta activa, asi que acabo de generar una nueva, lo "
            "único que debe hacer es pulsar en el icono para VOLVER-A-GRABAR la tarjeta actual.");
  const QRect notice = control<QLabel>(writer, "noCardFound")->geometry();
  EXPECT_GE(notice.top(), control<QWidget>(writer, "GroupBox1")->geometry().bottom());
  EXPECT_LE(notice.bottom(), control<QWidget>(writer, "StatusBar1")->geometry().top());
  // QRect::bottom() is the last row inside the rectangle, top + height - 1, so a status bar flush
  // with the window's lower edge ends at height() - 1.
  EXPECT_EQ(control<QWidget>(writer, "StatusBar1")->geometry().bottom(), writer.height() - 1);
}

// The form places its controls by hand: a caption wider than its place is cut off.
TEST_F(CardCtrlTest, EveryCaptionAndValueFitsItsPlace) {
  TCardCtrl writer;
  // With a limit of 99999999 the division gives owner 1562499, whose first card is 1562499 * 64 =
  // 99999936: seven and eight digits, the widest values these labels can get.
  writer.LocateOrCreateCard(-1, kMaxCardNumber / 64);  // the longest card number and owner
  writer.show();
  // The check returns the texts it looked at. The loop below then proves that the captions and
  // both long numbers were among them, so the test cannot pass by having measured nothing.
  const QStringList shown = expectEveryTextFits(writer);
  for (const char* text : {"ID Tarjeta:", "Versión:", "Franja horaria:", "99999936", "1562499",
                           "Tarjeta VIP", "acceso"})
    EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
}

TEST_F(CardCtrlTest, VersionIncrementKeepsTheOwnerBits) {
  const QString confirmText = QStringLiteral(
      "Reasignación código tarjeta, inutilizará la tarjeta actual. ¿Realmente desea continuar?");
  const QString temporary = QStringLiteral(
      "La tarjeta pertenece a un ABONADO TEMPORAL, por lo que su version no puede ser "
      "incrementada");
  // The version takes the five bits above the lowest one, and the owner the bits above those. A
  // step adds 2 to idCard until version 31, where 1088 + 62 falls back to 1088 instead of carrying
  // into the owner. A stored -2 becomes -1, whose low five bits are 31, so the card gets 1088 +
  // 62. The ticket card 1001 has no owner and an odd number; it is refused without a question.
  const struct {
    const char* what;
    StoredCard card;
    std::optional<bool> confirm;  // nothing: no confirmation is asked
    StoredCard after;
    QStringList messages;
  } cases[] = {
      {"version 0 to 1", {17, 1088, 0}, true, {17, 1090, 1}, {}},
      {"31 wraps to 0", {17, 1088 + 62, 31}, true, {17, 1088, 0}, {}},
      {"an owner of 1024 and more", {1024, 65536 + 10, 5}, true, {1024, 65536 + 12, 6}, {}},
      {"a stored version below zero", {17, 1088, -2}, true, {17, 1088 + 62, 31}, {}},
      {"cancelled", {17, 1088, 0}, false, {17, 1088, 0}, {}},
      {"a ticket card", {0, 1001, 0}, std::nullopt, {0, 1001, 0}, {temporary}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    beginCase();
    const int id = addCard(c.card.idowner, c.card.idCard, c.card.vCard);
    // The answer is queued before the click, because the confirmation is asked and answered inside
    // BitBtn2Click().
    if (c.confirm) answers().queueConfirm(*c.confirm);
    TCardCtrl writer;
    writer.LocateOrCreateCard(id, c.card.idowner);
    writer.BitBtn2Click();
    EXPECT_EQ(storedCard(id), c.after);
    EXPECT_EQ(answers().messages(), c.messages);
    if (c.confirm) {
      // The confirmation is looked up in shown(), since messages() does not include it: the
      // confirmed cases expect an empty list there.
      ASSERT_EQ(answers().shown().size(), 1);
      EXPECT_EQ(answers().shown()[0].kind, ShownBox::Kind::Confirm);
      EXPECT_EQ(answers().shown()[0].text, confirmText);
      EXPECT_EQ(answers().shown()[0].title, "CRD: cambio de tarjetra");
    }
  }
}

TEST_F(CardCtrlTest, WriteSendsTheCodeAndTellsOnlyThroughWriteOk) {
  // Each exchange opens with this pair: the window sends the initialisation and the writer
  // acknowledges it. The log is kept from the simulator's side, so recvLine is what the window
  // sent and sentLine what it got back.
  const QStringList init{recvLine("/CL0/"), sentLine(kAckCr)};
  // A codeToWrite of 0 means the current card, here 1088 for owner 17. The second argument of
  // cardFrame is the check byte, which equals the XOR of the twelve characters and 3: for 1088
  // that is 2^1^8^8^3 = 0, for 7 it is 2^7^3 = 6. The sound that asks for the card comes only once
  // the writer has accepted the data, so a refusal at either step is silent while a later error
  // report is not. A number too large is refused before anything is sent.
  const struct {
    const char* what;
    cardsim::Options sim;
    int codeToWrite;
    bool writeOk;
    QStringList log;
    QStringList messages;
    QStringList sounds;
    const char* status;  // what the window's status line says after the write
  } cases[] = {
      {"the current card",
       {},
       0,
       true,
       init + writeLog(cardFrame("200000108800", 0), kEotCr),
       {},
       {kWriteSound},
       "Tarjeta grabada"},
      {"CodeToWrite, whatever the current card",
       {},
       7,
       true,
       init + writeLog(cardFrame("200000000700", 0x06), kEotCr),
       {},
       {kWriteSound},
       "Tarjeta grabada"},
      {"refused by the writer",
       {.refuse = "WR1"},
       0,
       false,
       init + QStringList{recvLine("/WR1/"), sentLine("\x15\r")},
       {},
       {},
       "Tarjeta no grabada: el grabador no aceptó la orden"},
      {"the data frame refused",
       {.refuse = "DATA"},
       0,
       false,
       init + QStringList{recvLine("/WR1/"), sentLine(kAckCr),
                          recvLine(cardFrame("200000108800", 0)), sentLine("\x15\r")},
       {},
       {},
       "Tarjeta no grabada: el grabador no confirmó los datos"},
      {"the writer reports an error",
       {.errorReport = true},
       0,
       false,
       init + writeLog(cardFrame("200000108800", 0), "\x02/ER01\r"),
       {},
       {kWriteSound},
       "Tarjeta no grabada: el grabador informó de un error"},
      {"the writer does not initialise",
       {.silent = true},
       0,
       false,
       {recvLine("/CL0/")},
       {kInitFailed},
       {},
       "Error inicializando el GRABADOR"},
      {"a number the code cannot hold", {}, 100000000, false, {}, {kTooLarge}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qsizetype soundsBefore = beginCase();
    auto sim = startWriter(c.sim);
    auto writer = quickWriter();
    writer->LocateOrCreateCard(-1, 17);
    // Set after LocateOrCreateCard(), so the case with 7 has a current card as well and shows that
    // the explicit code wins over it.
    writer->CodeToWrite = c.codeToWrite;
    // WriteOk starts at the opposite of the expected result, so a write that forgot to set it
    // would fail the test.
    writer->WriteOk = !c.writeOk;
    writer->GrabaTarjeraClick();
    EXPECT_EQ(writer->WriteOk, c.writeOk);
    writer->ClosePort();
    EXPECT_EQ(joined(sim->stop()), joined(c.log));
    EXPECT_EQ(answers().messages(), c.messages);
    EXPECT_EQ(soundsSince(soundsBefore), joined(c.sounds));
    EXPECT_EQ(statusOf(*writer), QString::fromUtf8(c.status));
  }
}

TEST_F(CardCtrlTest, VerifyComparesTheCardReadWithThisOne) {
  // The simulator's card holds twelve characters, the number being the eight digits after "20".
  // Number 48 gives the check byte 2^4^8^3 = 13, a CR, which is also the byte that ends the frame,
  // so a read that stopped at the first CR would cut the answer short. A wrong check byte or an
  // error report ends as a card that does not match, not as a separate failure.
  const struct {
    const char* what;
    cardsim::Options sim;
    int idCard;
    QStringList messages;
    QStringList sounds;
  } cases[] = {
      {"the same code", {.card = "200000108800"}, 1088, {kCorrect}, {kReadSound, kOkSound}},
      {"a code whose BCC is CR", {.card = "200000004800"}, 48, {kCorrect}, {kReadSound, kOkSound}},
      {"the card of the old version",
       {.card = "200000108800"},
       1090,
       {kNoMatch},
       {kReadSound, kErrorSound}},
      {"a card never written: the error report", {}, 1088, {kNoMatch}, {kReadSound, kErrorSound}},
      {"a wrong BCC",
       {.badBcc = true, .card = "200000108800"},
       1088,
       {kNoMatch},
       {kReadSound, kErrorSound}},
      {"an error text: compared from its second character",
       {.refuse = "RD1"},
       1088,
       {kNoMatch},
       {kErrorSound}},
      {"the writer does not initialise",
       {.silent = true},
       1088,
       {"ERROR: Respuesta fuera de tiempo" + kInitFailed},
       {}},
      {"a number the code cannot hold", {.card = "200000000000"}, 100000000, {kTooLarge}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qsizetype soundsBefore = beginCase();
    // Owner and version are taken back out of the number: 1090 gives owner 17 and version 1.
    // Storing the row directly also gets 100000000 into the table, which LocateOrCreateCard()
    // would refuse to create.
    const int id = addCard(c.idCard / 64, c.idCard, (c.idCard >> 1) & 31);
    auto sim = startWriter(c.sim);
    auto writer = quickWriter();
    // The owner passed is 0 because it plays no part when the card is found by its id.
    writer->LocateOrCreateCard(id, 0);
    writer->VerificarTarjetaClick();
    EXPECT_EQ(answers().messages(), c.messages);
    EXPECT_EQ(soundsSince(soundsBefore), joined(c.sounds));
    // value(0) gives an empty string when there is no message, where an index would assert. The
    // status line repeats only a verdict or the failed initialisation; for a number too large it
    // stays empty.
    const QString verdict = c.messages.value(0);
    EXPECT_EQ(statusOf(*writer), verdict == kCorrect || verdict == kNoMatch ? verdict
                                 : c.sim.silent                             ? kInitFailed
                                                                            : QString());
  }
}

// The message names the device tried, on a line of its own, for whoever installs the writer.
TEST_F(CardCtrlTest, WithThePortClosedNothingIsSentAndTheDeviceTriedIsNamed) {
  const QString missing = pathOf("ttyNone");
  // When the index names no port there is no device to show, so the second line of the message
  // quotes the setting and its valid range instead.
  const struct {
    const char* what;
    QByteArray ini;
    QString tried;
  } cases[] = {
      {"a device that is not there", "DispositivoCOM2=" + missing.toLocal8Bit(), missing},
      {"a port beyond COM4", "PuertoEscritor=7",
       "PuertoEscritor=7 no nombra ningún puerto (de 0 a 3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    beginCase();
    writeZulIni("[ZUL_w]\r\n" + c.ini + "\r\n");
    TCardCtrl writer;
    writer.LocateOrCreateCard(-1, 17);
    ASSERT_FALSE(writer.PortOpen());
    // Preset to true, so that the check after the click proves that the write attempt cleared it.
    writer.WriteOk = true;
    writer.GrabaTarjeraClick();
    EXPECT_FALSE(writer.WriteOk);
    writer.VerificarTarjetaClick();
    const QString shown = kPortNotOpen + "\n" + c.tried;
    // One box for the write and one for the verification: both buttons check the port by
    // themselves.
    EXPECT_EQ(answers().messages(), QStringList({shown, shown}));
    EXPECT_EQ(statusOf(writer), kPortNotOpen);
  }
  EXPECT_EQ(sounds().played(), QStringList());
}

// Follows one card through its life on a simulator that remembers what was last written. Raising
// the version changes only the table, so the card passed still reads as 1088 while the record says
// 1090, and it matches again only after a second write.
TEST_F(CardCtrlTest, WrittenVerifiedReversionedAndTheOldCardNoLongerMatches) {
  auto sim = startWriter();
  TCardCtrl writer;
  const int id = writer.LocateOrCreateCard(-1, 17);
  writer.GrabaTarjeraClick();
  EXPECT_TRUE(writer.WriteOk);
  writer.VerificarTarjetaClick();
  answers().queueConfirm(true);
  writer.BitBtn2Click();
  EXPECT_EQ(storedCard(id), StoredCard({17, 1090, 1}));
  writer.VerificarTarjetaClick();  // the card passed still carries version 0
  writer.GrabaTarjeraClick();
  writer.VerificarTarjetaClick();
  EXPECT_EQ(answers().messages(), QStringList({kCorrect, kNoMatch, kCorrect}));

  const QStringList init{recvLine("/CL0/"), sentLine(kAckCr)};
  const QByteArray version0 = cardFrame("200000108800", 0);
  const QByteArray version1 = cardFrame("200000109000", 0x09);
  // Five exchanges in order: write, read, read, write, read, each with its own initialisation.
  // Nothing stands in the log between the two reads, which shows that the version change sends
  // nothing to the writer.
  EXPECT_EQ(joined(sim->stop()),
            joined(init + writeLog(version0, kEotCr) + init + readLog(version0 + '\r') + init +
                   readLog(version0 + '\r') + init + writeLog(version1, kEotCr) + init +
                   readLog(version1 + '\r')));
}

TEST_F(CardCtrlTest, TheTicketDeskWritesWithoutShowingTheWindow) {
  auto sim = startWriter();
  TCardCtrl writer;
  // Ticket cards have odd numbers: ticket 500 becomes 1001. No card is made current here, so
  // CodeToWrite alone has to be enough for the write.
  writer.CodeToWrite = 500 * 2 + 1;
  writer.GrabaTarjeraClick();
  EXPECT_TRUE(writer.WriteOk);
  EXPECT_FALSE(writer.isVisible());
  if (writer.PortOpen()) writer.ClosePort();
  EXPECT_FALSE(writer.PortOpen());
  const QStringList log = sim->stop();
  // Entries 0 and 1 are the initialisation, 2 and 3 the write order and its acknowledgement, and 4
  // the data frame. The size is asserted first so that a short log fails here instead of being
  // indexed past its end.
  ASSERT_GE(log.size(), 5);
  EXPECT_EQ(log[4], recvLine(cardFrame("200000100100", 0x01)));
  EXPECT_EQ(answers().texts(), QStringList());
}

TEST_F(CardCtrlTest, ClosingTheWindowFreesThePortAndWritesThePendingEdit) {
  auto sim = startWriter();
  int id = 0;
  {
    TCardCtrl writer;
    id = writer.LocateOrCreateCard(-1, 17);
    ASSERT_TRUE(writer.PortOpen());
    // Registered before exec(), which does not return until the window closes; the click and the
    // close have to run from inside its event loop.
    whenModalShown([](QWidget* window) {
      auto* shown = static_cast<TCardCtrl*>(window);
      QTest::mouseClick(control<QCheckBox>(*shown, "DBCheckBox2"), Qt::LeftButton);
      shown->close();
    });
    writer.exec();
    // The window object is still alive here, so it is closing the window that frees the port and
    // posts the edit, not the destructor.
    EXPECT_FALSE(writer.PortOpen());
    CardWriterLink other;
    other.OpenPort(sim->device());
    EXPECT_TRUE(other.PortOpen()) << "the port is free for the next window";
    EXPECT_EQ(writer.TbCards.state(), TableState::Browse) << "the box's change is written";
  }
  EXPECT_EQ(storedCard(id), StoredCard({17, 1088, 0, true}));
}

// A writer that never answers holds each exchange for its whole time limit (twenty reads). All
// that while the window paints and says it waits, the mouse is busy, and nothing the user does
// starts another exchange or closes the window.
TEST_F(CardCtrlTest, AWriterThatDoesNotAnswerKeepsTheWindowAliveAndBusy) {
  const struct {
    // A pointer to the button's handler, so that the same checks run for writing and for
    // verifying.
    const char* what;
    void (TCardCtrl::*press)();
  } cases[] = {{"write", &TCardCtrl::GrabaTarjeraClick},
               {"verify", &TCardCtrl::VerificarTarjetaClick}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    beginCase();
    auto sim = startWriter({.silent = true});
    auto writer = quickWriter();
    writer->LocateOrCreateCard(-1, 17);
    writer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(writer.get()));
    auto* status = control<QStatusBar>(*writer, "StatusBar1");
    auto* access = control<QCheckBox>(*writer, "DBCheckBox2");
    // Filled in by the timer during the wait and checked only afterwards. The starting values are
    // those that would fail the checks, so a callback that did not run cannot pass unnoticed.
    struct {
      bool ran = false;
      QString status;
      std::optional<Qt::CursorShape> cursor;
      bool buttonEnabled = true;
      int paints = 0;
    } during;
    // Built once the window is exposed and just before the button is pressed, so that paints from
    // the construction of the window are left out.
    PaintCounter paints(status);
    // The press below blocks in its own wait, so this has to be scheduled first. With twenty reads
    // of 100 ms the wait lasts about two seconds, and 300 ms falls well inside it.
    QTimer::singleShot(300, writer.get(), [&] {
      during.ran = true;
      during.status = status->currentMessage();
      if (const QCursor* cursor = QApplication::overrideCursor()) during.cursor = cursor->shape();
      during.buttonEnabled = control<QToolButton>(*writer, "GrabaTarjera")->isEnabled();
      // Read before the second press and the click, so that only paints made by the waiting window
      // itself are counted.
      during.paints = paints.count();
      (writer.get()->*c.press)();                 // a second exchange: none
      QTest::mouseClick(access, Qt::LeftButton);  // the user's click: dropped
      writer->close();                            // no closing while it waits
    });
    (writer.get()->*c.press)();
    ASSERT_TRUE(during.ran) << "the window follows its events while it waits";
    EXPECT_EQ(during.status, "Esperando al grabador…");
    EXPECT_EQ(during.cursor, Qt::WaitCursor);
    EXPECT_FALSE(during.buttonEnabled);
    EXPECT_GT(during.paints, 0) << "the status line was painted";
    EXPECT_TRUE(writer->isVisible());
    // The new card starts without access, so a click that had got through would have ticked the
    // box.
    EXPECT_FALSE(access->isChecked());
    // A null override cursor shows that each one set was also restored; one left over would keep
    // the whole application looking busy.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(control<QToolButton>(*writer, "GrabaTarjera")->isEnabled());
    EXPECT_EQ(statusOf(*writer), kInitFailed);
    EXPECT_FALSE(writer->WriteOk);
    writer->ClosePort();
    // A single initialisation in the log proves that the press made during the wait was dropped,
    // not queued to run after it.
    EXPECT_EQ(sim->stop(), QStringList{recvLine("/CL0/")}) << "one exchange only";
  }
}

}  // namespace
