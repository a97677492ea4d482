#include "binding/dbnavigator.h"

#include <QHBoxLayout>
#include <QStyle>

#include "binding/datasource.h"
#include "binding/record_editing.h"
#include "data/table.h"
#include "platform/guarded_connect.h"

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward,
                                          QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
                                          QStyle::SP_MediaSkipForward};
  for (int i = 0; i < 6; ++i) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (i < 4)
      button->setIcon(style()->standardIcon(icons[i]));
    else
      button->setText(i == Insert ? QStringLiteral("+") : QStringLiteral("−"));
    connectGuarded(button, &QToolButton::clicked, this, [this, i] { click(Button(i)); });
    layout->addWidget(button);
    m_buttons[i] = button;
  }
  updateEnabled();
}

void DBNavigator::setDataSource(DataSource* source) {
  // Stops following the old table before the new one is taken.
  if (m_source && m_source->table()) disconnect(m_source->table(), nullptr, this, nullptr);
  m_source = source;
  if (source) {
    Table* table = source->table();
    followView(table, this, &DBNavigator::updateEnabled);
  }
  updateEnabled();
}

void DBNavigator::setHints(const QStringList& hints) {
  // value() gives an empty string past the end, so a short list leaves the remaining buttons
  // without a tip.
  for (int i = 0; i < 6; ++i) m_buttons[i]->setToolTip(hints.value(i));
}

QToolButton* DBNavigator::button(Button which) const { return m_buttons[which]; }

// Each move leaves the current record as the table does (a changed record is written). Delete
// asks nothing itself: a window that wants a question asks it in the table's before-delete hook.
void DBNavigator::click(Button which) {
  Table* table = m_source ? m_source->table() : nullptr;
  if (!table || !table->isActive()) return;
  switch (which) {
    case First:
      table->first();
      break;
    case Prior:
      table->prior();
      break;
    case Next:
      table->next();
      break;
    case Last:
      table->last();
      break;
    case Insert:
      table->insert();
      break;
    case Delete:
      if (!table->isEmpty()) table->deleteRecord();  // a new record is just dropped
      break;
  }
  updateEnabled();
}

void DBNavigator::updateEnabled() {
  Table* table = m_source ? m_source->table() : nullptr;
  const bool active = table && table->isActive();
  const bool inserting = active && table->state() == TableState::Insert;
  // Row is -1 when there is no stored current record, which also makes more false. At row 4 the
  // count is asked for up to 6 and has to exceed 5, meaning a sixth row exists.
  const int row = active && !inserting && !table->isEmpty() ? table->recNo() : -1;
  // Whether a row follows the current one, without counting the whole view.
  const bool more = row >= 0 && table->recordCountUpTo(row + 2) > row + 1;
  // From a new record one can go back to stored ones, but Next stays off as nothing follows it.
  m_buttons[First]->setEnabled(inserting || row > 0);
  m_buttons[Prior]->setEnabled(inserting || row > 0);
  m_buttons[Next]->setEnabled(more);
  m_buttons[Last]->setEnabled(inserting || more);
  m_buttons[Insert]->setEnabled(active);
  m_buttons[Delete]->setEnabled(inserting || row >= 0);
}
