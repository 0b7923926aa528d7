#include "platform/ListBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace nx {
namespace {

// Draws decimal-aligned cells: the decimal point of every row at the same place.
class DecimalDelegate final : public QStyledItemDelegate {
  public:
    explicit DecimalDelegate(ListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (list_->ColumnAlignment(index.column()) != ColumnAlign::Decimal) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        opt.widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QFontMetrics fm(opt.font);
        const int point = text.indexOf(QLatin1Char('.'));
        const QString whole = point < 0 ? text : text.left(point);
        const int offset = list_->ColumnAlignmentOffset(index.column());
        const int pointX = opt.rect.right() + (offset != 0 ? offset : -opt.rect.width() / 3);
        const int x = pointX - fm.horizontalAdvance(whole);
        painter->save();
        painter->setPen(opt.palette.color(
            opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(opt.rect);
        painter->drawText(QRect(x, opt.rect.top(), opt.rect.right() - x + 1, opt.rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

  private:
    ListBox* list_;
};

} // namespace

ListBox::ListBox(QWidget* parent) : QTableView(parent), model_(new ListModel(this)) {
    setModel(model_);
    setItemDelegate(new DecimalDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setGridStyle(Qt::DotLine);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control instead of walking its cells and rows.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChangedByUser(); });
}

void ListBox::AddRow(const QString& text) {
    model_->appendRow({text});
}

void ListBox::AddRow(const QStringList& cells) {
    model_->appendRow(ListModel::Row(cells.begin(), cells.end()));
}

void ListBox::InsertRow(int at, const QStringList& cells) {
    model_->insertRow(at, ListModel::Row(cells.begin(), cells.end()));
}

void ListBox::RemoveRow(int row) {
    if (row < 0 || row >= ListCount())
        return;
    // Qt would select a neighbour of a removed selected row; the list's rule is "none selected".
    quiet_ = true;
    if (Selected(row))
        selectionModel()->clear();
    model_->removeRowAt(row);
    quiet_ = false;
}

void ListBox::DeleteAllRows() {
    quiet_ = true;
    selectionModel()->clear();
    model_->clear();
    quiet_ = false;
}

void ListBox::SetRows(QVector<ListModel::Row> rows) {
    quiet_ = true;
    selectionModel()->clear();
    model_->setRows(std::move(rows));
    quiet_ = false;
}

int ListBox::ListIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    int first = rows.first().row();
    for (const QModelIndex& i : rows)
        first = qMin(first, i.row());
    return first;
}

void ListBox::SetListIndex(int row) {
    quiet_ = true;
    if (row >= 0 && row < ListCount()) {
        const QModelIndex i = model_->index(row, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
        scrollTo(i);
    } else {
        selectionModel()->clear();
    }
    quiet_ = false;
    runChange();
}

bool ListBox::Selected(int row) const {
    return row >= 0 && row < ListCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::SetSelected(int row, bool selected) {
    if (row < 0 || row >= ListCount())
        return;
    quiet_ = true;
    const QModelIndex i = model_->index(row, 0);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::Rows;
    if (selectionMode() == QAbstractItemView::SingleSelection && selected)
        flags |= QItemSelectionModel::ClearAndSelect;
    else
        flags |= selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    selectionModel()->select(i, flags);
    if (selected) {
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
        scrollTo(i);
    }
    quiet_ = false;
    runChange();
}

void ListBox::SetColumnCount(int count) {
    model_->setVisibleColumns(count);
    applyWidths();
}

void ListBox::SetColumnWidths(const QString& widths) {
    widths_ = widths;
    applyWidths();
}

void ListBox::SetColumnWidth(int column, int pixels) {
    if (column >= 0 && column < ColumnCount())
        setColumnWidth(column, pixels);
}

void ListBox::SetColumnAlignmentOffset(int column, int offset) {
    if (column < 0)
        return;
    if (column >= offsets_.size())
        offsets_.resize(column + 1, 0);
    offsets_[column] = offset;
}

int ListBox::ColumnAlignmentOffset(int column) const {
    return column >= 0 && column < offsets_.size() ? offsets_[column] : 0;
}

bool ListBox::HasHeading() const {
    return !horizontalHeader()->isHidden();
}

void ListBox::SetHasHeading(bool on) {
    horizontalHeader()->setVisible(on);
}

void ListBox::SetMultipleSelection(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

void ListBox::DropRow(int from, int to) {
    if (from < 0 || from >= ListCount() || to < 0 || to > ListCount() || to == from ||
        to == from + 1)
        return;
    if (onDragReorderRows && onDragReorderRows(from, to))
        return;
    const bool wasSelected = Selected(from);
    quiet_ = true;
    model_->moveRows(QModelIndex(), from, 1, QModelIndex(), to);
    quiet_ = false;
    if (wasSelected) {
        const int at = to > from ? to - 1 : to;
        quiet_ = true;
        selectionModel()->select(model_->index(at, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        quiet_ = false;
    }
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyWidths();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = -1;
    dragging_ = false;
    if (dragReorder_ && event->button() == Qt::LeftButton) {
        dragFrom_ = rowAt(event->position().toPoint().y());
        pressPos_ = event->position().toPoint();
    }
    QTableView::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ >= 0 && (event->buttons() & Qt::LeftButton)) {
        if ((event->position().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_)
            return; // no rubber-band selection while a row is dragged
    }
    QTableView::mouseMoveEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (dragging_ && dragFrom_ >= 0) {
        const int y = event->position().toPoint().y();
        int target = rowAt(y);
        if (target < 0)
            target = y < 0 ? 0 : ListCount();
        else if (y > rowViewportPosition(target) + rowHeight(target) / 2)
            ++target;
        DropRow(dragFrom_, target);
    }
    dragFrom_ = -1;
    dragging_ = false;
}

void ListBox::applyWidths() {
    if (widths_.trimmed().isEmpty())
        return;
    const QStringList parts = widths_.split(QLatin1Char(','));
    const int available = viewport()->width();
    for (int c = 0; c < parts.size() && c < ColumnCount(); ++c) {
        QString w = parts[c].trimmed();
        int pixels;
        if (w.endsWith(QLatin1Char('%')))
            pixels = int(available * w.chopped(1).toDouble() / 100.0);
        else
            pixels = w.toInt();
        if (pixels > 0)
            setColumnWidth(c, pixels);
    }
}

void ListBox::selectionChangedByUser() {
    if (!quiet_)
        runChange();
}

void ListBox::runChange() {
    if (onChange)
        onChange();
}

} // namespace nx
