#pragma once

#include <QHeaderView>

namespace nx {

// The heading row of a list box. A heading too wide for its column, or cut by the list's edge,
// ends in "…" (Qt's own header would cut it through a letter without a mark) and shows whole as
// a tool tip.
class HeadingView final : public QHeaderView {
  public:
    explicit HeadingView(QWidget* parent = nullptr);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

  private:
    // Where a column's section is drawn: the part of it in view.
    QRect sectionInView(int column) const;
    // What the heading of a column shows.
    QString shownHeading(int column) const;
};

} // namespace nx
