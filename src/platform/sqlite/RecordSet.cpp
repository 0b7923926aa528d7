#include "platform/sqlite/RecordSet.h"

#include <utility>

namespace nx {

RecordSet::RecordSet(QStringList columnNames, QVector<QStringList> rows)
    : columns_(std::move(columnNames)), rows_(std::move(rows)) {}

int RecordSet::ColumnIndex(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const QString& RecordSet::Value(int row, int column) const {
    static const QString empty;
    if (row < 0 || row >= rows_.size() || column < 0)
        return empty;
    const QStringList& cells = rows_[row];
    return column < cells.size() ? cells[column] : empty;
}

QString RecordSet::Field(const QString& column) const {
    return Value(current_, ColumnIndex(column));
}

} // namespace nx
