#pragma once

#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

#include "binding/datasource.h"
#include "binding/dbgrid.h"
#include "binding/tablemodel.h"
#include "data/table_fixture.h"
#include "grid_input.h"
#include "support/desk_test.h"

// Tables with a few rows for the controls to show.
class ControlsTest : public TablesFixture<DeskTest> {
 protected:
  // precios with the given (Tiempo, Precio in ten-thousandths) rows, posted in the order given.
  std::unique_ptr<Table> tariff(std::initializer_list<std::pair<int, Money>> rows) {
    auto table = openTable(preciosSchema());
    for (const auto& [tiempo, precio] : rows) addTariffRow(*table, tiempo, precio);
    table->first();
    return table;
  }
  static void addTariffRow(Table& table, int tiempo, Money precio) {
    table.insert();
    table.fieldByName("Tiempo").setAsInteger(tiempo);
    table.fieldByName("Precio").setAsMoney(precio);
    table.post();
  }

  // tabonados with one type per description.
  std::unique_ptr<Table> types(const QStringList& descriptions) {
    auto table = openTable(tabonadosSchema());
    for (const QString& desc : descriptions) {
      table->insert();
      table->fieldByName("desc").setAsString(desc);
      table->post();
    }
    table->first();
    return table;
  }

  // A data-aware control bound to a field of the source.
  template <typename Control>
  static std::unique_ptr<Control> bound(DataSource& source, const char* field) {
    auto control = std::make_unique<Control>();
    control->setDataSource(&source);
    control->setDataField(QString::fromUtf8(field));
    return control;
  }

  // Exactly one error box was shown since the last check, and it names `word` (a field, a table).
  void expectOneErrorNaming(const char* word) { ::expectOneErrorNaming(answers(), word); }
};
