#pragma once

// The subscriber file on real tables in the test's datos/: rows are seeded and read back through
// cursors of their own, never through the window's.

#include <QComboBox>
#include <QDate>
#include <QList>
#include <QVariant>
#include <memory>
#include <utility>

#include "data/table.h"
#include "subscribers/zulg_abonados.h"
#include "support/desk_test.h"

// Field values of one row, by field name: int, QString, bool, QDate or Money (qint64).
using Row = QList<std::pair<QString, QVariant>>;

// A stored invoice's period, amount and payment.
struct Invoice {
  QDate fechaE;
  QDate fechaS;
  Money importe;
  bool pagado;

  bool operator==(const Invoice&) const = default;
};
void PrintTo(const Invoice& invoice, std::ostream* os);

// One stored row, looked up by its key in a fresh cursor.
class StoredRow final {
 public:
  StoredRow(const QString& file, const QString& keyField, int key);
  bool exists() const { return m_found; }
  int integer(const QString& field);
  QString text(const QString& field);
  QDate date(const QString& field);
  Money money(const QString& field);
  bool boolean(const QString& field);
  bool isNull(const QString& field);

 private:
  Field field(const QString& name);
  Table m_table;
  bool m_found = false;
};

class SubscriberFileTest : public DeskTest {
 protected:
  void SetUp() override;  // the types table exists, as the types editor leaves it
  void TearDown() override;

  // ZUL.INI with the four period amounts: 30,50, 55, 85,75 and 300.
  void writePeriodAmounts() const;
  TForm1& openForm();  // a freshly built window, replacing the previous one
  TForm1& form() { return *m_form; }
  template <class W>
  W* control(const char* name) {
    return ::control<W>(*m_form, name);
  }
  // The user picks item position of a selector, or types text into it.
  void pick(const char* selector, int position);
  void typeInto(const char* selector, const QString& text);
  int currentIda() { return form().TbAbonados->fieldByName(QStringLiteral("ida")).asInteger(); }

  static int addType(const QString& desc, bool acceso, const QString& msg);
  static int addSubscriber(const Row& values);
  static int addVehicle(int ida, const Row& values = {});
  static int addCard(int idowner);
  // A vehicle of ida with a card of its own; returns the card's id.
  static int addVehicleWithCard(int ida);
  static int addInvoice(int idc, const QDate& fechaE, const QDate& fechaS, Money importe,
                        bool pagado);
  // The invoices of subscriber ida, in id order.
  static QList<Invoice> invoicesOf(int ida);
  static void deleteRow(const QString& file, const QString& keyField, int key);
  static int count(const QString& file);
  // The ids (first field) of the rows of file, in primary order.
  static QList<int> ids(const QString& file);

 private:
  std::unique_ptr<TForm1> m_form;
};

// Amounts in currency units: 30.50_eur, 25_eur.
inline Money operator""_eur(long double amount) {
  return moneyFromDouble(static_cast<double>(amount));
}
inline Money operator""_eur(unsigned long long amount) {
  return static_cast<Money>(amount) * kMoneyScale;
}
