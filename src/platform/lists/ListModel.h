#pragma once

#include <QAbstractTableModel>
#include <QVector>

#include <memory>

namespace nx {

enum class ColumnAlign { Left, Right, Decimal };

// Rows whose cells are worked out when asked, for a table too large to hold every cell as a
// text: the view, the tool tips and an export ask only for the cells they show or write.
class CellSource {
  public:
    virtual ~CellSource() = default;
    virtual int rowCount() const = 0;
    // "" for a cell the row does not have.
    virtual QString cell(int row, int column) const = 0;
    // Every cell of the row, as cell() gives them.
    virtual QVector<QString> row(int row) const = 0;
};

// Rows of text cells stored once, or worked out by a CellSource. A row keeps cells beyond the
// visible column count, so code may park values in columns the user never sees.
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
    // A change to a model that shows a source first stores the source's cells, so the change
    // holds.
    void setCell(int row, int column, const QString& text);
    // The stored rows; a model showing a source has none.
    const Row& row(int r) const { return rows_[r]; }
    void appendRow(Row cells);
    void insertRow(int at, Row cells);
    void removeRowAt(int row);
    void clear();
    // Replaces every row in one step: the fast path for large tables.
    void setRows(QVector<Row> rows);
    const QVector<Row>& rows() const { return rows_; }
    // Shows the source's rows in place of every stored one.
    void setSource(std::shared_ptr<const CellSource> source);
    const CellSource* source() const { return source_.get(); }

    QString heading(int column) const;
    void setHeading(int column, const QString& text);
    void clearHeadings();

    void setAlignment(int column, ColumnAlign align);
    ColumnAlign alignment(int column) const;

  private:
    void storeSourceCells();

    QVector<Row> rows_;
    std::shared_ptr<const CellSource> source_;
    QVector<QString> headings_;
    QVector<ColumnAlign> align_;
    int columns_ = 1;
};

} // namespace nx
