#pragma once

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

namespace nx {

class ListBox;

// What a cell shows in `room` pixels: the whole text when it fits; else, for a number, a row of
// "#" (its leading digits alone would read as another number); else the text cut with "…".
QString FittedCellText(const QFont& font, const QString& text, int room);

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

  private:
    void paintDecimal(QPainter* painter, QStyleOptionViewItem opt, int column) const;
    int textRoom(const QStyleOptionViewItem& opt) const;

    ListBox* list_;
};

} // namespace nx
