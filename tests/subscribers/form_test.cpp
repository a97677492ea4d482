// The subscriber file window: construction, search, record editing, pending writes, deletion.
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "binding/dbcontrols.h"
#include "binding/dbnavigator.h"
#include "subscribers/subscriber_fixture.h"

namespace {

// The four tables that opening the window creates. One test expects none of them after a failed
// construction, another expects all of them to exist with no rows.
const QStringList kCreatedFiles{"datos/abonados.db", "datos/vehiculos.db", "datos/cards.db",
                                "datos/TbFacturas.db"};

// Built directly on DeskTest, not on SubscriberFileTest like the other fixtures here, because its
// test needs an installation that lacks the types table.
class ConstructionTest : public DeskTest {};

TEST_F(ConstructionTest, WithoutTheTypesTableTheWindowDoesNotOpen) {
  // The exception alone is not enough: the loop after it checks that the failed constructor left
  // none of the four tables behind, so the types table has to be needed before anything is
  // created.
  EXPECT_THROW(TForm1 form(nullptr), EngineError);
  for (const QString& file : kCreatedFiles)
    EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
}

class FormTest : public SubscriberFileTest {};

TEST_F(FormTest, CreatesItsFourTablesEmpty) {
  openForm();
  for (const QString& file : kCreatedFiles) EXPECT_EQ(count(file), 0) << file.toStdString();
  EXPECT_EQ(control<QTabWidget>("PageControl1")->currentWidget()->objectName(), "TabSheet1");
  EXPECT_EQ(control<QTabWidget>("PageControl2")->currentWidget()->objectName(), "TabSheet3");
  EXPECT_EQ(control<QComboBox>("SelIndex")->currentText(), "nombre");
}

TEST_F(FormTest, ReadsPeriodAmountsAndPassword) {
  // Without settings every amount is 0 and a built-in password applies. In the second case the
  // decimal comma is read, and 85,755 becomes 857550 because Money counts ten-thousandths. The
  // second amount has no key in that text and stays 0.
  const struct {
    QByteArray ini;
    PeriodAmountTable amounts;
    const char* password;
  } cases[] = {
      {"", {0, 0, 0, 0}, "pimento"},
      {"[ZUL_g]\r\nImporteMensual=30,50\r\nImporteTrimestral=85,755\r\nImporteAnual=300\r\n"
       "cfgPWD=Caja2005\r\n",
       {30.50_eur, 0, 857550, 300_eur},
       "Caja2005"},
  };
  for (const auto& c : cases) {
    writeZulIni(c.ini);
    // A new window is opened on each pass, after the ini is written, because the amounts and the
    // password are compared as they stand right after opening.
    TForm1& f = openForm();
    EXPECT_EQ(f.PeriodAmounts, c.amounts) << c.ini.toStdString();
    EXPECT_TRUE(f.AdminPassword.matches(QLatin1String(c.password))) << c.ini.toStdString();
  }
}

// --- Incremental search ----------------------------------------------------------------------

struct SearchCase {
  // Becomes the last part of the test's name through the lambda at the instantiation, so it has to
  // be unique and made of letters, digits or underscores.
  const char* label;
  int selIndex;  // -1: no item selected
  QString typed;
  // Subscribers are numbered from 1 in the order SetUp adds them. The cursor starts on 3, so 3 is
  // also the result when the search moves nothing.
  int expectedIda;
};

class SearchTest : public SubscriberFileTest, public testing::WithParamInterface<SearchCase> {
 protected:
  // Several rows share a prefix on purpose: "gar" begins the surnames of 2, 3 and 5, and "12"
  // begins the dni of the same three. The expected hit is the lowest ida, 2. Row 4 has no dni and
  // carries the accented letters and the telephone.
  void SetUp() override {
    SubscriberFileTest::SetUp();
    addSubscriber({{"nombre", "Luis"}, {"apellidos", "Pérez"}, {"dni", "45123"}});
    addSubscriber({{"nombre", "Ana"}, {"apellidos", "García López"}, {"dni", "12345"}});
    addSubscriber({{"nombre", "Pedro"}, {"apellidos", "GARRIDO"}, {"dni", "1299"}});
    addSubscriber({{"nombre", "Íñigo"}, {"apellidos", "Peña"}, {"telefono1", "912345"}});
    addSubscriber({{"nombre", "Marta"}, {"apellidos", "garcía"}, {"dni", "12"}});
  }
};

TEST_P(SearchTest, FindsTheFirstPrefixInIdaOrder) {
  const SearchCase& c = GetParam();
  TForm1& f = openForm();
  // Starting on 3 shows that the search does not simply go on from the cursor: "12" also matches
  // row 3, yet row 2 is expected. It also makes an unmoved cursor visible when nothing matches.
  ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), 3));
  control<QComboBox>("SelIndex")->setCurrentIndex(c.selIndex);
  auto* buscador = control<QLineEdit>("Buscador");
  // setText enters the text without any key event, so the search needs the key click that follows.
  // End leaves the typed text as it is.
  buscador->setText(c.typed);
  QTest::keyClick(buscador, Qt::Key_End);  // any key release searches
  EXPECT_EQ(currentIda(), c.expectedIda);
  EXPECT_TRUE(answers().shown().isEmpty());
}

// The items are 0 nombre, 1 apellidos, 2 dni and 3 telefono1. Case and accents must not matter:
// "íÑi" finds Íñigo. The empty text is a prefix of everything and gives row 1, while with no item
// selected "Ana" is not looked up, although row 2 would match.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTest,
    testing::Values(SearchCase{"DniPrefix", 2, "12", 2}, SearchCase{"SurnameAnyCase", 1, "gar", 2},
                    SearchCase{"SurnameUpper", 1, "GARR", 3},
                    SearchCase{"SpanishLettersFolded", 1, "PEÑA", 4},
                    SearchCase{"AccentedName", 0, "íÑi", 4}, SearchCase{"Telephone", 3, "912", 4},
                    SearchCase{"EmptyTextIsTheFirst", 0, "", 1},
                    SearchCase{"NoMatchKeepsTheCursor", 0, "Zacarías", 3},
                    SearchCase{"NoFieldSelected", -1, "Ana", 3}),
    [](const testing::TestParamInfo<SearchCase>& info) { return info.param.label; });

TEST_F(FormTest, TypingSearchesAtEveryKey) {
  addSubscriber({{"apellidos", "Gómez"}});
  addSubscriber({{"apellidos", "García"}});
  openForm();
  control<QComboBox>("SelIndex")->setCurrentIndex(1);
  auto* buscador = control<QLineEdit>("Buscador");
  // Both surnames begin with "g", so the lower ida wins. After the "a" only García still fits and
  // the cursor moves to 2.
  QTest::keyClicks(buscador, "g");
  EXPECT_EQ(currentIda(), 1);
  QTest::keyClicks(buscador, "a");
  EXPECT_EQ(currentIda(), 2);
}

TEST_F(FormTest, DoubleClickInTheLocatorShowsTheGeneralPage) {
  addSubscriber({{"nombre", "Ana"}});
  openForm();
  auto* pages = control<QTabWidget>("PageControl1");
  auto* subPages = control<QTabWidget>("PageControl2");
  // Both tab controls are first put on other pages than the expected ones, so the checks pass only
  // if the double click changes each of them.
  subPages->setCurrentIndex(2);
  pages->setCurrentIndex(0);
  form().DBGrid1DblClick();
  EXPECT_EQ(pages->currentWidget()->objectName(), "TabSheet2");
  EXPECT_EQ(subPages->currentWidget()->objectName(), "TabSheet3");
}

// --- Record editing --------------------------------------------------------------------------

class RecordTest : public SubscriberFileTest {
 protected:
  void SetUp() override {
    SubscriberFileTest::SetUp();
    m_ida = addSubscriber({{"nombre", "Ana"}, {"direccion", "Calle Sol 2"}, {"estado", 0}});
    openForm();
    form().show();
    // A widget reports focus only in the active window, and one on a hidden page cannot take it.
    // The form is therefore shown and activated, and the record page selected, before the tests
    // type or check focus.
    QApplication::setActiveWindow(&form());
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
  }
  // Types over the old address with real key presses, as a user would, which puts the table in
  // Edit state. Nothing is written yet: the tests trigger the write or the cancel themselves.
  void typeAddress(const QString& text) {
    auto* edit = control<DBEdit>("DBEdit3");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Looks the row up in the table file and not in the form's control, so a change that is still
  // pending does not count as stored.
  QString storedAddress() {
    return StoredRow("datos/abonados.db", "ida", m_ida).text(QStringLiteral("direccion"));
  }
  int m_ida = 0;
};

TEST_F(RecordTest, EnterAdvancesAlongTheChain) {
  // The order Enter follows, which is not that of the names: DBEdit6 comes between DBEdit2 and
  // DBEdit3. Ten controls give nine steps, and the last control keeps the focus.
  const char* const chain[] = {"DBEdit1", "DBEdit2", "DBEdit6", "DBEdit3", "DBEdit4",
                               "DBEdit5", "DBEdit7", "DBEdit8", "DBEdit9", "DBLookupComboBox2"};
  for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
    auto* from = control<QWidget>(chain[i]);
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_TRUE(control<QWidget>(chain[i + 1])->hasFocus()) << chain[i];
  }
  auto* last = control<QWidget>("DBLookupComboBox2");
  QTest::keyClick(last, Qt::Key_Return);
  EXPECT_TRUE(last->hasFocus());
  EXPECT_TRUE(form().isVisible());
  EXPECT_TRUE(answers().shown().isEmpty());
}

TEST_F(RecordTest, EnterWritesTheRecordSilently) {
  typeAddress("Calle Mayor 1");
  QTest::keyClick(control<DBEdit>("DBEdit3"), Qt::Key_Return);
  EXPECT_EQ(storedAddress(), "Calle Mayor 1");
  EXPECT_EQ(form().TbAbonados->state(), TableState::Browse);
  // Nothing left to write: still no box, nothing changes.
  QTest::keyClick(control<DBEdit>("DBEdit4"), Qt::Key_Return);
  EXPECT_EQ(storedAddress(), "Calle Mayor 1");
  EXPECT_EQ(form().TbAbonados->state(), TableState::Browse);
  EXPECT_TRUE(answers().shown().isEmpty());
}

TEST_F(RecordTest, EscapeInTheRecordDropsItsChangesAndKeepsTheWindow) {
  typeAddress("Calle Luna 9");
  // Makes sure a change is really pending; otherwise the checks after Escape would hold without
  // anything having been dropped.
  ASSERT_EQ(form().TbAbonados->state(), TableState::Edit);
  QTest::keyClick(control<DBEdit>("DBEdit3"), Qt::Key_Escape);
  EXPECT_EQ(form().TbAbonados->state(), TableState::Browse);
  EXPECT_EQ(control<DBEdit>("DBEdit3")->text(), "Calle Sol 2");
  EXPECT_EQ(storedAddress(), "Calle Sol 2");
  EXPECT_TRUE(form().isVisible());
  // With nothing pending, Escape still leaves the window open.
  QTest::keyClick(control<DBEdit>("DBEdit3"), Qt::Key_Escape);
  EXPECT_TRUE(form().isVisible());
  EXPECT_TRUE(answers().shown().isEmpty());
}

TEST_F(RecordTest, PendingEditIsWrittenOnPageChangesAndClosing) {
  // Closing comes last because the earlier cases still need the window on screen to type into.
  const struct {
    const char* label;
    std::function<void()> action;
  } cases[] = {
      {"sub-page", [&] { control<QTabWidget>("PageControl2")->setCurrentIndex(1); }},
      {"main page", [&] { control<QTabWidget>("PageControl1")->setCurrentIndex(0); }},
      {"closing", [&] { form().close(); }},
  };
  for (const auto& c : cases) {
    // The label makes each address different, so a value stored by an earlier case cannot pass for
    // this one's write.
    const QString address = QStringLiteral("Avenida %1").arg(QLatin1String(c.label));
    // Returns to the address field's page, since the first case leaves the second sub-page showing
    // and the second case leaves the locator showing.
    control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    control<QTabWidget>("PageControl2")->setCurrentIndex(0);
    typeAddress(address);
    ASSERT_EQ(form().TbAbonados->state(), TableState::Edit) << c.label;
    c.action();
    EXPECT_EQ(storedAddress(), address) << c.label;
    EXPECT_EQ(form().TbAbonados->state(), TableState::Browse) << c.label;
  }
}

// A write the table refuses on closing (here: another desk deleted the record meanwhile) is shown
// and keeps the window open; Escape drops the change and the window closes.
TEST_F(RecordTest, ARefusedWriteOnClosingKeepsTheWindowOpen) {
  typeAddress("Calle Luna 9");
  {
    // Stands in for the other desk: a second Table on the same file removes the row while the form
    // holds an unwritten edit of it. The form learns of this only when closing tries to write.
    Table other(QStringLiteral("datos/abonados.db"));
    other.open();
    ASSERT_TRUE(other.locate(QStringLiteral("ida"), currentIda()));
    other.deleteRecord();
  }
  form().close();
  EXPECT_TRUE(form().isVisible());
  ASSERT_EQ(answers().errors().size(), 1);
  EXPECT_TRUE(answers().errors().front().contains(QStringLiteral("abonados")))
      << answers().errors().front().toStdString();
  QTest::keyClick(control<DBEdit>("DBEdit3"), Qt::Key_Escape);
  form().close();
  EXPECT_FALSE(form().isVisible());
}

TEST_F(FormTest, NewSubscriberStartsInAltaMonthlyRegisteredToday) {
  // The clock is set before the window opens, so that the registration date can be compared with a
  // fixed day.
  testClock().set(QDate(2005, 3, 15), QTime(10, 0));
  TForm1& f = openForm();
  control<DBNavigator>("DBNavigator1")->click(DBNavigator::Insert);
  ASSERT_EQ(f.TbAbonados->state(), TableState::Insert);
  // Only the name is filled in; the date, status and period checked below have to come from the
  // insert itself.
  f.TbAbonados->fieldByName(QStringLiteral("nombre")).setAsString(QStringLiteral("Nuevo"));
  f.TbAbonados->post();
  StoredRow row("datos/abonados.db", "ida", currentIda());
  EXPECT_EQ(row.date(QStringLiteral("falta")), QDate(2005, 3, 15));
  EXPECT_EQ(row.integer(QStringLiteral("estado")), 0);
  // Tells a stored 0 from an empty field, which the comparison with 0 might not do.
  EXPECT_FALSE(row.isNull(QStringLiteral("estado")));
  EXPECT_EQ(row.integer(QStringLiteral("fperiodo")), 0);
  EXPECT_FALSE(row.isNull(QStringLiteral("fperiodo")));
  EXPECT_EQ(control<QComboBox>("ComboBox1")->currentIndex(), 0);
}

// --- Deletion --------------------------------------------------------------------------------

struct DeletionCase {
  const char* label;
  int vehicles;  // each with a card
  bool answer;
};

class DeletionTest : public SubscriberFileTest, public testing::WithParamInterface<DeletionCase> {};

TEST_P(DeletionTest, RemovesVehiclesAndCardsKeepsInvoices) {
  const DeletionCase& c = GetParam();
  // A second subscriber with one vehicle and card, which no case may touch. This is the 1 in the
  // counts below.
  const int other = addSubscriber({{"nombre", "Otro"}});
  const int otherCard = addVehicleWithCard(other);
  const int ida = addSubscriber({{"nombre", "Borrado"}});
  for (int i = 0; i < c.vehicles; ++i) addVehicleWithCard(ida);
  addInvoice(ida, QDate(2005, 3, 1), QDate(2005, 4, 1), 30.50_eur, true);
  TForm1& f = openForm();
  ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), ida));
  // Queued beforehand because the question is asked inside deleteRecord, which returns only once
  // it is answered.
  answers().queueConfirm(c.answer);

  f.TbAbonados->deleteRecord();

  ASSERT_EQ(answers().shown().size(), 1);
  EXPECT_EQ(answers().shown()[0].title, "ZUL: Eliminación");
  EXPECT_EQ(answers().shown()[0].text, "¿Eliminar al abonado actual?");
  // After a confirmed deletion none of the subscriber's vehicles remain, so the files hold 1 row
  // each. When cancelled with three vehicles they hold 1 + 3 = 4. The invoice stays in either
  // case.
  const int kept = c.answer ? 0 : c.vehicles;
  EXPECT_EQ(StoredRow("datos/abonados.db", "ida", ida).exists(), !c.answer);
  EXPECT_EQ(count("datos/vehiculos.db"), 1 + kept);
  EXPECT_EQ(count("datos/cards.db"), 1 + kept);
  EXPECT_TRUE(StoredRow("datos/cards.db", "id", otherCard).exists());
  EXPECT_EQ(count("datos/TbFacturas.db"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeletionTest,
                         testing::Values(DeletionCase{"ThreeVehicles", 3, true},
                                         DeletionCase{"NoVehicles", 0, true},
                                         DeletionCase{"Cancelled", 3, false}),
                         [](const testing::TestParamInfo<DeletionCase>& info) {
                           return info.param.label;
                         });

// A vehicle or a card that cannot be removed (another program holds its file past the busy
// timeout) stops the deletion: the subscriber stays with its vehicles, and the error is shown.
TEST_F(FormTest, AFailedVehicleDeletionKeepsTheSubscriber) {
  const struct {
    const char* what;
    const char* heldFile;
    // The name that the error shown has to contain, which tells which of the two removals failed.
    const char* table;
    const char* field;  // the other program's change, to a row of another subscriber
    QVariant value;
    int cardsLeft;  // of the subscriber's two
  } cases[] = {
      {"the cards file held", "datos/cards.db", "cards", "vCard", 5, 2},
      // The card of the vehicle being removed goes first; the vehicle keeps its card number.
      {"the vehicles file held", "datos/vehiculos.db", "vehiculos", "matricula", "HELD", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's question and error, since exactly one error is expected per case.
    answers().clear();
    addVehicleWithCard(addSubscriber({{"nombre", "Otro"}}));
    const int ida = addSubscriber({{"nombre", "Guardado"}});
    const QList<int> cards{addVehicleWithCard(ida), addVehicleWithCard(ida)};
    // Counted afresh on each pass because rows pile up: a failed deletion keeps its vehicles, so
    // the count is 3 in the first case and 6 in the second.
    const int vehiclesBefore = count("datos/vehiculos.db");
    TForm1& f = openForm();
    ASSERT_TRUE(f.TbAbonados->locate(QStringLiteral("ida"), ida));
    Table holder{QLatin1String(c.heldFile)};
    holder.open();
    // Without the open transaction the post below would not keep the file locked during the
    // deletion.
    holder.startTransaction();
    holder.first();
    holder.edit();
    holder.fieldByName(QLatin1String(c.field)).setValue(c.value);
    holder.post();  // the write lock is taken and kept until the commit
    answers().queueConfirm(true);

    f.TbAbonados->deleteRecord();
    // Ends the other program's hold only after the deletion has failed, and before the files are
    // read again for the checks.
    holder.commit();

    EXPECT_TRUE(StoredRow("datos/abonados.db", "ida", ida).exists());
    EXPECT_EQ(f.TbAbonados->fieldByName(QStringLiteral("ida")).asInteger(), ida);
    EXPECT_EQ(count("datos/vehiculos.db"), vehiclesBefore);
    int cardsLeft = 0;
    // Both cards remain if the first card removal is refused. With the vehicles file held, one
    // card is already gone when its vehicle cannot be removed, and the deletion stops before the
    // second, leaving 1.
    for (const int card : cards) cardsLeft += StoredRow("datos/cards.db", "id", card).exists();
    EXPECT_EQ(cardsLeft, c.cardsLeft);
    const QStringList errors = answers().errors();
    ASSERT_EQ(errors.size(), 1) << answers().texts().join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].contains(QLatin1String(c.table))) << errors[0].toStdString();
  }
}

}  // namespace
