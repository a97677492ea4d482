/*
 * Checks that the separators and the date and time formats follow the regional locale in force.
 * Each test sets a locale first and then asks for the format or separator, which has to reflect
 * the one just set.
 */
#include <gtest/gtest.h>

#include "platform/regional.h"
#include "support/rules_test.h"

namespace {

class RegionalTest : public RulesTest {};

TEST_F(RegionalTest, SeparatorsFollowTheLocale) {
  useDecimalComma();
  EXPECT_EQ(decimalSeparator(), u',');
  EXPECT_EQ(thousandsSeparator(), u'.');
  useDecimalPoint();
  EXPECT_EQ(decimalSeparator(), u'.');
  EXPECT_EQ(thousandsSeparator(), u',');
}

// The day and month differ, so a wrong order would show: 5/3 in Spain, 3/5 in the United States.
// Reading the text back needs the whole year, as Qt takes a two-digit 26 for 1926.
TEST_F(RegionalTest, ShortDateShowsTheWholeYearAndReadsBack) {
  const struct {
    QLocale locale;
    const char* shown;  // 5 March 2026
  } cases[] = {
      {QLocale(QLocale::Spanish, QLocale::Spain), "5/3/2026"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "3/5/2026"},
      {QLocale(QLocale::German, QLocale::Germany), "05.03.2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    setRegionalLocale(c.locale);
    const QString shown = c.locale.toString(QDate(2026, 3, 5), shortDateFormat());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(c.locale.toDate(shown, shortDateFormat()), QDate(2026, 3, 5));
  }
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
    // In Qt's time formats "s" stands for the seconds and "t" for the time zone, which some
    // locales put in parentheses.
    EXPECT_TRUE(format.contains(u's'));
    EXPECT_FALSE(format.contains(u't'));
    EXPECT_FALSE(format.contains(u'('));
    // Taking the zone out must not leave a blank at either end.
    EXPECT_EQ(format, format.trimmed());
  }
}

}  // namespace
