#pragma once

#include <QAbstractTableModel>
#include <QVector>

namespace nx {

enum class ColumnAlign { Left, Right, Decimal };

// Rows of text cells stored once. A row keeps cells beyond the visible column count, so code
// may park values in columns the user never sees.
class ListModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    using Row = QVector<QString>;

    explicit ListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

    void setVisibleColumns(int count);
    int visibleColumns() const { return columns_; }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    const Row& row(int r) const { return rows_[r]; }
    void appendRow(Row cells);
    void insertRow(int at, Row cells);
    void removeRowAt(int row);
    void clear();
    // Replaces every row in one step: the fast path for large tables.
    void setRows(QVector<Row> rows);
    const QVector<Row>& rows() const { return rows_; }

    QString heading(int column) const;
    void setHeading(int column, const QString& text);
    void clearHeadings();

    void setAlignment(int column, ColumnAlign align);
    ColumnAlign alignment(int column) const;

  private:
    QVector<Row> rows_;
    QVector<QString> headings_;
    QVector<ColumnAlign> align_;
    int columns_ = 1;
};

} // namespace nx
