#pragma once

#include <QStyledItemDelegate>

namespace nx {

class ListBox;

// Draws the cells of a row list: decimal-aligned columns with every value shown whole where it
// fits, no value shown as part of itself, and no focus frame on a single cell, since the list
// moves by rows. A value that does not fit shows its whole text as a tool tip.
class RowDelegate final : public QStyledItemDelegate {
  public:
    explicit RowDelegate(ListBox* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

  private:
    void paintDecimal(QPainter* painter, QStyleOptionViewItem opt, int column) const;
    int textRoom(QStyleOptionViewItem opt) const;

    ListBox* list_;
};

} // namespace nx
