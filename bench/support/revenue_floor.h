#pragma once

// The revenue of a range as the table layer reads it (billing/revenue.h), by hand: the floor of
// "Calcular" and of the statistics' "Ingresos".
#include <sqlite3.h>

#include <QDate>
#include <QString>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/engine.h"
#include "support/sqlite_floor.h"

// The sums of one payment day: all, and the ticket sales'.
struct DayTotals {
  std::string day;  // YYYY-MM-DD
  qint64 all = 0;
  qint64 sales = 0;
};

// The sums per payment day between two days, by hand: four runs of even days a reader, as many
// readers as the engine takes, each the next free run on a connection of its own, and the whole
// read again when another connection committed meanwhile.
inline std::vector<DayTotals> dayTotalsAtOnce(const QDate& first, const QDate& last) {
  const int readers = engineFor(QString())->readersAtOnce();
  const qint64 days = first.daysTo(last) + 1;
  const qint64 runs = qMin<qint64>(4 * readers, days);
  std::vector<std::pair<std::string, std::string>> bounds;
  for (qint64 i = 0; i < runs; ++i)
    bounds.emplace_back(first.addDays(days * i / runs).toString(Qt::ISODate).toStdString(),
                        (i == runs - 1 ? last.addDays(1) : first.addDays(days * (i + 1) / runs))
                            .toString(Qt::ISODate)
                            .toStdString());
  std::vector<std::vector<DayTotals>> read(bounds.size());
  std::atomic<size_t> next = 0;
  auto readRuns = [&](RawConnection& connection) {
    for (size_t run = next++; run < bounds.size(); run = next++) {
      sqlite3_stmt* query = connection.statement(
          "SELECT fechaP, SUM(importe), SUM(CASE WHEN idc = -1 THEN importe END) FROM TbFacturas "
          "WHERE fechaP >= ? AND fechaP < ? GROUP BY fechaP ORDER BY fechaP");
      sqlite3_bind_text(query, 1, bounds[run].first.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(query, 2, bounds[run].second.c_str(), -1, SQLITE_STATIC);
      while (connection.step(query))
        read[run].push_back({reinterpret_cast<const char*>(sqlite3_column_text(query, 0)),
                             sqlite3_column_int64(query, 1), sqlite3_column_int64(query, 2)});
    }
  };
  RawConnection own("datos/TbFacturas.db");
  auto version = [&] {
    sqlite3_stmt* pragma = own.statement("PRAGMA data_version");
    own.step(pragma);
    return sqlite3_column_int64(pragma, 0);
  };
  const qint64 before = version();
  std::vector<std::thread> others;
  for (int i = 1; i < qMin<qint64>(readers, runs); ++i)
    others.emplace_back([&] {
      RawConnection connection("datos/TbFacturas.db");
      readRuns(connection);
    });
  readRuns(own);
  for (std::thread& other : others) other.join();
  if (version() != before) throw std::runtime_error("the invoices changed while read");
  std::vector<DayTotals> totals;
  for (const auto& run : read) totals.insert(totals.end(), run.begin(), run.end());
  return totals;
}
