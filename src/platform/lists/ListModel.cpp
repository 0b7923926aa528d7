#include "platform/lists/ListModel.h"

namespace nx {

int ListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return source_ ? source_->rowCount() : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const ColumnAlign a = alignment(index.column());
        return QVariant::fromValue(Qt::Alignment(
            (a == ColumnAlign::Left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter));
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return heading(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

bool ListModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                         const QModelIndex& destinationParent, int destinationChild) {
    storeSourceCells();
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0 ||
        sourceRow >= rows_.size() || destinationChild < 0 || destinationChild > rows_.size())
        return false;
    if (destinationChild == sourceRow || destinationChild == sourceRow + 1)
        return false;
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow, QModelIndex(), destinationChild))
        return false;
    Row moved = rows_.takeAt(sourceRow);
    rows_.insert(destinationChild > sourceRow ? destinationChild - 1 : destinationChild,
                 std::move(moved));
    endMoveRows();
    return true;
}

void ListModel::setVisibleColumns(int count) {
    count = qMax(1, count);
    if (count == columns_)
        return;
    beginResetModel();
    columns_ = count;
    endResetModel();
}

QString ListModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0)
        return {};
    if (source_)
        return source_->cell(row, column);
    const Row& r = rows_[row];
    return column < r.size() ? r[column] : QString();
}

void ListModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0)
        return;
    storeSourceCells();
    Row& r = rows_[row];
    if (column >= r.size())
        r.resize(column + 1);
    r[column] = text;
    if (column < columns_) {
        const QModelIndex i = index(row, column);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void ListModel::appendRow(Row cells) {
    insertRow(rowCount(), std::move(cells));
}

void ListModel::insertRow(int at, Row cells) {
    storeSourceCells();
    at = qBound(0, at, int(rows_.size()));
    beginInsertRows(QModelIndex(), at, at);
    rows_.insert(at, std::move(cells));
    endInsertRows();
}

void ListModel::removeRowAt(int row) {
    storeSourceCells();
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void ListModel::clear() {
    setRows({});
}

void ListModel::setRows(QVector<Row> rows) {
    beginResetModel();
    source_.reset();
    rows_ = std::move(rows);
    endResetModel();
}

void ListModel::setSource(std::shared_ptr<const CellSource> source) {
    beginResetModel();
    rows_.clear();
    source_ = std::move(source);
    endResetModel();
}

// Same rows, same cells: the view is told of no change.
void ListModel::storeSourceCells() {
    if (!source_)
        return;
    rows_.resize(source_->rowCount());
    for (int r = 0; r < rows_.size(); ++r)
        rows_[r] = source_->row(r);
    source_.reset();
}

QString ListModel::heading(int column) const {
    return column >= 0 && column < headings_.size() ? headings_[column] : QString();
}

void ListModel::setHeading(int column, const QString& text) {
    if (column < 0)
        return;
    if (column >= headings_.size())
        headings_.resize(column + 1);
    headings_[column] = text;
    if (column < columns_)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void ListModel::clearHeadings() {
    headings_.clear();
    emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void ListModel::setAlignment(int column, ColumnAlign align) {
    if (column < 0)
        return;
    if (column >= align_.size())
        align_.resize(column + 1, ColumnAlign::Left);
    align_[column] = align;
}

ColumnAlign ListModel::alignment(int column) const {
    return column >= 0 && column < align_.size() ? align_[column] : ColumnAlign::Left;
}

} // namespace nx
