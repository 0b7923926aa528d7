#pragma once

#include "fooddb/RunningTotal.h"
#include "platform/lists/ListModel.h"

#include <QMap>
#include <QString>
#include <QVector>

// A summary table built in memory before it goes into the Summary list in one step: its layout
// (column count, headings, decimal-aligned columns, whether the widths are set) and one row per
// nutrient. Cells from column 2 on hold a text or an exact running total, shown with the row's
// display pattern; columns 0 and 1 (name and unit) can't be written through the cell calls.
namespace nx {

inline constexpr int SummaryFirstValueColumn = 2;
inline constexpr char SummaryNutrientHeading[] = "Nutrient";
inline constexpr char SummaryUnitHeading[] = "Unit";

struct SummaryNutrient {
    QString name;
    QString unit;
    QString tag;
    QString decPlaces;
    QString pattern; // the display pattern of decPlaces
};

class SummaryTable {
  public:
    // Layout. Headings and alignments may be given for columns beyond the count.
    int columnCount() const { return columnCount_; }
    void setColumnCount(int count) { columnCount_ = count; }
    void setHeading(int column, const QString& text) { headings_[column] = text; }
    QString heading(int column) const { return headings_.value(column); }
    const QMap<int, QString>& headings() const { return headings_; }
    void alignOnDecimal(int column);
    const QVector<int>& decimalColumns() const { return decimalColumns_; }
    void setWidthsSet(bool set) { widthsSet_ = set; }
    bool widthsSet() const { return widthsSet_; }

    // Nutrient rows.
    void addNutrient(const SummaryNutrient& nutrient);
    int rowCount() const { return int(rows_.size()); }
    const SummaryNutrient& nutrient(int row) const { return rows_[row].nutrient; }
    void clearRows() { rows_.clear(); }

    // True for a cell the calls below may write: an existing row, a column from 2 on.
    bool isValueCell(int row, int column) const;
    // Adds to the cell's running total; a cell holding text starts from that text's value.
    void add(int row, int column, double contribution);
    // Replaces what the cell holds by a text; "" empties it.
    void setText(int row, int column, const QString& text);
    // The shown text: a total in the row's pattern, the text, or "" for an empty cell.
    QString text(int row, int column) const;
    // The exact total of the cell, or the value of its text (0 for an empty cell).
    double value(int row, int column) const;

    // Every row as list cells: name, unit, then the shown text of every cell from column 2 on,
    // those beyond the column count included.
    QVector<ListModel::Row> listRows() const;

  private:
    struct Cell {
        RunningTotal total;
        QString text;
    };
    struct Row {
        SummaryNutrient nutrient;
        QVector<Cell> cells; // cells[i] is column i + 2
    };
    Cell* cell(int row, int column);
    const Cell* cell(int row, int column) const;
    QString shown(const Row& row, const Cell& cell) const;

    int columnCount_ = 2;
    QMap<int, QString> headings_;
    QVector<int> decimalColumns_;
    bool widthsSet_ = false;
    QVector<Row> rows_;
};

} // namespace nx
