#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// Draws the card column of the vehicle grid: a vehicle whose card id is above zero shows the
// card picture over the cell's background; any other cell is drawn as usual.
class CardStateDelegate final : public QStyledItemDelegate {
 public:
  CardStateDelegate(const QPixmap& picture, QObject* parent);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  QPixmap m_picture;
};
