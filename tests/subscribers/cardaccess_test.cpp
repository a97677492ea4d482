// What the cards of a subscriber carry for each status, with and without a known type.
#include <gtest/gtest.h>

#include "subscribers/cardaccess.h"

namespace {

// The label becomes the last part of the test's name, so it must be unique in the list and hold
// only letters, digits and underscores. An empty type stands for a subscriber whose type is
// unknown.
struct CardAccessCase {
  const char* label;
  int estado;
  std::optional<TypeAccess> type;
  CardAccess expected;
};

// The run of spaces inside the message is deliberate test data: the result is compared with this
// exact text, so a message that had its spaces trimmed or collapsed would fail.
const TypeAccess kOpenType{true, QStringLiteral("Bienvenido   Residentes")};
const TypeAccess kClosedType{false, QStringLiteral("Acceso solo de dia")};

class CardAccessTest : public testing::TestWithParam<CardAccessCase> {};

TEST_P(CardAccessTest, GivesTheStatusRule) {
  const CardAccessCase& c = GetParam();
  const CardAccess got = cardAccessFor(c.estado, c.type);
  EXPECT_EQ(got.acceso, c.expected.acceso);
  EXPECT_EQ(got.msg, c.expected.msg);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, CardAccessTest,
    testing::Values(
        CardAccessCase{"AltaOpenType", 0, kOpenType, {true, kOpenType.msg}},
        CardAccessCase{"AltaClosedType", 0, kClosedType, {false, kClosedType.msg}},
        // An unknown type gives no message at all, never another type's.
        CardAccessCase{"AltaUnknownType", 0, std::nullopt, {false, QString()}},
        CardAccessCase{"Sancionado", 1, kOpenType, {false, "   SANCIONADO    Pase por CAJA"}},
        CardAccessCase{"BajaImpagado", 2, kOpenType, {false, " BAJA ImPagado   Pase por CAJA"}},
        CardAccessCase{"Baja", 3, kOpenType, {false, "BAJA DEFINITIVA  Pase por CAJA"}},
        CardAccessCase{"MinusOne", -1, kOpenType, {false, "Por favor,         Pase por CAJA"}},
        CardAccessCase{"Four", 4, std::nullopt, {false, "Por favor,         Pase por CAJA"}}),
    [](const testing::TestParamInfo<CardAccessCase>& info) { return info.param.label; });

// The padding is part of each text. For status 1, 3 spaces, the 10 letters of SANCIONADO, 4 spaces
// and the 13 characters of the closing words make 30; the text for other values has 10 + 9 + 13 =
// 32.
TEST(CardAccessTextTest, FixedTextsKeepTheirWidth) {
  const struct {
    int estado;
    qsizetype length;
  } cases[] = {{1, 30}, {2, 30}, {3, 30}, {-1, 32}};
  for (const auto& c : cases) {
    const QString msg = cardAccessFor(c.estado, kOpenType).msg;
    EXPECT_EQ(msg.size(), c.length) << c.estado;
    EXPECT_TRUE(msg.endsWith(QStringLiteral("Pase por CAJA"))) << c.estado;
  }
}

}  // namespace
