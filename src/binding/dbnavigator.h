#pragma once

#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

class DataSource;

// Record navigator: first, prior, next, last, insert, delete (in that order), with hints.
class DBNavigator final : public QWidget {
  Q_OBJECT
 public:
  enum Button { First, Prior, Next, Last, Insert, Delete };

  explicit DBNavigator(QWidget* parent = nullptr);
  void setDataSource(DataSource* source);
  void setHints(const QStringList& hints);  // one per button, in the order above
  QToolButton* button(Button which) const;
  void click(Button which);  // what pressing the button does

 private:
  void updateEnabled();
  QPointer<DataSource> m_source;
  QToolButton* m_buttons[6] = {};
};
