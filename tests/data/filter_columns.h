/*
 * Finds a field by name in a small fixed table and returns a copy of its column description.
 */
#pragma once

#include <QString>
#include <optional>

#include "data/filter.h"

// The invoice columns the filter tests and the filter fuzz target resolve names against.
inline std::optional<FilterColumn> invoiceFilterColumn(const QString& name) {
  static const FilterColumn columns[] = {{"\"idc\"", "idc", FieldType::Integer},
                                         {"\"pagado\"", "pagado", FieldType::Boolean},
                                         {"\"fechaP\"", "fechaP", FieldType::Date},
                                         {"\"horaE\"", "horaE", FieldType::Time},
                                         {"\"importe\"", "importe", FieldType::Currency},
                                         {"\"nombre\"", "nombre", FieldType::Text, 20}};
  // The comparison ignores case, so [IDC] and [idc] reach the same column.
  for (const FilterColumn& c : columns)
    if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c;
  // An unknown name gives an empty result and no error here; the filter code turns it into a
  // refusal, as with [nada] = 1.
  return std::nullopt;
}
