#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date field of the desk. It shows its date in the regional short format and takes a date
// typed whole in that format (day, month and year with or without leading zeros, the year in two
// or four digits) or picked in its drop-down calendar. The typed text is taken on Enter and when
// the field loses the focus; a text that is no date of the field's range is not taken: the user
// is told, and the field shows its date again with the focus back on it.
class DateEdit final : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)

 public:
  explicit DateEdit(QWidget* parent = nullptr);
  ~DateEdit() override;

  // The date shown, or the one being typed as soon as it reads whole.
  QDate date() const;
  void setDate(const QDate& date);  // a date out of the range is not taken

  QLineEdit* lineEdit() const { return m_text; }
  QToolButton* calendarButton() const { return m_button; }
  // The drop-down calendar, made the first time it drops down (none before): a window with date
  // fields opens without building calendars nobody opens.
  QCalendarWidget* calendar() const { return m_calendar; }

  // What the arrow, F4 and Alt+Down do.
  void showCalendar();
  // What Enter and leaving the field do: takes the typed text, or says why it is not a date and
  // shows the date again. False when the text was refused.
  bool takeTypedText();

 signals:
  void dateChanged(const QDate& date);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDate typedDate() const;  // invalid when the text is no date of the range
  void showDate();
  void pickDate(const QDate& date);
  void makeCalendar();

  QLineEdit* m_text;
  QToolButton* m_button;
  QWidget* m_popup = nullptr;
  QCalendarWidget* m_calendar = nullptr;
  QDate m_date{2000, 1, 1};
  bool m_refusing = false;  // telling the user, while the focus goes to the box and back
};
