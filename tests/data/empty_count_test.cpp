// The count of rows with a field empty, on every engine, on either side of the point where it
// stops reading the empty rows one by one: few empty, few filled, many of both, none at all.
#include "data/empty_count.h"

#include "data/installation.h"
#include "engine_rows.h"

namespace {

struct EmptyCase {
  const char* name;
  int empty;   // records still inside: no exit date
  int filled;  // records with an exit
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.name; }

// Past 10,000 on an end the count reads the other one.
const EmptyCase kCases[] = {
    {"no_rows", 0, 0},
    {"few_inside", 3, 25000},
    {"one_short_of_the_end_read", 9999, 5},
    {"as_many_inside_as_read", 10000, 5},
    {"nearly_all_inside", 25000, 4},
    {"all_inside", 12000, 0},
    {"many_of_both", 12000, 11000},
};

class EmptyCountTest : public EngineTableTest,
                       public testing::WithParamInterface<std::tuple<TestEngine, EmptyCase>> {
 protected:
  void SetUp() override {
    EngineTableTest::SetUp();
    if (!useEngine(std::get<0>(GetParam()))) GTEST_SKIP() << kNoPgTestServer;
  }
  // The access log with that many records without and with an exit, interleaved, written at once.
  static void fillAccessLog(int empty, int filled) {
    createAccessLog();
    const QString context = QLatin1String(kAccessLogContext);
    const auto log = engineFor(context)->connect(QLatin1String(kAccessLogFile),
                                                 QStringLiteral("accesos"), context);
    const int rows = empty + filled;
    if (rows == 0) return;
    // Record i (from 1) is one of the empty ones where i * empty / rows steps up, so that they
    // spread over the whole log; the others get their exit.
    log->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < %1) INSERT INTO accesos (\"idCard\") SELECT 2 * i + 1 "
                                "FROM n")
                     .arg(rows));
    log->execute(QStringLiteral("UPDATE accesos SET \"fechaS\" = '2025-03-14', \"horaS\" = "
                                "'09:00:00.000' WHERE (id - 1) * %2 / %1 = id * %2 / %1")
                     .arg(rows)
                     .arg(empty));
  }
};

std::string caseName(const testing::TestParamInfo<std::tuple<TestEngine, EmptyCase>>& info) {
  return engineRowName({std::get<0>(info.param), info.index}) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyCountTest,
                         testing::Combine(testing::ValuesIn(kEngines), testing::ValuesIn(kCases)),
                         caseName);

TEST_P(EmptyCountTest, CountsTheRecordsWithoutExit) {
  const EmptyCase& c = std::get<1>(GetParam());
  fillAccessLog(c.empty, c.filled);
  const QString context = QLatin1String(kAccessLogContext);
  EXPECT_EQ(countEmpty(QLatin1String(kAccessLogFile), context, QLatin1String(accesos::kFechaS)),
            c.empty);
  EXPECT_EQ(countEmpty(QLatin1String(kAccessLogFile), context, QLatin1String(accesos::kIdCard)), 0);
}

class EmptyCountFileTest : public TableTest {};

TEST_F(EmptyCountFileTest, AMissingFileHasNoRowsAndAMissingFieldIsNamed) {
  const QString context = QLatin1String(kAccessLogContext);
  EXPECT_EQ(countEmpty(QLatin1String(kAccessLogFile), context, QLatin1String(accesos::kFechaS)), 0);
  createAccessLog();
  try {
    countEmpty(QLatin1String(kAccessLogFile), context, QStringLiteral("salida"));
    ADD_FAILURE() << "a field the table lacks was counted";
  } catch (const EngineError& error) {
    EXPECT_EQ(error.field(), "salida");
    EXPECT_TRUE(error.message().contains(QStringLiteral("accesos")))
        << error.message().toStdString();
  }
}

}  // namespace
