/*
 * Runs the subscriber window: finding and editing subscribers, their vehicles and cards, and
 * renewing, paying and deleting their invoices. The vehicle and invoice tables follow the current
 * subscriber, so moving TbAbonados changes what the other lists and the loops over them see.
 * Changes to status, type or the vip mark are carried to the cards through the data source's
 * update event, while a payment writes the invoice and its journal row first and then the
 * subscriber and the cards. Edits still pending are posted when the user changes page and when the
 * window closes.
 */
#include "zulg_abonados.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <algorithm>

#include "binding/datasource.h"
#include "binding/dbcontrols.h"
#include "binding/dbgrid.h"
#include "binding/dbnavigator.h"
#include "binding/view_actions.h"
#include "card_state_delegate.h"
#include "cardaccess.h"
#include "cardwriter/crd_ctrl.h"
#include "cash/journal.h"
#include "data/schema.h"
#include "data/table.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/guarded_connect.h"
#include "platform/regional.h"
#include "platform/window_frame.h"
#include "subscribers/invoices.h"
#include "ui_zulg_abonados.h"
#include "values/money.h"
#include "zulg_qrLabonados.h"

namespace {

const char* const kBadAmountMsg = "El importe introducido no es correcto";
// Has to match the place of the card number among the columns given to DBGrid2, counted from 0:
// both the picture delegate and the double click rely on it.
constexpr int kCardColumn = 4;  // "T" of the vehicle grid

QDate dateField(Table& table, const char* name) {
  return dateTimeToDate(table.fieldByName(QLatin1String(name)).asDateTime());
}

void setDateField(Table& table, const char* name, const QDate& date) {
  table.fieldByName(QLatin1String(name)).setAsDateTime(dateToDateTime(date));
}

int intField(Table& table, const char* name) {
  return table.fieldByName(QLatin1String(name)).asInteger();
}

// A post with nothing being edited is an error, so the state is tested first.
void postPending(Table& table) {
  if (table.isEditing()) table.post();
}

// Position of the item whose text is the selector's text; -1 when the text names no item.
int itemPosition(const QComboBox* selector) { return selector->findText(selector->currentText()); }

// No locate for a type or a card matches 0: their numbers start at 1.
bool locateById(Table& table, const char* field, int id) {
  return table.locate(QLatin1String(field), id);
}

}  // namespace

// Two tables open the same vehicle file: TbVehiculos is tied to the current subscriber, while
// TbBusqMatriculas has no master and can search everyone's plates. Members are built in the order
// of their declaration, so the tables must stay declared before the data sources that take them.
TForm1::TForm1(QWidget* owner)
    : QDialog(owner),
      TbAbonados(new Table(QStringLiteral("datos/abonados.db"), this)),
      TbVehiculos(new Table(QStringLiteral("datos/vehiculos.db"), this)),
      TbBusqMatriculas(new Table(QStringLiteral("datos/vehiculos.db"), this)),
      TbCards(new Table(QStringLiteral("datos/cards.db"), this)),
      TbTAbonados(new Table(QStringLiteral("datos/tabonados.db"), this)),
      TbFacturas(new Table(QStringLiteral("datos/TbFacturas.db"), this)),
      TbDiario(new Table(QString::fromLatin1(kJournalFile), this)),
      DsAbonados(new DataSource(TbAbonados, this)),
      DsVehiculos(new DataSource(TbVehiculos, this)),
      DsTAbonados(new DataSource(TbTAbonados, this)),
      DsFacturas(new DataSource(TbFacturas, this)),
      m_ui(std::make_unique<Ui::TForm1>()) {
  // Comes before setupUi so that whatever the form takes from this resource set is registered by
  // then.
  Q_INIT_RESOURCE(subscribers);
  m_ui->setupUi(this);
  useFixedDialogFrame(this);
  // Must precede openTables: the creation rules, indexes and master links set here take part in
  // opening.
  bindControls();

  // The starting pages are chosen while no handler is connected, so this does not count as a page
  // change that writes edits.
  m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet1);
  m_ui->PageControl2->setCurrentWidget(m_ui->TabSheet3);
  openTables();
  m_ui->SelIndex->setCurrentIndex(0);
  // Must precede openJournal, which settles the interrupted payments of the DeskName read here.
  readSettings();
  openJournal();
  connectEvents();
}

TForm1::~TForm1() = default;

void TForm1::bindControls() {
  // The master link limits the list to vehicles with the current subscriber's ida; the invoices
  // get the same below. Deleting a subscriber and updating the cards depend on this, as they go
  // through the whole list.
  TbVehiculos->setIndexName(QStringLiteral("iAbonados"));
  TbVehiculos->setMasterSource(TbAbonados, abonados::kIda);
  // The cards get an index but no master, since they are located by the card number of a vehicle.
  TbCards->setIndexName(QStringLiteral("iOwner"));
  TbFacturas->setIndexName(QStringLiteral("iOwner"));
  TbFacturas->setMasterSource(TbAbonados, abonados::kIda);

  TbAbonados->onBeforeOpen = [this](Table& t) { TbAbonadosBeforeOpen(t); };
  TbVehiculos->onBeforeOpen = [this](Table& t) { TbVehiculosBeforeOpen(t); };
  TbBusqMatriculas->onBeforeOpen = [this](Table& t) { TbVehiculosBeforeOpen(t); };
  TbCards->onBeforeOpen = [this](Table& t) { TbCardsBeforeOpen(t); };
  TbFacturas->onBeforeOpen = [this](Table& t) { TbFacturasBeforeOpen(t); };
  TbDiario->onBeforeOpen = applyJournalCreationRule;
  TbAbonados->onNewRecord = [this](Table& t) { TbAbonadosNewRecord(t); };
  TbAbonados->onBeforeDelete = [this](Table& t) { return TbAbonadosBeforeDelete(t); };
  TbVehiculos->onBeforeDelete = [this](Table& t) { return TbVehiculosBeforeDelete(t); };
  // The first event refreshes the two selectors from the record, the second carries the record's
  // status, type and vip mark to the cards.
  DsAbonados->onDataChange = [this](const QString& field) { DsAbonadosDataChange(field); };
  DsAbonados->onUpdateData = [this] { DsAbonadosUpdateData(); };

  const std::pair<DBEdit*, const char*> edits[] = {
      {m_ui->DBEdit1, abonados::kDni},       {m_ui->DBEdit2, abonados::kNombre},
      {m_ui->DBEdit6, abonados::kApellidos}, {m_ui->DBEdit3, abonados::kDireccion},
      {m_ui->DBEdit4, abonados::kLocalidad}, {m_ui->DBEdit5, abonados::kProvincia},
      {m_ui->DBEdit7, abonados::kCp},        {m_ui->DBEdit8, abonados::kTelefono1},
      {m_ui->DBEdit9, abonados::kTelefono2}};
  for (const auto& [edit, field] : edits) {
    edit->setDataSource(DsAbonados);
    edit->setDataField(QLatin1String(field));
    // Lets eventFilter catch Enter in these boxes. The filter casts what it watches to DBEdit, so
    // apart from Buscador it must be installed on nothing else.
    edit->installEventFilter(this);
  }
  m_ui->DBText1->setDataSource(DsAbonados);
  m_ui->DBText1->setDataField(abonados::kFalta);
  m_ui->DBCheckBox1->setDataSource(DsAbonados);
  m_ui->DBCheckBox1->setDataField(abonados::kVip);
  m_ui->DBLookupComboBox2->setDataSource(DsAbonados);
  m_ui->DBLookupComboBox2->setDataField(abonados::kTipoa);
  m_ui->DBLookupComboBox2->setListSource(DsTAbonados, tabonados::kIdta, tabonados::kDesc);
  // The typed text of a selector is what names the item: no completion behind the user's back.
  m_ui->ComboBox1->setCompleter(nullptr);
  m_ui->ComboBox2->setCompleter(nullptr);

  m_ui->DBNavigator1->setDataSource(DsAbonados);
  m_ui->DBNavigator1->setHints({QStringLiteral("Primera ficha"), QStringLiteral("Ficha anterior"),
                                QStringLiteral("Siguiente Ficha"), QStringLiteral("Última ficha"),
                                QStringLiteral("Nueva Ficha"), QStringLiteral("Eliminar Ficha")});

  m_ui->DBGrid1->setDataSource(DsAbonados);
  m_ui->DBGrid1->setColumns({{abonados::kDni, "dni", Qt::AlignLeft, 75, true},
                             {abonados::kNombre, "nombre", Qt::AlignLeft, 100, true},
                             {abonados::kApellidos, "apellidos", Qt::AlignLeft, 141, true},
                             {abonados::kTelefono1, "telefono1", Qt::AlignLeft, 136, true},
                             {abonados::kTelefono2, "telefono2", Qt::AlignLeft, 137, true}});
  m_ui->DBGrid1->setGridReadOnly(true);
  // The locator's menu adds and deletes subscribers as the navigator's buttons do.
  m_ui->DBGrid1->setRecordActions({[this] { m_ui->DBNavigator1->click(DBNavigator::Insert); },
                                   [this] { m_ui->DBNavigator1->click(DBNavigator::Delete); },
                                   {}});

  m_ui->DBGrid2->setDataSource(DsVehiculos);
  m_ui->DBGrid2->setColumns({{vehiculos::kMatricula, "Matricula", Qt::AlignHCenter, 121, false},
                             {vehiculos::kColor, "Color", Qt::AlignHCenter, 84, false},
                             {vehiculos::kModelo, "Modelo", Qt::AlignHCenter, 268, false},
                             {vehiculos::kIdplaza, "Plaza", Qt::AlignHCenter, 56, false},
                             {vehiculos::kIdCard, "T", Qt::AlignHCenter, 24, true}});
  // The view does not take ownership of a column delegate, so the grid is made its parent to have
  // it deleted with the grid.
  m_ui->DBGrid2->setItemDelegateForColumn(
      kCardColumn, new CardStateDelegate(m_ui->CardOK->pixmap(), m_ui->DBGrid2));

  m_ui->DBGrid3->setDataSource(DsFacturas);
  m_ui->DBGrid3->setColumns({{facturas::kPagado, "Pagada", Qt::AlignLeft, 95, true},
                             {facturas::kId, "Factura", Qt::AlignHCenter, 103, true},
                             {facturas::kFechaE, "Desde...", Qt::AlignLeft, 105, true},
                             {facturas::kFechaS, "...Hasta", Qt::AlignRight, 95, true},
                             {facturas::kImporte, "Importe", Qt::AlignHCenter, 101, true}});
  m_ui->DBGrid3->setGridReadOnly(true);
  m_ui->DBGrid3->setRowSelect(true);
  // An invoice is added by renewal, deleted by "Eliminar" and paid by a double click.
  m_ui->DBGrid3->setRecordActions({[this] { RenovarAbonoClick(); },
                                   [this] { BitBtn1Click(); },
                                   {{QStringLiteral("Pagar..."), [this] { DBGrid3DblClick(); }}}});
  m_ui->DBGrid3->horizontalHeader()->setFont(QFont(QStringLiteral("Arial"), 14));

  m_ui->Buscador->installEventFilter(this);
}

// Called last by the constructor, so that filling the controls from the tables sets off none of
// these handlers.
void TForm1::connectEvents() {
  connectGuarded(m_ui->DBGrid1, &DBGrid::cellDoubleClicked, this, &TForm1::DBGrid1DblClick);
  connectGuarded(m_ui->DBGrid2, &DBGrid::cellDoubleClicked, this, &TForm1::DBGrid2DblClick);
  connectGuarded(m_ui->DBGrid3, &DBGrid::cellDoubleClicked, this, &TForm1::DBGrid3DblClick);
  connectGuarded(m_ui->PageControl1, &QTabWidget::currentChanged, this,
                 &TForm1::PageControl1Change);
  connectGuarded(m_ui->PageControl2, &QTabWidget::currentChanged, this,
                 &TForm1::PageControl2Change);
  // Only the user's picks and typing change the record, never the refresh from it.
  connectGuarded(m_ui->ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
  connectGuarded(m_ui->ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
                 &TForm1::ComboBox1Change);
  connectGuarded(m_ui->ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Change);
  connectGuarded(m_ui->ComboBox2->lineEdit(), &QLineEdit::textEdited, this,
                 &TForm1::ComboBox2Change);
  connectGuarded(m_ui->RenovarAbono, &QPushButton::clicked, this, &TForm1::RenovarAbonoClick);
  connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connectGuarded(m_ui->BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connectGuarded(m_ui->BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
}

void TForm1::openTables() {
  // The subscribers open before the vehicles and invoices that take their rows from them.
  // TbBusqMatriculas is left out because findByPlate opens it for the length of a search, and the
  // journal is opened by openJournal.
  for (Table* table : {TbTAbonados, TbAbonados, TbVehiculos, TbCards, TbFacturas}) table->open();
}

// A payment the desk could not finish before it was stopped is settled before the next one.
void TForm1::openJournal() {
  completeInterruptedPayments(DeskName);
  TbDiario->shareTransactionsWith(TbFacturas);  // one transaction with its invoice on a server
  TbDiario->open();
}

// Runs once, from the constructor: prices, password or desk name changed in the settings
// afterwards take effect in the next window.
void TForm1::readSettings() {
  const ZulIni ini;
  PeriodAmounts = ini.periodAmounts();
  AdminPassword = ini.adminPassword();
  DeskName = ini.deskName();
}

// --- Creation rules --------------------------------------------------------------------------

void TForm1::TbAbonadosBeforeOpen(Table& table) { applyCreationRule(table, abonadosSchema()); }

void TForm1::TbVehiculosBeforeOpen(Table&) {
  // Tested and created through the vehicle list, whichever vehicle cursor is opening.
  applyCreationRule(*TbVehiculos, vehiculosSchema());
}

void TForm1::TbCardsBeforeOpen(Table& table) { applyCreationRule(table, cardsSchema()); }

void TForm1::TbFacturasBeforeOpen(Table& table) { applyCreationRule(table, facturasSchema()); }

// --- Locator and record editing --------------------------------------------------------------

void TForm1::BuscadorKeyUp() {
  // With no search field selected there is nothing to look in.
  if (m_ui->SelIndex->currentIndex() < 0) return;
  // The text of the selected item is itself used as the field name, so the items of SelIndex must
  // be names of subscriber fields.
  TbAbonados->locate(m_ui->SelIndex->currentText(), m_ui->Buscador->text(),
                     {.caseInsensitive = true, .partialKey = true});
}

// Goes to the record's pages without the page change handlers, so pending edits are not posted by
// this move.
void TForm1::DBGrid1DblClick() {
  showPageSilently(m_ui->PageControl1, m_ui->TabSheet2);
  showPageSilently(m_ui->PageControl2, m_ui->TabSheet3);
}

void TForm1::AvanzaCampo(DBEdit* sender, char key) {
  if (key == '\r') writeRecordAndMoveOn(sender);
}

// Enter writes the record and moves to the next control of the chain.
void TForm1::writeRecordAndMoveOn(DBEdit* sender) {
  try {
    TbAbonados->post();
  } catch (const std::exception&) {
    // A write on Enter is silent, also when there is nothing to write.
  }
  QWidget* const chain[] = {
      m_ui->DBEdit1, m_ui->DBEdit2, m_ui->DBEdit6, m_ui->DBEdit3, m_ui->DBEdit4,
      m_ui->DBEdit5, m_ui->DBEdit7, m_ui->DBEdit8, m_ui->DBEdit9, m_ui->DBLookupComboBox2,
  };
  // The search leaves out the last control, so there is always a next one to step to: from DBEdit9
  // the focus goes to DBLookupComboBox2. A sender outside the chain gives the end of the search,
  // and the focus stays.
  const auto current = std::find(std::begin(chain), std::end(chain) - 1, sender);
  if (current != std::end(chain) - 1) (*(current + 1))->setFocus();
}

// A new subscriber starts today, in status Alta and with period code 0, monthly. That status lets
// its cards open the gate once its type is known and allows it.
void TForm1::TbAbonadosNewRecord(Table& table) {
  setDateField(table, abonados::kFalta, today());
  table.fieldByName(abonados::kEstado).setAsInteger(kAlta);
  table.fieldByName(abonados::kFperiodo).setAsInteger(0);
}

// Returning false keeps the subscriber. The vehicles go first, each through
// TbVehiculosBeforeDelete, and the loop ends because every deletion shortens the list tied to this
// subscriber.
bool TForm1::TbAbonadosBeforeDelete(Table&) {
  if (!askOkCancel(QStringLiteral("¿Eliminar al abonado actual?"),
                   QStringLiteral("ZUL: Eliminación")))
    return false;
  // Each card goes with its vehicle. A removal that fails stops here (the error box says why) and
  // the subscriber stays, with the vehicles not removed yet.
  return showingRefusal([this] {
    while (!TbVehiculos->isEmpty()) TbVehiculos->deleteRecord();
  });
}

void TForm1::PageControl1Change() { writePendingEdits(); }

void TForm1::PageControl2Change() { writePendingEdits(); }

void TForm1::FormClose() { writePendingEdits(); }

// The subscriber is posted before the vehicles that hang from it. A refused write throws out of
// here, and done then keeps the window open.
void TForm1::writePendingEdits() {
  postPending(*TbAbonados);
  postPending(*TbVehiculos);
}

void TForm1::showPageSilently(QTabWidget* pages, QWidget* page) {
  // A page shown by the program is no page change of the user's.
  const QSignalBlocker blocker(pages);
  pages->setCurrentWidget(page);
}

// --- Status and the subscriber's cards -------------------------------------------------------

void TForm1::ComboBox1Change() {
  // The position is the status code, so the items must stay in the order of SubscriberStatus. Text
  // that names no item, such as a half-typed one, is stored as -1, and a card gets no access from
  // that.
  setSubscriberField(abonados::kEstado, itemPosition(m_ui->ComboBox1));
}

// Writes at once. The post takes the whole record, so other changes pending in it are stored too.
void TForm1::setSubscriberField(const char* field, int value) {
  TbAbonados->edit();
  TbAbonados->fieldByName(QLatin1String(field)).setAsInteger(value);
  TbAbonados->post();
}

void TForm1::DsAbonadosDataChange(const QString&) {
  // Set while ComboBox2Change writes, so that the refresh caused by that write leaves alone the
  // box the user is typing in.
  if (m_noRefreshSelectors) return;
  refreshSelector(m_ui->ComboBox1, intField(*TbAbonados, abonados::kEstado));
  refreshSelector(m_ui->ComboBox2, intField(*TbAbonados, abonados::kFperiodo));
}

void TForm1::refreshSelector(QComboBox* selector, int position) {
  // A code without an item becomes -1, no selection: in a box of four items, 3 selects the last
  // and 4 selects nothing.
  const int item = position >= 0 && position < selector->count() ? position : -1;
  // Text typed by the user that names no item already shows "no item": keep it.
  if (item < 0 && itemPosition(selector) < 0) return;
  // An editable box can show text that differs from its current item, so the text is compared as
  // well as the index. When both agree nothing is set, which leaves the cursor in the text where
  // it is.
  if (selector->currentIndex() != item || selector->currentText() != selector->itemText(item))
    selector->setCurrentIndex(item);
  // An item longer than the box shows its beginning, as a box not being typed in does.
  if (QLineEdit* text = selector->lineEdit(); text && !text->hasFocus()) text->home(false);
}

void TForm1::DsAbonadosUpdateData() { updateVehicleCards(); }

// Works out once what the subscriber's status and type allow, then writes the same values to the
// card of each vehicle.
void TForm1::updateVehicleCards() {
  const int estado = intField(*TbAbonados, abonados::kEstado);
  const int tipoa = intField(*TbAbonados, abonados::kTipoa);
  const bool vip = TbAbonados->fieldByName(abonados::kVip).asBoolean();
  std::optional<TypeAccess> type;
  // The type is looked up only for Alta, because no other status gives access. In the other cases,
  // and when the type is not found, it stays empty for cardAccessFor.
  if (estado == kAlta && locateById(*TbTAbonados, tabonados::kIdta, tipoa)) {
    type = TypeAccess{TbTAbonados->fieldByName(tabonados::kAcceso).asBoolean(),
                      TbTAbonados->fieldByName(tabonados::kMsg).asString()};
  }
  const CardAccess access = cardAccessFor(estado, type);
  forEachVehicleCard([&](Table& card) {
    card.fieldByName(cards::kIdh).setAsInteger(tipoa);
    card.fieldByName(cards::kAcceso).setAsBoolean(access.acceso);
    card.fieldByName(cards::kVip).setAsBoolean(vip);
    card.fieldByName(cards::kMsg).setAsString(access.msg);
  });
}

// Moves the vehicle cursor through the whole list and leaves it at the end, so a caller that needs
// a value from the current vehicle has to read it beforehand.
void TForm1::forEachVehicleCard(const std::function<void(Table& card)>& update) {
  for (TbVehiculos->first(); !TbVehiculos->eof(); TbVehiculos->next()) {
    // A vehicle whose number matches no card is passed over; the rest still get their update.
    if (!locateById(*TbCards, cards::kId, intField(*TbVehiculos, vehiculos::kIdCard))) continue;
    TbCards->edit();
    update(*TbCards);
    // Each card is stored by itself: if a later one fails, the earlier ones keep their new values.
    TbCards->post();
  }
}

// --- Periods and renewal ---------------------------------------------------------------------

void TForm1::ComboBox2Change() {
  m_noRefreshSelectors = true;
  // Clears the flag also when the write throws; otherwise the selectors would stop following the
  // record for good.
  const auto release = qScopeGuard([this] { m_noRefreshSelectors = false; });
  setSubscriberField(abonados::kFperiodo, itemPosition(m_ui->ComboBox2));
}

void TForm1::RenovarAbonoClick() { renewPeriod(); }

void TForm1::renewPeriod() {
  // An invoice needs its subscriber's ida: none without a subscriber, and a new one is written.
  if (TbAbonados->isEmpty()) return;
  // The ida is needed as the owner of the invoice, so a record still being inserted is stored
  // first.
  if (TbAbonados->state() == TableState::Insert) TbAbonados->post();
  // lastInvoice leaves the invoice cursor on the last row. The decision itself writes nothing; the
  // switch below carries it out.
  const RenewalDecision decision = decideRenewal(
      lastInvoice(), today(), intField(*TbAbonados, abonados::kFperiodo), PeriodAmounts);
  switch (decision.action) {
    case RenewalDecision::Action::NewInvoice:
      appendInvoice(decision);
      break;
    case RenewalDecision::Action::StretchLast:
      stretchLastInvoice(decision);
      break;
    case RenewalDecision::Action::Refuse:
      showMessage(decision.message);
      break;
    case RenewalDecision::Action::Unchanged:
      break;
  }
}

// The last row is the last one in the order of the owner index, within the current subscriber's
// invoices. With no rows the result is empty, which decideRenewal takes as a first period from
// today.
std::optional<LastInvoice> TForm1::lastInvoice() {
  if (TbFacturas->isEmpty()) return std::nullopt;
  TbFacturas->last();
  const InvoiceRecord last = readInvoice(*TbFacturas);
  return LastInvoice{last.fechaE, last.fechaS, last.pagado};
}

// Changes the end and the amount only. The start stays as stored, and the decision leaves its own
// fechaE empty for this action.
void TForm1::stretchLastInvoice(const RenewalDecision& decision) {
  TbFacturas->last();
  TbFacturas->edit();
  setDateField(*TbFacturas, facturas::kFechaS, decision.fechaS);
  TbFacturas->fieldByName(facturas::kImporte).setAsMoney(decision.importe);
  TbFacturas->post();
}

// Turns the decision into an unpaid invoice of the current subscriber. The hours and the payment
// date are not set and so are stored empty.
void TForm1::appendInvoice(const RenewalDecision& decision) {
  InvoiceRecord invoice;
  invoice.idc = intField(*TbAbonados, abonados::kIda);
  invoice.fechaE = decision.fechaE;
  invoice.fechaS = decision.fechaS;
  invoice.importe = decision.importe;
  ::appendInvoice(*TbFacturas, invoice);
}

// --- Invoices --------------------------------------------------------------------------------

void TForm1::DBGrid3DblClick() { takePayment(); }

void TForm1::takePayment() {
  // A double click on a paid invoice does nothing, so that it cannot be charged twice from here.
  if (TbFacturas->isEmpty() || TbFacturas->fieldByName(facturas::kPagado).asBoolean()) return;
  const Field importe = TbFacturas->fieldByName(facturas::kImporte);
  const auto typed = inputBox(
      QStringLiteral("Abono de la factura: ") + TbFacturas->fieldByName(facturas::kId).asString(),
      QStringLiteral("Importe:"),
      importe.isNull() ? QString() : moneyText(importe.asMoney(), decimalSeparator()));
  // Cancelling the box ends quietly, unlike an amount that cannot be read, which gets the message
  // below.
  if (!typed) return;
  // Stays false both when the text is not an amount and when payInvoice throws, so the two cases
  // share one message.
  bool paid = false;
  if (const auto amount =
          parseMoney(*typed, QString(decimalSeparator()), MoneyNotation::Scientific)) {
    try {
      payInvoice(*amount);
      paid = true;
    } catch (const std::exception&) {
      // Every failure of a confirmed payment gets the one message below; done steps stay done.
    }
  }
  if (!paid) showMessage(QString::fromUtf8(kBadAmountMsg));
}

// The invoice and its journal row are stored whole; the subscriber and the cards follow.
void TForm1::payInvoice(Money amount) {
  // Marks the invoice paid and adds the journal row as one unit across both tables, so that
  // neither is stored without the other.
  const WritesOutcome paid = writeWholeOrNothing(
      invoicePaymentWrites(*TbFacturas, *TbDiario, DeskName, today(), timeOfDay(), amount),
      {TbFacturas, TbDiario});
  // Stops before the subscriber and the cards are touched; takePayment catches this and shows its
  // message.
  if (!paid.whole()) throw EngineError(paid.failure, TbFacturas->tableName());
  // Read now: writing the subscriber re-reads the invoice list.
  const QDate paidUntil = dateField(*TbFacturas, facturas::kFechaS);
  // Paying brings the subscriber back to Alta whatever the status was. The loop over the cards has
  // to come after this write, since a change of the subscriber can rewrite acceso from its type;
  // here it ends as true, with the invoice's end as the card's date.
  setSubscriberField(abonados::kEstado, kAlta);
  forEachVehicleCard([&](Table& card) {
    setDateField(card, cards::kFechaM, paidUntil);
    card.fieldByName(cards::kAcceso).setAsBoolean(true);
  });
}

void TForm1::BitBtn1Click() { deleteInvoice(); }

void TForm1::deleteInvoice() {
  if (TbFacturas->isEmpty()) return;
  // An unpaid invoice is deleted without a question; a paid one needs the administrative password.
  if (TbFacturas->fieldByName(facturas::kPagado).asBoolean()) {
    const auto typed =
        passwordBox(QStringLiteral("Password administrativo"), QStringLiteral("Password:"));
    // A cancelled box and a wrong password both leave the invoice in place, with no message.
    if (!typed || !AdminPassword.matches(*typed)) return;
  }
  TbFacturas->deleteRecord();
}

// --- Vehicles and cards ----------------------------------------------------------------------

void TForm1::DBGrid2DblClick() { openVehicleCard(); }

void TForm1::openVehicleCard() {
  if (m_ui->DBGrid2->selectedColumn() != kCardColumn) return;
  // A vehicle still being typed counts as a row even when the list has no stored one yet; without
  // either there is nothing to give a card to.
  if (!TbVehiculos->isEditing() && TbVehiculos->isEmpty()) return;
  postPending(*TbVehiculos);  // a new vehicle needs its idc
  TCardCtrl writer(this);
  const Field idCard = TbVehiculos->fieldByName(vehiculos::kIdCard);
  // -1 stands for a vehicle without a card number.
  const int cardId = idCard.isNull() ? -1 : idCard.asInteger();
  const int assigned = writer.LocateOrCreateCard(cardId, intField(*TbVehiculos, vehiculos::kIdc));
  // The vehicle is written only when the number differs, as when a first card was made for it: -1
  // before, the new number after.
  if (assigned != cardId) {
    TbVehiculos->edit();
    TbVehiculos->fieldByName(vehiculos::kIdCard).setAsInteger(assigned);
    TbVehiculos->post();
  }
  // Opened after the number is stored, so the vehicle keeps its card however the user leaves this
  // dialog.
  writer.exec();
}

// Removes the card ahead of its vehicle. An error in that leaves by exception before true is
// returned, and a vehicle without a card in the table is simply let go.
bool TForm1::TbVehiculosBeforeDelete(Table& table) {
  if (locateById(*TbCards, cards::kId, intField(table, vehiculos::kIdCard)))
    TbCards->deleteRecord();
  return true;
}

void TForm1::BitBtn2Click() { findByPlate(); }

// Takes the plate from the same search box as the subscriber locator. TbVehiculos could not serve
// here, as it sees just the current subscriber's vehicles.
void TForm1::findByPlate() {
  TbBusqMatriculas->open();
  // Closes the search table on each way out, the early return for an unknown plate included.
  const auto closeSearch = qScopeGuard([this] { TbBusqMatriculas->close(); });
  if (!TbBusqMatriculas->locate(vehiculos::kMatricula, m_ui->Buscador->text(),
                                {.caseInsensitive = true, .partialKey = true}))
    return;
  // Makes the vehicle's owner the current subscriber, which the vehicle and invoice lists follow.
  // The record page is shown only when that owner exists.
  if (locateById(*TbAbonados, abonados::kIda, intField(*TbBusqMatriculas, vehiculos::kIda)))
    showPageSilently(m_ui->PageControl1, m_ui->TabSheet2);
}

// --- Subscriber list report ------------------------------------------------------------------

void TForm1::BitBtn3Click() {
  TqrLAbonados report(this);
  report.Preview();
}

// --- Window events ---------------------------------------------------------------------------

void TForm1::done(int result) {
  // A write that the table refuses keeps the window open, with the refusal shown.
  if (showingRefusal([this] { FormClose(); })) QDialog::done(result);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the subscriber file (only its close box does): in the record's page it
  // drops the subscriber's pending changes, as Escape in a grid drops its row's.
  if (event->key() == Qt::Key_Escape) {
    if (TbAbonados->isEditing()) TbAbonados->cancel();
    // Passing Escape on to QDialog would reject the dialog and so close it.
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_ui->Buscador) {
    // Searches on release because the box has taken in the typed character by then; at the press
    // its text would still be the old one.
    if (event->type() == QEvent::KeyRelease) BuscadorKeyUp();
    // The event is only observed here and still reaches the box.
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* press = static_cast<QKeyEvent*>(event);
  const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
  // Return and the keypad's Enter both become '\r'. Keys without text, such as the arrows, give
  // '\0', which AvanzaCampo ignores.
  const char key = enter ? '\r' : press->text().isEmpty() ? '\0' : press->text().at(0).toLatin1();
  AvanzaCampo(static_cast<DBEdit*>(watched), key);
  // Enter is consumed here: passed on, it would reach the dialog and could press its default
  // button. Other keys go on to the edit box.
  return enter;
}
