/*
 * Seeds the tables behind the subscriber window and reads them back for checking. The add helpers
 * go through insertRow, which opens a cursor able to create its table, sets each field according
 * to the type of its value, posts, and hands back the new row's id. Checks read through separate
 * plain cursors, so helpers and window share only the files in datos/. Those paths are relative:
 * DeskTest::SetUp must have changed the working directory before any helper runs.
 */
#include "subscribers/subscriber_fixture.h"

#include <QLineEdit>

#include "data/schema.h"

namespace {

struct TableFile {
  QString path;
  const TableSchema& (*schema)();
};

// The path must equal a listed one character for character. A file that is not listed adds a test
// failure and gives null, so list a new table here before seeding it through insertRow.
const TableSchema* schemaOf(const QString& file) {
  static const TableFile files[] = {{"datos/abonados.db", abonadosSchema},
                                    {"datos/vehiculos.db", vehiculosSchema},
                                    {"datos/cards.db", cardsSchema},
                                    {"datos/TbFacturas.db", facturasSchema},
                                    {"datos/tabonados.db", tabonadosSchema}};
  for (const TableFile& f : files) {
    if (f.path == file) return &f.schema();
  }
  ADD_FAILURE() << "no schema for " << file.toStdString();
  return nullptr;
}

// A cursor on file that creates the table when it is missing, as the owning window would.
std::unique_ptr<Table> openCreating(const QString& file) {
  auto table = std::make_unique<Table>(file);
  const TableSchema* schema = schemaOf(file);
  // The hook must be set before open(), which is when it is needed. It captures the schema pointer
  // by value, so it does not depend on this function's locals once the table is handed out.
  table->onBeforeOpen = [schema](Table& t) { applyCreationRule(t, *schema); };
  table->open();
  return table;
}

// The C++ type held by the variant picks the setter, not the column. An amount must therefore
// arrive as Money: 30.50_eur goes through setAsMoney, while a plain int 30 would go through
// setAsInteger.
void setValue(Table& table, const QString& name, const QVariant& value) {
  Field field = table.fieldByName(name);
  switch (value.typeId()) {
    case QMetaType::Int:
      field.setAsInteger(value.toInt());
      break;
    case QMetaType::Long:
    case QMetaType::LongLong:
      field.setAsMoney(value.toLongLong());
      break;
    case QMetaType::Bool:
      field.setAsBoolean(value.toBool());
      break;
    case QMetaType::QDate:
      field.setAsDateTime(dateToDateTime(value.toDate()));
      break;
    // An invalid variant would land here too and be written as text, so a field meant to stay
    // unset is left out of the row instead.
    default:
      field.setAsString(value.toString());
  }
}

int insertRow(const QString& file, const Row& values) {
  const auto table = openCreating(file);
  table->insert();
  for (const auto& [name, value] : values) setValue(*table, name, value);
  table->post();
  // Callers do not pass the key, so it is read from the first field once the row is posted.
  return table->field(0).asInteger();
}

}  // namespace

void PrintTo(const Invoice& i, std::ostream* os) {
  *os << i.fechaE.toString(Qt::ISODate).toStdString() << ".."
      << i.fechaS.toString(Qt::ISODate).toStdString() << " " << i.importe
      << (i.pagado ? " paid" : " unpaid");
}

StoredRow::StoredRow(const QString& file, const QString& keyField, int key) : m_table(file) {
  m_table.open();
  m_found = m_table.locate(keyField, key);
}

// EXPECT_TRUE records the failure but does not stop the read, so a value obtained after it means
// nothing. Use exists() to ask about a row without failing the test.
Field StoredRow::field(const QString& name) {
  EXPECT_TRUE(m_found) << "no stored row";
  return m_table.fieldByName(name);
}

int StoredRow::integer(const QString& name) { return field(name).asInteger(); }
QString StoredRow::text(const QString& name) { return field(name).asString(); }
QDate StoredRow::date(const QString& name) { return dateTimeToDate(field(name).asDateTime()); }
Money StoredRow::money(const QString& name) { return field(name).asMoney(); }
bool StoredRow::boolean(const QString& name) { return field(name).asBoolean(); }
bool StoredRow::isNull(const QString& name) { return field(name).isNull(); }

void SubscriberFileTest::SetUp() {
  DeskTest::SetUp();
  openCreating(QStringLiteral("datos/tabonados.db"));
}

void SubscriberFileTest::TearDown() {
  m_form.reset();
  DeskTest::TearDown();
}

void SubscriberFileTest::writePeriodAmounts() const {
  writeZulIni(
      "[ZUL_g]\r\nImporteMensual=30,50\r\nImporteBimestral=55\r\nImporteTrimestral=85,75\r\n"
      "ImporteAnual=300\r\n");
}

TForm1& SubscriberFileTest::openForm() {
  // Destroys the old window before the new one is built; assignment alone would have both alive
  // for a moment. References from an earlier openForm() end here.
  m_form.reset();
  m_form = std::make_unique<TForm1>(nullptr);
  return *m_form;
}

void SubscriberFileTest::pick(const char* selector, int position) {
  auto* box = control<QComboBox>(selector);
  box->setCurrentIndex(position);
  // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so it is
  // emitted by hand.
  emit box->activated(position);
}

void SubscriberFileTest::typeInto(const char* selector, const QString& text) {
  QLineEdit* edit = control<QComboBox>(selector)->lineEdit();
  edit->setText(text);
  // setText does not emit textEdited either. The selector must be editable, or it has no line
  // edit.
  emit edit->textEdited(text);
}

int SubscriberFileTest::addType(const QString& desc, bool acceso, const QString& msg) {
  return insertRow(QStringLiteral("datos/tabonados.db"),
                   {{"desc", desc}, {"acceso", acceso}, {"msg", msg}});
}

int SubscriberFileTest::addSubscriber(const Row& values) {
  return insertRow(QStringLiteral("datos/abonados.db"), values);
}

int SubscriberFileTest::addVehicle(int ida, const Row& values) {
  Row row{{"ida", ida}};
  row.append(values);
  return insertRow(QStringLiteral("datos/vehiculos.db"), row);
}

int SubscriberFileTest::addCard(int idowner) {
  return insertRow(QStringLiteral("datos/cards.db"),
                   {{"idowner", idowner}, {"idCard", idowner * 64}, {"vCard", 0}});
}

// Card and vehicle refer to each other, so the vehicle is written first, then the card with its
// idc as owner, and last the vehicle is edited to hold the card's row id. That id is not the
// card's own idCard field, which is idowner * 64: 192 for owner 3.
int SubscriberFileTest::addVehicleWithCard(int ida) {
  const int idc = addVehicle(ida);
  const int card = addCard(idc);
  const auto vehicles = openCreating(QStringLiteral("datos/vehiculos.db"));
  vehicles->locate(QStringLiteral("idc"), idc);
  vehicles->edit();
  vehicles->fieldByName(QStringLiteral("idCard")).setAsInteger(card);
  vehicles->post();
  return card;
}

int SubscriberFileTest::addInvoice(int idc, const QDate& fechaE, const QDate& fechaS, Money importe,
                                   bool pagado) {
  return insertRow(QStringLiteral("datos/TbFacturas.db"),
                   {{"idc", idc},
                    {"fechaE", fechaE},
                    {"fechaS", fechaS},
                    {"importe", QVariant::fromValue(importe)},
                    {"pagado", pagado}});
}

QList<Invoice> SubscriberFileTest::invoicesOf(int ida) {
  QList<Invoice> result;
  for (int id : ids(QStringLiteral("datos/TbFacturas.db"))) {
    StoredRow row(QStringLiteral("datos/TbFacturas.db"), QStringLiteral("id"), id);
    // In this table idc holds the subscriber's ida; in datos/vehiculos.db the same name is the
    // vehicle's key.
    if (row.integer(QStringLiteral("idc")) != ida) continue;
    result.append({row.date(QStringLiteral("fechaE")), row.date(QStringLiteral("fechaS")),
                   row.money(QStringLiteral("importe")), row.boolean(QStringLiteral("pagado"))});
  }
  return result;
}

void SubscriberFileTest::deleteRow(const QString& file, const QString& keyField, int key) {
  Table table(file);
  table.open();
  // Stops before deleteRecord can hit another row when the key is absent. It leaves only this
  // function; the calling test goes on, marked as failed.
  ASSERT_TRUE(table.locate(keyField, key));
  table.deleteRecord();
}

int SubscriberFileTest::count(const QString& file) {
  Table table(file);
  table.open();
  return table.recordCount();
}

QList<int> SubscriberFileTest::ids(const QString& file) {
  Table table(file);
  table.open();
  QList<int> result;
  for (table.first(); !table.eof(); table.next()) result.append(table.field(0).asInteger());
  return result;
}
