// The list box as the program uses it: rows of texts, the selection, columns and their widths.
#include "platform/lists/ListBox.h"

#include "platform/lists/HeadingView.h"
#include "platform/lists/RowDelegate.h"
#include "platform/lists/VisiblePart.h"

#include <QHeaderView>
#include <QScrollBar>

namespace nx {

ListBox::ListBox(QWidget* parent) : QTableView(parent), model_(new ListModel(this)) {
    setModel(model_);
    setItemDelegate(new RowDelegate(this));
    setHorizontalHeader(new HeadingView(this));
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
    // Sideways by whole columns, so the first column shown is whole: a column cut at the near
    // edge would show the last digits of its numbers, which read as other numbers.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { selectionChangedByUser(); });
    dragScroll_.setInterval(60);
    connect(&dragScroll_, &QTimer::timeout, this, [this] { autoScrollDrag(); });
    // The window's content scrolling past the list moves its pixels, as the list's own scrolling
    // does: the cells and headings at the new edges are drawn again for them. The rows' part is
    // watched, not the list's: the list's own part leaves out what its children cover, and of a
    // list cut at its top and bottom only a frame line or nothing is left.
    new VisiblePartWatcher(viewport(), [this] { redrawEdges(); });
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
    horizontalScrollBar()->setValue(0);
}

void ListBox::SetRows(QVector<ListModel::Row> rows) {
    replaceContent([&] { model_->setRows(std::move(rows)); });
}

void ListBox::SetRowSource(std::shared_ptr<const CellSource> source) {
    replaceContent([&] { model_->setSource(std::move(source)); });
}

void ListBox::replaceContent(const std::function<void()>& replace) {
    quiet_ = true;
    selectionModel()->clear();
    replace();
    quiet_ = false;
    // A new content starts at its top-left, where the first rows and the code columns are.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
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

void ListBox::SetWidthScale(double scale) {
    widthScale_ = scale > 0 ? scale : 1.0;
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
    // A press selects the row it drags, so no other row can be selected here.
    const bool chosen = Selected(from);
    quiet_ = true;
    model_->moveRows(QModelIndex(), from, 1, QModelIndex(), to);
    if (chosen) {
        // The selection stays on the row the user chose, at that row's new place.
        const QModelIndex i = model_->index(to > from ? to - 1 : to, 0);
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
    }
    quiet_ = false;
    if (onRowMoved)
        onRowMoved();
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    applyWidths();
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
            pixels = Scaled(w.toInt());
        if (pixels > 0)
            setColumnWidth(c, pixels);
    }
}

void ListBox::selectionChangedByUser() {
    if (quiet_)
        return;
    // A key that changes the selection while the button is down ends that press's gesture.
    cancelGesture();
    runChange();
}

void ListBox::runChange() {
    if (onChange)
        onChange();
}

} // namespace nx
