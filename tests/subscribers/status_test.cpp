// The status selector, the selector refresh and the card update on every subscriber write.
#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include "binding/dbcontrols.h"
#include "subscribers/subscriber_fixture.h"

namespace {

// The runs of spaces are part of the message and are compared as they stand.
const QString kSancionado = QStringLiteral("   SANCIONADO    Pase por CAJA");

// Each test adds its subscriber, opens the form, changes something and then reads the cards back
// from the file. One of the two types grants access and the other does not, each with its own
// message.
class StatusTest : public SubscriberFileTest {
 protected:
  void SetUp() override {
    SubscriberFileTest::SetUp();
    m_openType = addType("Residente", true, "Bienvenido   a casa");
    m_closedType = addType("Nocturno", false, "Solo de noche");
  }
  // A subscriber of tipoa in estado with two vehicles, both with a card.
  void addSubscriberWithTwoCards(const QVariant& tipoa, int estado) {
    // Without a valid tipoa the field is left out of the row altogether, which gives a subscriber
    // with no type.
    Row row{{"nombre", "Ana"}, {"estado", estado}};
    if (tipoa.isValid()) row.append({"tipoa", tipoa});
    m_ida = addSubscriber(row);
    // Two cards, so an update that stops after the first vehicle fails.
    m_cards = {addVehicleWithCard(m_ida), addVehicleWithCard(m_ida)};
  }
  // Reads the stored cards, not the form. idh is expected to hold the subscriber's type.
  void expectCards(bool acceso, const QString& msg, int idh, bool vip) {
    for (int card : m_cards) {
      StoredRow row("datos/cards.db", "id", card);
      EXPECT_EQ(row.boolean(QStringLiteral("acceso")), acceso) << card;
      EXPECT_EQ(row.text(QStringLiteral("msg")), msg) << card;
      EXPECT_EQ(row.integer(QStringLiteral("idh")), idh) << card;
      EXPECT_EQ(row.boolean(QStringLiteral("vip")), vip) << card;
    }
  }
  int storedEstado() {
    return StoredRow("datos/abonados.db", "ida", m_ida).integer(QStringLiteral("estado"));
  }

  int m_openType = 0;
  int m_closedType = 0;
  int m_ida = 0;
  // Cards of the subscriber added last; a further call replaces them together with m_ida.
  QList<int> m_cards;
};

// A choice in the status selector with the status and card contents it must lead to.
struct StatusCase {
  const char* label;
  int position;       // item picked; -1: typed text below instead
  const char* typed;  // text that names no item
  int estado;
  bool acceso;
  const char* msg;
};

class StatusChangeTest : public StatusTest, public testing::WithParamInterface<StatusCase> {};

// The subscriber starts in status 1, so the Sancionado row picks the status already stored and
// still expects both cards to carry its message.
TEST_P(StatusChangeTest, StoresTheStatusAndUpdatesEveryCard) {
  const StatusCase& c = GetParam();
  addSubscriberWithTwoCards(m_openType, 1);
  openForm();
  if (c.position >= 0)
    pick("ComboBox1", c.position);
  else
    typeInto("ComboBox1", QString::fromLatin1(c.typed));
  EXPECT_EQ(storedEstado(), c.estado);
  EXPECT_EQ(form().TbAbonados->state(), TableState::Browse);
  expectCards(c.acceso, QString::fromLatin1(c.msg), m_openType, false);
  EXPECT_TRUE(answers().shown().isEmpty());
}

// Only item 0 takes access and message from the subscriber's type. The others refuse access with a
// fixed text, whatever the type allows, and text that names no item is stored as -1 with a message
// of its own.
INSTANTIATE_TEST_SUITE_P(
    Items, StatusChangeTest,
    testing::Values(
        StatusCase{"Alta", 0, nullptr, 0, true, "Bienvenido   a casa"},
        StatusCase{"Sancionado", 1, nullptr, 1, false, "   SANCIONADO    Pase por CAJA"},
        StatusCase{"BajaImpagado", 2, nullptr, 2, false, " BAJA ImPagado   Pase por CAJA"},
        StatusCase{"Baja", 3, nullptr, 3, false, "BAJA DEFINITIVA  Pase por CAJA"},
        StatusCase{"TypedText", -1, "Moroso", -1, false, "Por favor,         Pase por CAJA"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.label; });

// Status 0 alone does not open the gate: the type's own access flag decides.
TEST_F(StatusTest, AltaWithAClosedTypeRefusesAccessWithTheTypesMessage) {
  addSubscriberWithTwoCards(m_closedType, 1);
  openForm();
  pick("ComboBox1", 0);
  expectCards(false, QStringLiteral("Solo de noche"), m_closedType, false);
}

// The type cursor stays on another type when the subscriber's is not found: its message must not
// reach the cards.
TEST_F(StatusTest, AltaWithAnUnknownTypeGivesNoAccessAndNoMessage) {
  const struct {
    const char* label;
    QVariant tipoa;
  } cases[] = {{"deleted type", 99}, {"empty type", QVariant()}};
  // Each pass adds another subscriber and opens the form again, so the record has to be located by
  // its ida.
  for (const auto& c : cases) {
    addSubscriberWithTwoCards(c.tipoa, 1);
    TForm1& f = openForm();
    ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), m_ida));
    // Puts the type cursor on the type that grants access. If a failed lookup went unnoticed, the
    // cards would get its welcome message and access.
    ASSERT_TRUE(f.TbTAbonados->locate(QStringLiteral("idta"), m_openType));
    pick("ComboBox1", 0);
    EXPECT_EQ(storedEstado(), 0) << c.label;
    // An invalid QVariant converts to 0, so a subscriber without a type expects idh 0 and the
    // unknown type expects 99.
    expectCards(false, QString(), c.tipoa.toInt(), false);
  }
}

TEST_F(StatusTest, VipTickReachesEveryCardOnEnter) {
  addSubscriberWithTwoCards(m_openType, 0);
  openForm();
  form().show();
  // Simulated clicks and keys depend on focus, so the form is shown and made active first.
  QApplication::setActiveWindow(&form());
  control<QTabWidget>("PageControl1")->setCurrentIndex(1);
  QTest::mouseClick(control<DBCheckBox>("DBCheckBox1"), Qt::LeftButton);
  // The checks follow Enter in the edit box, which has to store the tick and carry it to the
  // cards.
  QTest::keyClick(control<DBEdit>("DBEdit1"), Qt::Key_Return);
  EXPECT_TRUE(StoredRow("datos/abonados.db", "ida", m_ida).boolean(QStringLiteral("vip")));
  expectCards(true, QStringLiteral("Bienvenido   a casa"), m_openType, true);
}

// A card counts as a vehicle's only when the vehicle's idCard names it; the card's own reference
// to the vehicle is not enough.
TEST_F(StatusTest, VehiclesWithoutACardAreSkipped) {
  addSubscriberWithTwoCards(m_openType, 0);
  const int withoutCard = addVehicle(m_ida);
  const int stray = addCard(withoutCard);  // owned by that vehicle, yet not its card
  addVehicle(m_ida, {{"idCard", 4711}});   // names no card
  openForm();
  pick("ComboBox1", 1);
  EXPECT_EQ(storedEstado(), 1);
  expectCards(false, kSancionado, m_openType, false);
  // The stray card keeps its null message, so it was not updated.
  EXPECT_TRUE(StoredRow("datos/cards.db", "id", stray).isNull(QStringLiteral("msg")));
  // The two regular cards and the stray one: no card was created for the number 4711.
  EXPECT_EQ(count("datos/cards.db"), 3);
  EXPECT_TRUE(answers().shown().isEmpty());
}

// Values without an item, status -1 and period 7, must leave the selector with no selection. The
// last row then checks that valid values select an item again.
TEST_F(StatusTest, SelectorsFollowTheCurrentSubscriber) {
  const struct {
    int estado;
    int fperiodo;
    int statusItem;
    int periodItem;
  } cases[] = {{1, 2, 1, 2}, {3, 0, 3, 0}, {-1, 7, -1, -1}, {0, 3, 0, 3}};
  for (const auto& c : cases) addSubscriber({{"estado", c.estado}, {"fperiodo", c.fperiodo}});
  TForm1& f = openForm();
  // Relies on the form opening at the first subscriber and on next() following the order in which
  // they were added.
  for (const auto& c : cases) {
    EXPECT_EQ(control<QComboBox>("ComboBox1")->currentIndex(), c.statusItem) << c.estado;
    EXPECT_EQ(control<QComboBox>("ComboBox2")->currentIndex(), c.periodItem) << c.fperiodo;
    f.TbAbonados->next();
  }
}

}  // namespace
