/*
 * Fills an installation with sample rows that refer to each other the way the desk's own rows do.
 * createDemoData() refuses first if a desk table exists, then writes types, subscribers, tariff,
 * tickets and desk history in that order. Numbers given by one table feed the next: type ids go
 * into subscribers and cards, subscriber ids into invoices and vehicles, vehicle ids into cards,
 * and card ids back into their vehicles. The history comes last because its closing is meant to
 * cover the journal rows of the paid invoices.
 */
#include "demodata.h"

#include <QDateTime>
#include <QDir>
#include <QList>
#include <QVariant>

#include <utility>

#include "cardwriter/cardcode.h"
#include "cash/closing.h"
#include "cash/journal.h"
#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "platform/clock.h"
#include "subscribers/cardaccess.h"
#include "subscribers/periods.h"
#include "tickets/accesslog.h"

namespace {

using FieldValues = std::initializer_list<std::pair<const char*, QVariant>>;

// The tables whose files demoDataMayFill() looks for. The access log is not among them: the gate
// side may have made it already, and addTickets() handles that case itself.
const TableSchema* const kDeskTables[] = {&abonadosSchema(), &vehiculosSchema(), &cardsSchema(),
                                          &facturasSchema(), &tabonadosSchema(), &preciosSchema()};

// A relative path, so the working directory must be the installation's folder before a table is
// opened. A schema named "accesos" would give datos/accesos.db.
QString fileOf(const TableSchema& schema) { return QStringLiteral("datos/%1.db").arg(schema.name); }

// One of the desk's tables, created by its own rule, taking rows as the windows write them.
class DemoTable final {
 public:
  explicit DemoTable(const TableSchema& schema) : m_table(fileOf(schema)) {
    // The rule is set before open() so that it is in place when the table opens. The lambda keeps
    // a reference to the schema, which must therefore outlive this table; the schema functions
    // return references, not temporaries.
    m_table.onBeforeOpen = [&schema](Table& table) { applyCreationRule(table, schema); };
    m_table.open();
  }

  // Adds a row and returns its auto-increment number (0 for a table without one).
  int add(FieldValues values) {
    m_table.append();
    write(values);
    // Read after the post, from the row the cursor still stands on. The number is found only when
    // the auto-increment field is the table's first one.
    return m_table.field(0).type() == FieldType::AutoInc ? m_table.field(0).asInteger() : 0;
  }

  // Changes the row just added.
  void change(FieldValues values) {
    // Relies on the cursor not having moved since add(), so nothing else may use this table
    // between the two calls.
    m_table.edit();
    write(values);
  }

 private:
  // Expects the table to be in append or edit state already, and ends that state by posting.
  // Fields not named keep what append() or edit() left in them, which lets change() set a single
  // field of a finished row.
  void write(FieldValues values) {
    for (const auto& [name, value] : values)
      m_table.fieldByName(QLatin1String(name)).setValue(value);
    m_table.post();
  }

  Table m_table;
};

// One row of the types table. acceso and msg are used a second time, when the cards of subscribers
// of this type are given their access.
struct SampleType {
  const char* desc;
  double cuota;
  bool acceso;
  const char* msg;
};

// The order matters: SampleSubscriber::type is a position in this array, so 2 means "Empresa" at
// 25.50. Inserting a row in the middle would move the subscribers to other types.
const SampleType kTypes[] = {
    {"Mensual", 30.00, true, "Bienvenido"},
    {"Nocturno", 20.00, true, "Acceso de 20 a 8 h"},
    {"Empresa", 25.50, true, "Abono de empresa"},
    {"Sin acceso", 0.00, false, "Acceso no permitido"},
};

// Tiempo below 9000: a stay of up to that many minutes; 9000 + n: a stay of n days.
const std::pair<int, double> kTariff[] = {
    {15, 0.80},    {30, 1.50},    {60, 2.50},    {120, 4.50},   {240, 8.00},
    {1440, 15.00}, {9001, 15.00}, {9002, 28.00}, {9003, 40.00}, {9007, 80.00},
};

// Each vehicle gets a row of its own and one card.
struct SampleVehicle {
  const char* matricula;
  const char* color;
  const char* modelo;
  const char* idplaza;
};

// kSubscribers fills these fields by position, so a change of order here needs the same change in
// each sample. fperiodo runs from 0 to 3, the codes for which there is an amount.
struct SampleSubscriber {
  const char* dni;
  const char* nombre;
  const char* apellidos;
  const char* direccion;
  const char* localidad;
  const char* provincia;
  int cp;
  const char* telefono1;
  const char* telefono2;
  int type;  // position in kTypes
  int estado;
  bool vip;
  int fperiodo;
  int monthsAgo;  // registration: the first day of the month this many months back
  int unpaid;     // the last invoices still unpaid
  QList<SampleVehicle> vehicles;
};

// Together the samples use the four types, the four billing periods, three subscriber states and
// none, one or two unpaid invoices. The id of the last sample also becomes the last subscriber of
// the finished emission.
const SampleSubscriber kSubscribers[] = {
    {"12345678Z",
     "María",
     "García López",
     "C/ Mayor, 12, 3º B",
     "Valladolid",
     "Valladolid",
     47001,
     "983 123 456",
     "600 111 222",
     0,
     kAlta,
     false,
     0,
     14,
     0,
     {{"1234 BCD", "Rojo", "Seat Ibiza", "A-01"}}},
    {"23456789D",
     "José Ángel",
     "Núñez Pérez",
     "Av. de Castilla, 45",
     "Laguna de Duero",
     "Valladolid",
     47140,
     "983 234 567",
     "",
     2,
     kAlta,
     true,
     2,
     10,
     0,
     {{"5678 FGH", "Gris", "Renault Mégane", "A-02"},
      {"9012 JKL", "Blanco", "Ford Transit", "B-07"}}},
    {"34567890V",
     "Lucía",
     "Martín Gómez",
     "Pza. de España, 3",
     "Valladolid",
     "Valladolid",
     47002,
     "983 345 678",
     "611 222 333",
     1,
     kAlta,
     false,
     1,
     7,
     1,
     {{"3456 MNP", "Azul", "Peugeot 208", "C-11"}}},
    {"45678901G",
     "Íñigo",
     "Sáez Ibáñez",
     "C/ Santiago, 8, 1º",
     "Arroyo",
     "Valladolid",
     47195,
     "983 456 789",
     "",
     0,
     kBajaImpagado,
     false,
     0,
     5,
     2,
     {{"7890 RST", "Negro", "Volkswagen Golf", "C-12"}}},
    {"56789012B",
     "Carmen",
     "Rodríguez Díaz",
     "Paseo de Zorrilla, 101",
     "Valladolid",
     "Valladolid",
     47007,
     "983 567 890",
     "622 333 444",
     2,
     kAlta,
     false,
     3,
     20,
     0,
     {{"1357 VWX", "Verde", "Toyota Corolla", "D-03"}}},
    {"67890123K",
     "Antonio",
     "Fernández Ruiz",
     "C/ Muro, 2",
     "Simancas",
     "Valladolid",
     47130,
     "983 678 901",
     "",
     3,
     kSancionado,
     false,
     0,
     3,
     0,
     {{"2468 YZB", "Plata", "Kia Ceed", "D-04"}}},
    {"X1234567L",
     "Ana",
     "Pereira Souza",
     "C/ Lope de Vega, 6",
     "Valladolid",
     "Valladolid",
     47001,
     "983 789 012",
     "633 444 555",
     0,
     kAlta,
     false,
     0,
     0,
     1,
     {{"8642 CDF", "Amarillo", "Fiat 500", "E-09"}}},
};

// The ids come back in the order of kTypes, so a SampleSubscriber::type can index the list
// directly.
QList<int> addTypes(DemoTable& types) {
  QList<int> ids;
  for (const SampleType& type : kTypes)
    ids << types.add({{tabonados::kDesc, QString::fromUtf8(type.desc)},
                      {tabonados::kCuota, type.cuota},
                      {tabonados::kAcceso, type.acceso},
                      {tabonados::kMsg, QString::fromUtf8(type.msg)}});
  return ids;
}

void addTariff() {
  DemoTable prices(preciosSchema());
  // For example, {240, 8.00} becomes the price of a stay of up to four hours, and {9003, 40.00}
  // that of three days.
  for (const auto& [tiempo, precio] : kTariff)
    prices.add({{precios::kTiempo, tiempo}, {precios::kPrecio, precio}});
}

// The end is also the start of the next period, so consecutive periods share that date.
struct Period {
  QDate start, end;
};

// Consecutive periods from the registration until the one that holds today.
QList<Period> periodsUntil(const QDate& registration, int fperiodo, const QDate& today) {
  QList<Period> periods;
  // The body runs before the step, so last() always has a period to read. With ends on 2025-02-01,
  // 2025-03-01 and 2025-04-01 and today 2025-03-14, three periods come out. A period starting
  // today is included, and a registration after today gives none. The loop ends only because each
  // period ends later than it starts.
  for (QDate start = registration; start <= today; start = periods.last().end)
    periods.append({start, PeriodEnd(start, fperiodo)});
  return periods;
}

// Writes a subscriber with everything that hangs from it, through five tables that stay open as
// long as the object lives. typeIds must be in the order of kTypes, as addTypes() returns them.
class SubscriberWriter final {
 public:
  SubscriberWriter(const QDate& today, const std::array<Money, 4>& amounts, QList<int> typeIds)
      : m_today(today), m_amounts(amounts), m_typeIds(std::move(typeIds)) {}

  // Gives the subscriber's id.
  int add(const SampleSubscriber& sample) {
    // Going to day 1 before stepping back avoids months that are too short for today's day. With
    // today 2025-03-14 and 14 months, the registration is 2024-01-01.
    const QDate registration =
        QDate(m_today.year(), m_today.month(), 1).addMonths(-sample.monthsAgo);
    // Turns the position in kTypes into the id the table gave; the subscriber and its cards store
    // this id.
    const int tipoa = m_typeIds.at(sample.type);
    const int ida = m_subscribers.add({{abonados::kDni, QString::fromUtf8(sample.dni)},
                                       {abonados::kNombre, QString::fromUtf8(sample.nombre)},
                                       {abonados::kApellidos, QString::fromUtf8(sample.apellidos)},
                                       {abonados::kDireccion, QString::fromUtf8(sample.direccion)},
                                       {abonados::kLocalidad, QString::fromUtf8(sample.localidad)},
                                       {abonados::kProvincia, QString::fromUtf8(sample.provincia)},
                                       {abonados::kCp, sample.cp},
                                       {abonados::kTelefono1, QString::fromUtf8(sample.telefono1)},
                                       {abonados::kTelefono2, QString::fromUtf8(sample.telefono2)},
                                       {abonados::kTipoa, tipoa},
                                       {abonados::kEstado, sample.estado},
                                       {abonados::kVip, sample.vip},
                                       {abonados::kDentro, false},
                                       {abonados::kFalta, registration},
                                       {abonados::kFperiodo, sample.fperiodo}});
    // The invoices come before the cards because each card carries the end of the last paid
    // period. The date is invalid when nothing is paid, and the card's field is then left empty.
    const QDate paidUntil = addInvoices(ida, sample, registration);
    const SampleType& type = kTypes[sample.type];
    // Worked out once from the subscriber's state and type, so the cards of all its vehicles
    // agree.
    const CardAccess access =
        cardAccessFor(sample.estado, TypeAccess{type.acceso, QString::fromUtf8(type.msg)});
    // Vehicle and card point at each other, so it takes three steps: add the vehicle, add the card
    // with the vehicle's id, then write the card's id back into the vehicle.
    for (const SampleVehicle& vehicle : sample.vehicles) {
      const int idc = m_vehicles.add({{vehiculos::kIda, ida},
                                      {vehiculos::kMatricula, QString::fromUtf8(vehicle.matricula)},
                                      {vehiculos::kColor, QString::fromUtf8(vehicle.color)},
                                      {vehiculos::kModelo, QString::fromUtf8(vehicle.modelo)},
                                      {vehiculos::kIdplaza, QString::fromUtf8(vehicle.idplaza)}});
      // The owner stored in a card is the vehicle, not the subscriber, and the card number is
      // derived from the same vehicle id.
      const int card =
          m_cards.add({{cards::kIdowner, idc},
                       {cards::kIdh, tipoa},
                       {cards::kIdCard, newCardNumber(idc)},
                       {cards::kVCard, 0},
                       {cards::kFechaM, paidUntil.isValid() ? QVariant(paidUntil) : QVariant()},
                       {cards::kAcceso, access.acceso},
                       {cards::kVip, sample.vip},
                       {cards::kMsg, access.msg}});
      m_vehicles.change({{vehiculos::kIdCard, card}});
    }
    return ida;
  }

 private:
  // The subscriber's invoices, the last `unpaid` of them still open; gives the end of the last
  // paid period (none when nothing is paid).
  QDate addInvoices(int ida, const SampleSubscriber& sample, const QDate& registration) {
    const QList<Period> periods = periodsUntil(registration, sample.fperiodo, m_today);
    QDate paidUntil;
    for (qsizetype i = 0; i < periods.size(); ++i) {
      // With 8 periods and 1 unpaid, positions 0 to 6 are paid and 7 stays open. The sizes are
      // signed, so more unpaid invoices than periods simply leaves none paid.
      const bool paid = i < periods.size() - sample.unpaid;
      // Two days after the period starts, but not in the future: a period from 2025-03-01 counts
      // as paid on 2025-03-02 when that is today.
      const QDate paidOn = std::min(periods[i].start.addDays(2), m_today);
      const int invoiceId = m_invoices.add(
          {{facturas::kIdc, ida},
           {facturas::kFechaE, periods[i].start},
           {facturas::kFechaS, periods[i].end},
           {facturas::kImporte,
            QVariant::fromValue<qlonglong>(PeriodAmount(m_amounts, sample.fperiodo))},
           {facturas::kPagado, paid},
           {facturas::kFechaP, paid ? QVariant(paidOn) : QVariant()}});
      // The journal row needs the invoice's number, and repeats its payment date and amount so
      // that the two tables agree.
      if (paid) journalPayment(invoiceId, paidOn, PeriodAmount(m_amounts, sample.fperiodo));
      // Paid periods come first in the list, so the last assignment is the latest paid end.
      if (paid) paidUntil = periods[i].end;
    }
    return paidUntil;
  }

  // The desk's journal row of an invoice paid at desk "1", as the subscriber file writes it.
  void journalPayment(int invoiceId, const QDate& paidOn, Money amount) {
    m_journal.add({{diario::kDesk, QStringLiteral("1")},
                   {diario::kDay, paidOn},
                   {diario::kTime, QTime(10, 0)},
                   {diario::kKind, int(PaymentKind::Invoice)},
                   {diario::kAmount, QVariant::fromValue<qlonglong>(amount)},
                   {diario::kInvoice, invoiceId},
                   {diario::kPending, false}});
  }

  QDate m_today;
  std::array<Money, 4> m_amounts;
  QList<int> m_typeIds;
  DemoTable m_subscribers{abonadosSchema()};
  DemoTable m_vehicles{vehiculosSchema()};
  DemoTable m_cards{cardsSchema()};
  DemoTable m_invoices{facturasSchema()};
  DemoTable m_journal{diarioSchema()};
};

// The payments above closed at desk "1" with the cash counted right, and last month's emission
// finished: the history an installation in use has.
void addDeskHistory(const QDate& today, int lastSubscriber) {
  // Not a DemoTable, because closings have a creation rule of their own.
  Table closings(fileOf(cierresSchema()));
  closings.onBeforeOpen = [](Table& table) { applyClosingsCreationRule(table); };
  closings.open();
  // The same desk "1" that journalPayment() writes.
  ClosingRecord closing = openClosing(QStringLiteral("1"), today, timeOfDay());
  closing.counted = closing.expected();
  recordClosing(closings, closing);
  // Year and month are both taken from the shifted date, so a run in January records December of
  // the year before.
  const QDate lastMonth = today.addMonths(-1);
  DemoTable emissions(emisionesSchema());
  emissions.add({{emisiones::kAnio, lastMonth.year()},
                 {emisiones::kMes, lastMonth.month()},
                 {emisiones::kUltimoAbonado, lastSubscriber},
                 {emisiones::kUltimaFacturaPrevia, 0},
                 {emisiones::kTerminada, true}});
}

// Three vehicles inside, entered 190, 75 and 20 minutes ago (tickets 3, 5 and 7), for the ticket
// desk to find, price and charge. A log the gate side already keeps records in is left as it is.
void addTickets(const QDate& today) {
  // Whether the log was made now or existed already does not matter here; the test for rows below
  // decides.
  createAccessLog();
  Table log(QString::fromLatin1(kAccessLogFile));
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  // Lives until the function returns, so the test for an empty log and the three entries fall
  // within one operation.
  const AccessLogOperation operation(log);
  if (!log.isEmpty()) return;
  const QDateTime now(today, timeOfDay());
  for (const int minutesAgo : {190, 75, 20}) {
    // Date and time are both taken from the shifted moment: at 00:30, 75 minutes ago is 23:15 of
    // the previous day.
    const QDateTime entered = now.addSecs(-60 * minutesAgo);
    issueAccessRecord(log, entered.date(), entered.time());
  }
}

}  // namespace

bool demoDataMayFill() {
  // The tables are asked about but not opened, so the question creates no file. An existing table
  // counts even when it has no rows.
  for (const TableSchema* schema : kDeskTables)
    if (Table(fileOf(*schema)).fileExists()) return false;
  return true;
}

void createDemoData(const QDate& today, const std::array<Money, 4>& periodAmounts) {
  // Checked here again, before anything is written, so that a caller who did not ask first cannot
  // add to existing data.
  if (!demoDataMayFill())
    throw EngineError(QStringLiteral("datos/ ya tiene tablas: la demostración no se añade."));
  QDir().mkpath(QStringLiteral("datos"));
  DemoTable types(tabonadosSchema());
  SubscriberWriter subscribers(today, periodAmounts, addTypes(types));
  int lastSubscriber = 0;
  // Leaves the id of the last subscriber added, which addDeskHistory() records.
  for (const SampleSubscriber& sample : kSubscribers) lastSubscriber = subscribers.add(sample);
  addTariff();
  addTickets(today);
  addDeskHistory(today, lastSubscriber);
}
