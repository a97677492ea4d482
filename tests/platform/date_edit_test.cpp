// The desk's date field: dates typed whole in the regional short format, the drop-down calendar,
// and texts that are no date.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "platform/date_edit.h"
#include "platform/regional.h"
#include "support/desk_test.h"

namespace {

// Each test starts in an active window whose field holds 14/2/2002, the date that a refused text
// must leave in place.
class DateEditTest : public DeskTest {
 protected:
  // A window with the field and a button to move the focus to, as the desk's windows have.
  void SetUp() override {
    // This override replaces the base's set-up, so it is called by hand, before the first widget
    // is made.
    DeskTest::SetUp();
    auto* layout = new QVBoxLayout(&m_window);
    layout->addWidget(m_field = new DateEdit(&m_window));
    layout->addWidget(m_other = new QPushButton(QStringLiteral("Calcular"), &m_window));
    m_field->setDate(QDate(2002, 2, 14));
    m_window.show();
    m_window.activateWindow();
    // Focus changes reach the widgets of an active window, and the tests below judge the field by
    // them. A failed assertion here also keeps the test's body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
  }

  // Types the text over the field's own, as a user who selects it all and types does.
  void type(const QString& text) {
    // The Backspace matters for the empty text: keyClicks sends nothing for it, so without the
    // deletion the old date would stay in the line and be read as valid.
    m_field->lineEdit()->setFocus();
    m_field->lineEdit()->selectAll();
    QTest::keyClick(m_field->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(m_field->lineEdit(), text);
  }
  // Moves the focus on to the button; the field then has to take the text or refuse it.
  void leaveField() { m_other->setFocus(); }

  // Parent of the field, its button and the layout, which it deletes when the fixture goes; the
  // two pointers below own nothing.
  QDialog m_window;
  DateEdit* m_field = nullptr;
  QPushButton* m_other = nullptr;
};

// A readable text is taken while it is typed and rewritten in the short format on leaving, so
// 05-03-2026 ends as 5/3/2026. A refused one brings back the former date, one message and the
// focus.
TEST_F(DateEditTest, ReadsADateTypedWholeInTheShortFormat) {
  // Two-digit years turn between 74 and 75: 5/3/74 is 2074 and 5/3/75 is 1975. Points, hyphens and
  // outer blanks are accepted; a three-digit day, a three-digit year and the year 0202 are not.
  // 29/2 passes in 2024, a leap year, and fails in 2025.
  const struct {
    const char* typed;
    std::optional<QDate> date;  // nothing: refused
  } cases[] = {
      {"01/12/2026", QDate(2026, 12, 1)},
      {"1/12/2026", QDate(2026, 12, 1)},
      {"1/2/26", QDate(2026, 2, 1)},
      {"31/12/99", QDate(1999, 12, 31)},
      {"5/3/74", QDate(2074, 3, 5)},
      {"5/3/75", QDate(1975, 3, 5)},
      {"05-03-2026", QDate(2026, 3, 5)},
      {"5.3.2026", QDate(2026, 3, 5)},
      {" 29/2/2024 ", QDate(2024, 2, 29)},
      {"29/2/2025", std::nullopt},
      {"31/4/2026", std::nullopt},
      {"13/13/2026", std::nullopt},
      {"1/12/202", std::nullopt},
      {"1/12", std::nullopt},
      {"001/12/2026", std::nullopt},
      {"1/12/0202", std::nullopt},
      {"", std::nullopt},
      {"1//2026", std::nullopt},
  };
  // The date and the recorded answers are reset for each case, since the case before leaves its
  // own date or message behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    answers().clear();
    m_field->setDate(QDate(2002, 2, 14));
    type(QString::fromUtf8(c.typed));
    // Before the field is left just the accepted texts are checked. A refused one may read as a
    // date on the way: 1/12/202 passes through 1/12/20, of the same form as 1/2/26, and must still
    // end on 14/2/2002.
    if (c.date) {
      EXPECT_EQ(m_field->date(), *c.date) << "taken as soon as it reads whole";
    }
    leaveField();
    EXPECT_EQ(m_field->date(), c.date.value_or(QDate(2002, 2, 14)));
    EXPECT_EQ(m_field->lineEdit()->text(),
              regionalLocale().toString(m_field->date(), shortDateFormat()));
    // One message for a refusal and none for a date taken; a second one, raised by the focus going
    // back to the field, would show up here.
    EXPECT_EQ(answers().messages().size(), c.date ? 0 : 1);
    if (!c.date) {
      EXPECT_TRUE(m_field->lineEdit()->hasFocus()) << "back to the field";
    }
  }
}

// Return settles the text without the focus leaving the line. The message quotes the text as typed
// and gives the pattern and an example in the regional order.
TEST_F(DateEditTest, TellsWhatItCannotReadAndHowToWriteIt) {
  type(QStringLiteral("31/02/2026"));
  QTest::keyClick(m_field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(answers().messages(),
            QStringList{"\"31/02/2026\" no es una fecha válida: escríbala como dd/mm/aaaa, por "
                        "ejemplo 14/3/2025."});
  EXPECT_EQ(m_field->date(), QDate(2002, 2, 14));
  // The line shows the date kept, not the refused text, and has it selected, so that the next key
  // replaces it.
  EXPECT_EQ(m_field->lineEdit()->text(), "14/2/2002");
  EXPECT_EQ(m_field->lineEdit()->selectedText(), "14/2/2002") << "ready to be typed over";
}

// The letters d, i and c are dropped key by key while digits, blanks and the point stay, which
// turns "1 dic. 2026" into "1 . 2026".
TEST_F(DateEditTest, LettersNeverGetIn) {
  type(QStringLiteral("1 dic. 2026"));
  EXPECT_EQ(m_field->lineEdit()->text(), "1 . 2026");
}

// The three texts mean 1 December 2026, each in its region's order; read day first, the American
// 12/1/26 would be 12 January. The German format also pads the day, so 1.12.26 comes back as
// 01.12.2026.
TEST_F(DateEditTest, ReadsTheOrderOfTheRegionalSettings) {
  const struct {
    QLocale locale;
    const char* typed;
    const char* shown;
  } cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "12/1/26", "12/1/2026"},
      {QLocale(QLocale::German, QLocale::Germany), "1.12.26", "01.12.2026"},
      {QLocale(QLocale::Swedish, QLocale::Sweden), "2026-12-01", "2026-12-01"},
  };
  // The field was built before these locales are set, so it has to follow a regional setting that
  // changes during its life.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    setRegionalLocale(c.locale);
    type(QString::fromUtf8(c.typed));
    leaveField();
    EXPECT_EQ(m_field->date(), QDate(2026, 12, 1));
    EXPECT_EQ(m_field->lineEdit()->text(), c.shown);
  }
  // The answers are not cleared between the cases, so this one check covers the three: no box came
  // up in any of them.
  EXPECT_EQ(answers().texts(), QStringList());
}

// The button, F4 and Alt+Down must open the same calendar, in Spanish, on the field's date and
// under the field.
TEST_F(DateEditTest, TheCalendarDropsDownOnTheDateAndTakesTheDayPicked) {
  // The plus signs turn the lambdas into plain function pointers. Each lambda has a type of its
  // own, and a braced list needs one common type for the loop.
  for (const auto open :
       {+[](DateEdit* f) { f->calendarButton()->click(); },
        +[](DateEdit* f) { QTest::keyClick(f->lineEdit(), Qt::Key_F4); },
        +[](DateEdit* f) { QTest::keyClick(f->lineEdit(), Qt::Key_Down, Qt::AltModifier); }}) {
    // The round before ends on 1/3/2002, so the starting date is set again.
    m_field->setDate(QDate(2002, 2, 14));
    m_field->lineEdit()->setFocus();
    open(m_field);
    QCalendarWidget* calendar = m_field->calendar();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2002, 2, 14));
    EXPECT_EQ(calendar->locale().language(), QLocale::Spanish);
    // Both sides are in screen coordinates: the drop-down's top edge may not lie above the field's
    // lower edge.
    EXPECT_GE(calendar->window()->geometry().top(),
              m_field->mapToGlobal(QPoint(0, m_field->height())).y())
        << "under the field";
    calendar->setSelectedDate(QDate(2002, 3, 1));
    // QCalendarWidget handles its keys in the view inside it, so Return goes to that view; it
    // takes the selected day and closes the calendar.
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(), Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(m_field->date(), QDate(2002, 3, 1));
    EXPECT_EQ(m_field->lineEdit()->text(), "1/3/2002");
  }
}

// The click comes with 7/7/2007 still in the line and the focus not moved by hand; the calendar
// must open on that date and not on 14/2/2002.
TEST_F(DateEditTest, ATextTypedIsTakenBeforeTheCalendarOpens) {
  type(QStringLiteral("7/7/2007"));
  m_field->calendarButton()->click();
  EXPECT_EQ(m_field->calendar()->selectedDate(), QDate(2007, 7, 7));
  // No day is picked here that would close the drop-down, so the test hides it.
  m_field->calendar()->window()->hide();
}

// A field that goes with its window while it has the focus and a text typed: its line loses the
// focus on the way out, which is no leaving to take the text on (the field is half gone then).
TEST_F(DateEditTest, AFieldDestroyedWithATextTypedTakesNothingAndSaysNothing) {
  // One text that would be refused with a message and one that would be taken: deletion must bring
  // neither the message nor a change of date.
  for (const char* text : {"31/02/2026", "1/12/2026"}) {
    SCOPED_TRACE(text);
    answers().clear();
    // A second field in the same window, so that it can be deleted while the window and the
    // fixture's own field live on.
    auto* field = new DateEdit(&m_window);
    m_window.layout()->addWidget(field);
    field->setDate(QDate(2002, 2, 14));
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), QString::fromLatin1(text));
    // Without the focus the line would have none to lose during the deletion, and the test would
    // prove nothing.
    ASSERT_TRUE(field->lineEdit()->hasFocus());
    // Connected after the typing, so dates taken key by key do not count; a change counted here
    // can come from the deletion alone.
    int changes = 0;
    QObject::connect(field, &DateEdit::dateChanged, [&] { ++changes; });
    delete field;
    EXPECT_EQ(answers().texts(), QStringList());
    EXPECT_EQ(changes, 0);
  }
}

}  // namespace
