/*
 * Draws a cell in one of two ways, chosen by the number in the model's value role: the stock
 * drawing, or the style's own cell background with the picture stretched over it.
 */
#include "subscribers/card_state_delegate.h"

#include <QApplication>
#include <QPainter>

#include "binding/tablemodel.h"

CardStateDelegate::CardStateDelegate(const QPixmap& picture, QObject* parent)
    : QStyledItemDelegate(parent), m_picture(picture) {}

void CardStateDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  if (index.data(TableModel::ValueRole).toInt() <= 0) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The background as the grid draws it (selection included), without the id's text.
  QStyleOptionViewItem background = option;
  initStyleOption(&background, index);
  // Must follow initStyleOption, which fills the text in from the index.
  background.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
  painter->drawPixmap(option.rect, m_picture);
}
