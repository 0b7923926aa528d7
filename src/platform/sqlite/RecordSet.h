#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace nx {

// The rows of one SELECT, read into memory as texts: the row count is exact, MoveFirst always
// works and a field of a missing row or an unknown column reads as "".
class RecordSet {
  public:
    RecordSet() = default;
    RecordSet(QStringList columnNames, QVector<QStringList> rows);

    int RecordCount() const { return int(rows_.size()); }
    bool Eof() const { return current_ >= RecordCount(); }
    void MoveNext() {
        if (!Eof())
            ++current_;
    }
    void MoveFirst() { current_ = 0; }
    int Position() const { return current_; }

    // The field of the current row; column names compare without letter case, as in SQL.
    QString Field(const QString& column) const;

    // Direct access for loops over many rows: resolve the column once, then read by index.
    int ColumnIndex(const QString& column) const;
    int ColumnCount() const { return int(columns_.size()); }
    const QStringList& ColumnNames() const { return columns_; }
    const QString& Value(int row, int column) const;
    // Whether both hold the same columns and rows.
    bool SameRows(const RecordSet& other) const {
        return columns_ == other.columns_ && rows_ == other.rows_;
    }

  private:
    QStringList columns_;
    QVector<QStringList> rows_;
    int current_ = 0;
};

} // namespace nx
