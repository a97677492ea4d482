#include <gtest/gtest.h>

#include "platform/regional.h"
#include "support/desk_test.h"

namespace {

class RegionalTest : public DeskTest {};

TEST_F(RegionalTest, SeparatorsFollowTheLocale) {
  useDecimalComma();
  EXPECT_EQ(decimalSeparator(), u',');
  EXPECT_EQ(thousandsSeparator(), u'.');
  useDecimalPoint();
  EXPECT_EQ(decimalSeparator(), u'.');
  EXPECT_EQ(thousandsSeparator(), u',');
}

TEST_F(RegionalTest, LongTimeHasSecondsAndNoTimeZone) {
  const QLocale locales[] = {QLocale(QLocale::Spanish, QLocale::Spain),
                             QLocale(QLocale::English, QLocale::UnitedKingdom),
                             QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany), QLocale::c()};
  for (const QLocale& locale : locales) {
    setRegionalLocale(locale);
    const QString format = longTimeFormat();
    SCOPED_TRACE(locale.name().toStdString() + " " + format.toStdString());
    EXPECT_TRUE(format.contains(u's'));
    EXPECT_FALSE(format.contains(u't'));
    EXPECT_FALSE(format.contains(u'('));
    EXPECT_EQ(format, format.trimmed());
  }
}

}  // namespace
