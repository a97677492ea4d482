// Vehicles of a subscriber: the card mark, card assignment through the card writer window,
// deletion with the card, and the plate search.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "binding/dbgrid.h"
#include "binding/grid_input.h"
#include "subscribers/subscriber_fixture.h"

namespace {

// Gives each test one subscriber, m_ida, and helpers that open the window on it and double click
// its vehicles.
class VehicleTest : public SubscriberFileTest {
 protected:
  // The base SetUp comes first because the subscriber is added to the tables it prepares.
  void SetUp() override {
    SubscriberFileTest::SetUp();
    // No card writer port: the window opens, and nothing is sent.
    writeZulIni("[ZUL_w]\r\nPuertoEscritor=9\r\n");
    m_ida = addSubscriber({{"nombre", "Ana"}});
  }
  TForm1& openOnSubscriber() {
    TForm1& f = openForm();
    EXPECT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), m_ida));
    return f;
  }
  // Moves the current cell sideways and keeps the row, so the current vehicle does not change
  // before the double click.
  void selectColumn(int column) {
    auto* grid = control<DBGrid>("DBGrid2");
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
  }
  // Double click on the current vehicle's cell of column; runs whileShown inside the card writer
  // window when one is shown, and tells whether one was.
  bool doubleClickVehicle(
      int column, const std::function<void()>& whileShown = [] {}) {
    selectColumn(column);
    bool shown = false;
    if (column == 4) {
      // Must be set up before the handler is called: the modal window holds up DBGrid2DblClick
      // until this callback closes it. A failed ASSERT inside whileShown returns from that
      // callback alone, so close() still runs.
      whenModalShown(
          [&](QWidget* writer) {
            shown = true;
            whileShown();
            writer->close();
          },
          &form(), 2000);
    }
    // Calls the handler directly, without a mouse event; GridDoubleClicksReachTheirHandlers covers
    // the path from the mouse to it.
    form().DBGrid2DblClick();
    return shown;
  }
  // Returns an invalid QVariant for NULL, which keeps a vehicle that has no card apart from one
  // whose idCard is 0.
  QVariant storedIdCard(int idc) {
    StoredRow row("datos/vehiculos.db", "idc", idc);
    return row.isNull(QStringLiteral("idCard")) ? QVariant()
                                                : row.integer(QStringLiteral("idCard"));
  }

  int m_ida = 0;
};

// The picture stands for a positive idCard: NULL, -3 and 0 show none, 17 does.
TEST_F(VehicleTest, CardColumnShowsThePictureOnlyForACard) {
  const struct {
    QVariant idCard;
    bool picture;
  } cases[] = {{QVariant(), false}, {-3, false}, {0, false}, {17, true}};  // the grid's order
  for (const auto& c : cases) {
    Row row{{"matricula", "1234ABC"}};
    // An invalid QVariant leaves the field out of the row, so that vehicle is stored with idCard
    // NULL.
    if (c.idCard.isValid()) row.append({"idCard", c.idCard});
    addVehicle(m_ida, row);
  }
  openOnSubscriber();
  form().show();
  // The grid has to be on the visible pages before it is grabbed and its cells are measured.
  control<QTabWidget>("PageControl1")->setCurrentIndex(1);
  control<QTabWidget>("PageControl2")->setCurrentIndex(1);
  auto* grid = control<DBGrid>("DBGrid2");
  // One pixel of the CardOK picture serves as reference; a card cell whose centre has this colour
  // counts as showing the picture.
  const QRgb cardColour = control<QLabel>("CardOK")->pixmap().toImage().pixel(12, 12);
  const QImage shown = grid->viewport()->grab().toImage();
  for (int row = 0; row < int(std::size(cases)); ++row) {
    const QPoint card = grid->visualRect(grid->model()->index(row, 4)).center();
    const QPoint plate = grid->visualRect(grid->model()->index(row, 0)).center();
    EXPECT_EQ(shown.pixel(card) == cardColour, cases[row].picture) << row;
    // The plate cell must differ from the reference colour, or a matching background would pass
    // for a picture.
    EXPECT_NE(shown.pixel(plate), cardColour) << row;
  }
}

TEST_F(VehicleTest, DoubleClickOutsideTheCardColumnDoesNothing) {
  addVehicle(m_ida, {{"matricula", "1234ABC"}});
  openOnSubscriber();
  EXPECT_FALSE(doubleClickVehicle(0));
  EXPECT_EQ(count("datos/cards.db"), 0);
}

TEST_F(VehicleTest, DoubleClickWithoutVehiclesDoesNothing) {
  openOnSubscriber();
  selectColumn(4);
  // The handler is called without doubleClickVehicle, which for column 4 would wait for a writer
  // window that must not appear here.
  form().DBGrid2DblClick();
  EXPECT_EQ(count("datos/cards.db"), 0);
  EXPECT_TRUE(answers().shown().isEmpty());
}

TEST_F(VehicleTest, NewVehicleIsWrittenAndGetsACardBeforeTheWriterShows) {
  TForm1& f = openOnSubscriber();
  // The vehicle is left in Insert, unposted, so the handler itself has to write it before a card
  // can refer to its idc.
  f.TbVehiculos->insert();
  f.TbVehiculos->fieldByName(QStringLiteral("matricula")).setAsString(QStringLiteral("9876XYZ"));
  int idc = 0;
  // The checks run while the writer is open and read through fresh cursors, which proves that
  // vehicle and card are already stored at that moment.
  const bool shown = doubleClickVehicle(4, [&] {
    const QList<int> vehicles = ids("datos/vehiculos.db");
    ASSERT_EQ(vehicles.size(), 1);
    idc = vehicles[0];
    const QList<int> cards = ids("datos/cards.db");
    ASSERT_EQ(cards.size(), 1);
    StoredRow card("datos/cards.db", "id", cards[0]);
    EXPECT_EQ(card.integer(QStringLiteral("idowner")), idc);
    // The two idCard fields differ: in cards.db it is the number derived from the vehicle, 64 for
    // idc 1 and 128 for idc 2, while in vehiculos.db it holds the id of the card's row.
    EXPECT_EQ(card.integer(QStringLiteral("idCard")), idc * 64);
    EXPECT_EQ(storedIdCard(idc), cards[0]);
  });
  EXPECT_TRUE(shown);
  StoredRow vehicle("datos/vehiculos.db", "idc", idc);
  EXPECT_EQ(vehicle.text(QStringLiteral("matricula")), "9876XYZ");
  // The test sets just the plate; the owner comes from the subscriber the window stands on.
  EXPECT_EQ(vehicle.integer(QStringLiteral("ida")), m_ida);
}

TEST_F(VehicleTest, ExistingCardIsKeptAMissingOneReplaced) {
  const struct {
    const char* label;
    bool cardExists;
  } cases[] = {{"existing card", true}, {"card gone", false}};
  for (const auto& c : cases) {
    const int card = addVehicleWithCard(m_ida);
    // The owner is read before the card may be deleted, since afterwards this row can no longer be
    // looked up.
    const int idc = StoredRow("datos/cards.db", "id", card).integer(QStringLiteral("idowner"));
    if (!c.cardExists) deleteRow("datos/cards.db", "id", card);
    // Counted after the deletion. In the second case two cards were added and one removed, so the
    // count is 1 before and 2 after the double click.
    const int cardsBefore = count("datos/cards.db");
    TForm1& f = openOnSubscriber();
    ASSERT_TRUE(f.TbVehiculos->locate(QStringLiteral("idc"), idc));
    EXPECT_TRUE(doubleClickVehicle(4)) << c.label;
    const int stored = storedIdCard(idc).toInt();
    // A replacement must get an id other than the lost card's, and the vehicle must point to it.
    EXPECT_EQ(stored == card, c.cardExists) << c.label;
    EXPECT_EQ(count("datos/cards.db"), cardsBefore + (c.cardExists ? 0 : 1)) << c.label;
    EXPECT_TRUE(StoredRow("datos/cards.db", "id", stored).exists()) << c.label;
  }
}

TEST_F(VehicleTest, DeletingAVehicleDeletesItsCard) {
  const int withCard = addVehicleWithCard(m_ida);
  addVehicle(m_ida, {{"matricula", "SINCARD"}});
  const int otherCard = addCard(999);  // belongs to no vehicle of this subscriber
  TForm1& f = openOnSubscriber();
  ASSERT_EQ(f.TbVehiculos->recordCount(), 2);
  // After the first deletion the cursor stands on the remaining vehicle, so the same call removes
  // both, the one with a card and the one without.
  for (int i = 0; i < 2; ++i) f.TbVehiculos->deleteRecord();
  EXPECT_EQ(count("datos/vehiculos.db"), 0);
  EXPECT_FALSE(StoredRow("datos/cards.db", "id", withCard).exists());
  // Guards against deleting too much: a card with another owner has to survive.
  EXPECT_TRUE(StoredRow("datos/cards.db", "id", otherCard).exists());
  EXPECT_TRUE(answers().shown().isEmpty());
}

// The vehicle grid's context menu: "Eliminar" asks as Delete does and takes the card with the
// vehicle; "Añadir" starts a new vehicle as Insert does.
TEST_F(VehicleTest, TheGridsMenuDeletesWithTheCardAndAddsAVehicle) {
  // Added first so that the carded vehicle is the last row, as cardOwner expects.
  addVehicle(m_ida, {{"matricula", "SINCARD"}});
  const int withCard = addVehicleWithCard(m_ida);
  TForm1& f = openOnSubscriber();
  f.show();
  control<QTabWidget>("PageControl1")->setCurrentIndex(1);
  control<QTabWidget>("PageControl2")->setCurrentIndex(1);
  auto* grid = control<DBGrid>("DBGrid2");
  const int cardOwner = f.TbVehiculos->recordCount() - 1;  // the carded vehicle comes last
  // The answer is queued beforehand because the question comes up while the menu command is still
  // running.
  answers().queueConfirm(true);
  useContextMenu(grid->viewport(), cellCentre(*grid, cardOwner, 0), "Eliminar");
  EXPECT_EQ(answers().texts(), QStringList{"¿Eliminar el registro actual?"});
  EXPECT_EQ(count("datos/vehiculos.db"), 1);
  EXPECT_FALSE(StoredRow("datos/cards.db", "id", withCard).exists());
  useContextMenu(grid->viewport(), cellCentre(*grid, 0, 0), "Añadir");
  EXPECT_EQ(f.TbVehiculos->state(), TableState::Insert);
  // One vehicle is left in row 0, so the new one takes row 1.
  EXPECT_EQ(grid->currentIndex().row(), 1);
}

// The typed text is matched against the start of the plate. "1234" finds 1234abc ahead of 1234ABD,
// which a case-sensitive order would reverse, and its owner was added last, so taking the first
// subscriber with a match would fail.
TEST_F(VehicleTest, PlateSearchShowsTheOwnerOfTheFirstMatchingPlate) {
  const int second = addSubscriber({{"nombre", "Pedro"}});
  const int third = addSubscriber({{"nombre", "Luis"}});
  addVehicle(m_ida, {{"matricula", "5678BBB"}});
  addVehicle(third, {{"matricula", "1234abc"}});
  addVehicle(second, {{"matricula", "1234ABD"}});
  const struct {
    const char* typed;
    int expectedIda;
    bool ficha;
  } cases[] = {{"1234", third, true}, {"1234ABD", second, true}, {"99", m_ida, false}};
  for (const auto& c : cases) {
    // A new window for each case puts the search back on m_ida and the first page, which is what
    // the "99" case expects to find unchanged.
    TForm1& f = openOnSubscriber();
    auto* pages = control<QTabWidget>("PageControl1");
    control<QTabWidget>("PageControl2")->setCurrentIndex(2);
    control<QLineEdit>("Buscador")->setText(QLatin1String(c.typed));
    control<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(currentIda(), c.expectedIda) << c.typed;
    EXPECT_EQ(pages->currentIndex(), c.ficha ? 1 : 0) << c.typed;
    // The search turns the outer page and leaves the inner one where the user was.
    EXPECT_EQ(control<QTabWidget>("PageControl2")->currentIndex(), 2) << c.typed;
    EXPECT_FALSE(f.TbBusqMatriculas->isActive()) << c.typed;
  }
  EXPECT_TRUE(answers().shown().isEmpty());
}

// A real double click on each grid reaches its handler.
TEST_F(VehicleTest, GridDoubleClicksReachTheirHandlers) {
  addVehicle(m_ida, {{"matricula", "1234ABC"}});
  addInvoice(m_ida, QDate(2025, 3, 1), QDate(2025, 4, 1), 30.50_eur, false);
  openOnSubscriber();
  form().show();
  auto* pages = control<QTabWidget>("PageControl1");
  auto* subPages = control<QTabWidget>("PageControl2");
  // Sends a mouse event to the cell in row 0. The cell's position comes from the laid out grid, so
  // its page must be turned to first.
  const auto doubleClick = [&](const char* gridName, int column) {
    auto* grid = control<DBGrid>(gridName);
    const QPoint cell = grid->visualRect(grid->model()->index(0, column)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  };

  pages->setCurrentIndex(0);
  doubleClick("DBGrid1", 1);
  // This page holds the inner tabs, so the first double click also brings the next two grids
  // within reach.
  EXPECT_EQ(pages->currentIndex(), 1);

  subPages->setCurrentIndex(1);
  bool writerShown = false;
  whenModalShown(
      [&](QWidget* writer) {
        writerShown = true;
        writer->close();
      },
      &form(), 2000);
  doubleClick("DBGrid2", 4);
  EXPECT_TRUE(writerShown);

  subPages->setCurrentIndex(2);
  // No value stands for a cancelled prompt; it is queued first because the double click asks at
  // once.
  answers().queueInput(std::nullopt);
  doubleClick("DBGrid3", 1);
  // Stops unless exactly one prompt was shown, as the next line reads element 0.
  ASSERT_EQ(answers().shown().size(), 1);
  EXPECT_EQ(answers().shown()[0].text, "Importe:");
}

}  // namespace
