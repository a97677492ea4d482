/*
 * Sends filter texts through parseFilter and filterCondition against the invoice columns. Accepted
 * texts are compared with the exact SQL and its bound values; refused ones must raise an
 * EngineError. Both groups go through one helper, so it makes no difference to a test which of the
 * two steps refuses a text.
 */
#include <gtest/gtest.h>

#include "data/engine_error.h"
#include "data/filter.h"
#include "filter_columns.h"
#include "support/rules_test.h"

// The filter language: what parses, into which condition and bound values, and what is refused
// with the filter quoted. No literal ever reaches the SQL text.

namespace {

SqlCondition condition(const QString& text) {
  return filterCondition(parseFilter(text, "TbFacturas"), text, "TbFacturas", invoiceFilterColumn);
}

struct ParseCase {
  const char* name;
  const char* filter;
  const char* sql;
  // One value for each question mark, in order, in stored form: '30,5' is 305000 ten-thousandths,
  // TRUE is 1, and '1/3/2005', read day first, is 2005-03-01. IS NULL and IS NOT NULL bind
  // nothing.
  QVariantList values;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

const ParseCase kParses[] = {
    {"boolean", "[pagado]=false", "\"pagado\" = ?", {qint64(0)}},
    {"quoted number", "[idc] = '5'", "\"idc\" = ?", {qint64(5)}},
    {"dates day month year",
     "[fechaP] >= '1/3/2005' AND [fechaP] <= '31/03/2005'",
     "\"fechaP\" >= ? AND \"fechaP\" <= ?",
     {"2005-03-01", "2005-03-31"}},
    {"blanks, case and a negative number",
     "  [idc]<>-1  and [pagado] = TRUE ",
     "\"idc\" <> ? AND \"pagado\" = ?",
     {qint64(-1), qint64(1)}},
    {"bare field name", "idc > 3", "\"idc\" > ?", {qint64(3)}},
    {"quote inside text", "[nombre] = 'O''Brien'", "\"nombre\" = ?", {"O'Brien"}},
    {"text that looks like SQL", "[nombre] = 'x'' OR 1=1 --'", "\"nombre\" = ?", {"x' OR 1=1 --"}},
    {"amount with a comma", "[importe] > '30,5'", "\"importe\" > ?", {qint64(305000)}},
    {"amount with a point", "[importe] < 30.5", "\"importe\" < ?", {qint64(305000)}},
    {"time", "[horaE] < '9:30'", "\"horaE\" < ?", {"09:30:00.000"}},
    {"empty literal is an empty field", "[fechaP] = ''", "\"fechaP\" IS NULL", {}},
    {"not empty", "[nombre] <> ''", "\"nombre\" IS NOT NULL", {}},
    {"no filter", "   ", "", {}},
};

class FilterParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(FilterParseTest, BecomesAConditionWithBoundValues) {
  const ParseCase& c = GetParam();
  const SqlCondition result = condition(QString::fromUtf8(c.filter));
  EXPECT_EQ(result.sql, QString::fromUtf8(c.sql));
  EXPECT_EQ(result.values, c.values);
}

// The case names hold blanks, which GoogleTest does not accept in a parameter name, so they go
// through testName.
INSTANTIATE_TEST_SUITE_P(Filters, FilterParseTest, testing::ValuesIn(kParses),
                         [](const auto& info) { return testName(info.param.name); });

struct RefusedCase {
  const char* name;
  const char* filter;
  // Empty for broken syntax, even where a field was already read, as in "[pagado]=".
  const char* field;  // the field the error names, if any
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// The percent cases guard the wording of the message: if the filter were inserted with
// QString::arg before other arguments, its own %1 would be replaced and the message would no
// longer contain the text as typed.
const RefusedCase kRefused[] = {
    {"missing value", "[pagado]=", ""},
    {"missing operator", "[pagado] false", ""},
    {"open bracket", "[pagado=false", ""},
    {"open quote", "[idc] = '5", ""},
    {"OR is not part of the language", "[idc] = 5 OR [idc] = 6", ""},
    {"trailing AND", "[idc] = 5 AND", ""},
    {"number glued to a word", "[idc] = 5x", ""},
    {"unknown field", "[nada] = 1", "nada"},
    {"text for an integer", "[idc] = 'abc'", "idc"},
    {"impossible date", "[fechaP] = '32/01/2005'", "fechaP"},
    {"word for a boolean", "[pagado] = 'quizá'", "pagado"},
    {"ordering against an empty literal", "[fechaP] > ''", "fechaP"},
    {"percent signs are quoted as typed", "[idc] = '%1 %2'", "idc"},
    {"percent signs in a syntax error", "[idc] = %0", ""},
};

class FilterRefusedTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(FilterRefusedTest, IsAnEngineErrorQuotingTheFilter) {
  const RefusedCase& c = GetParam();
  const QString text = QString::fromUtf8(c.filter);
  try {
    condition(text);
    // FAIL records the failure and returns from the test, so an accepted filter does not reach the
    // checks below.
    FAIL() << "accepted";
  } catch (const EngineError& e) {
    EXPECT_TRUE(e.message().contains(text)) << e.message().toStdString();
    EXPECT_EQ(e.table(), "TbFacturas");
    EXPECT_EQ(e.field(), QString::fromLatin1(c.field));
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterRefusedTest, testing::ValuesIn(kRefused),
                         [](const auto& info) { return testName(info.param.name); });

}  // namespace
