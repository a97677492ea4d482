// The cash control at scale, on the files: a closing over a journal of 100,000 rows beside its
// floor, the same totals in one hand-written grouped SQL sum on the same file; and a charge with
// its journal row beside the same charge without one (the sale and PuedeSalir alone), so that
// the ratio is what the journal adds to a charge.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "cash/closing.h"
#include "cash/journal.h"
#include "data/installation.h"
#include "data/schema.h"
#include "data/table.h"
#include "support/beside.h"
#include "support/sqlite_floor.h"
#include "tickets/accesslog.h"
#include "tickets/charge.h"

namespace {

constexpr int kJournalRows = 100000;
const QString kDesk = QStringLiteral("1");

// A working directory with the installation's tables, the journal and the closings.
class Installation final {
 public:
  Installation() {
    m_previous = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QDir().mkpath(QStringLiteral("datos"));
    createMissingTables();
    for (const auto& [file, rule] : {std::pair{kJournalFile, &applyJournalCreationRule},
                                     std::pair{kClosingsFile, &applyClosingsCreationRule}}) {
      Table table{QString::fromLatin1(file)};
      rule(table);
    }
  }
  ~Installation() { QDir::setCurrent(m_previous); }
  std::string path(const char* file) const {
    return QDir(m_dir.path()).filePath(file).toStdString();
  }

 private:
  QTemporaryDir m_dir;
  QString m_previous;
};

// 100,000 journal rows, nine of ten this desk's, one in five an invoice.
void fillJournal(const Installation& place) {
  RawConnection db(place.path("datos/diario.db"));
  db.exec("BEGIN");
  sqlite3_stmt* insert = db.statement(
      "INSERT INTO diario (puesto, fecha, hora, tipo, importe, idFactura, pendiente) "
      "VALUES (?, '2026-03-14', '10:00:00.000', ?, ?, ?, 0)");
  for (int i = 1; i <= kJournalRows; ++i) {
    sqlite3_reset(insert);
    sqlite3_bind_text(insert, 1, i % 10 == 0 ? "2" : "1", -1, SQLITE_STATIC);
    sqlite3_bind_int(insert, 2, i % 5 == 0 ? 1 : 0);
    sqlite3_bind_int64(insert, 3, 10000 + i % 977 * 100);
    sqlite3_bind_int(insert, 4, i);
    db.step(insert);
  }
  db.exec("COMMIT");
}

void BM_Closing(benchmark::State& state) {
  const Installation place;
  fillJournal(place);
  RawConnection floor(place.path("datos/diario.db"));
  Money floorTotal = 0;
  Money total = 0;
  beside(
      state, [&] { total = openClosing(kDesk, QDate(2026, 3, 14), QTime(20, 0)).expected(); },
      [&] {
        sqlite3_stmt* last = floor.statement("SELECT max(id) FROM diario WHERE puesto = ?");
        sqlite3_bind_text(last, 1, "1", -1, SQLITE_STATIC);
        floor.step(last);
        const sqlite3_int64 upTo = sqlite3_column_int64(last, 0);
        sqlite3_stmt* sums = floor.statement(
            "SELECT tipo, count(*), sum(importe) FROM diario WHERE puesto = ? AND id > 0 AND "
            "id <= ? AND pendiente = 0 GROUP BY tipo");
        sqlite3_bind_text(sums, 1, "1", -1, SQLITE_STATIC);
        sqlite3_bind_int64(sums, 2, upTo);
        floorTotal = 0;
        while (floor.step(sums)) floorTotal += sqlite3_column_int64(sums, 2);
      });
  if (total != floorTotal) state.SkipWithError("the closing and its floor disagree");
}
BENCHMARK(BM_Closing)->UseManualTime()->Unit(benchmark::kMillisecond);

// Access records to charge, one per charge of either side.
void issueRecords(int count) {
  Table log{QString::fromLatin1(kAccessLogFile)};
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  log.open();
  for (int i = 0; i < count; ++i) issueAccessRecord(log, QDate(2026, 3, 14), QTime(9, 0));
}

void BM_ChargeWithJournal(benchmark::State& state) {
  const Installation place;
  constexpr int kRecords = 20000;
  issueRecords(kRecords);
  Table sales{QString::fromLatin1(kInvoicesFile)};
  sales.open();
  Table journal{QString::fromLatin1(kJournalFile)};
  journal.open();
  Table log{QString::fromLatin1(kAccessLogFile)};
  log.setEngineContext(QString::fromLatin1(kAccessLogContext));
  int next = 0;
  const auto charged = [&](bool withJournal) {
    const AccessLogOperation operation(log);
    if (!locateTicket(log, ticketNumber(next++ % kRecords + 1))) throw std::runtime_error("ticket");
    const TicketCharge charge{currentAccessRecord(log), QDate(2026, 3, 14), QTime(10, 0), 25000};
    const QList<UndoableWrite> writes =
        withJournal ? chargeWrites(sales, journal, log, charge, kDesk)
                    : QList<UndoableWrite>{{[&] {
                                              appendTicketSale(sales, charge.record, charge.day,
                                                               charge.time, charge.amount);
                                            },
                                            {}},
                                           {[&] { markFreeToLeave(log); }, {}}};
    if (!writeWholeOrNothing(writes).whole()) throw std::runtime_error("charge");
  };
  beside(
      state, [&] { charged(true); }, [&] { charged(false); });
}
BENCHMARK(BM_ChargeWithJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
