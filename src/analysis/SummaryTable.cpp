/*
 * Builds nutrient rows whose value cells grow only when written, each holding a text or a running
 * total. The writing calls reach cells through the growing cell(), and the reading calls through
 * the const one and shown().
 */
#include "analysis/SummaryTable.h"

#include "platform/text/TextNumber.h"

namespace nx {

void SummaryTable::alignOnDecimal(int column) {
    // Each column is listed once, however often it is aligned.
    if (!decimalColumns_.contains(column))
        decimalColumns_.append(column);
}

void SummaryTable::addNutrient(const SummaryNutrient& nutrient) {
    rows_.append({nutrient, {}});
}

bool SummaryTable::isValueCell(int row, int column) const {
    return row >= 0 && row < rows_.size() && column >= SummaryFirstValueColumn;
}

SummaryTable::Cell* SummaryTable::cell(int row, int column) {
    if (!isValueCell(row, column))
        return nullptr;
    QVector<Cell>& cells = rows_[row].cells;
    // cells[0] is column 2, so writing column 5 on a row of two cells gives at 3 and grows the row
    // to four, the new cells empty.
    const int at = column - SummaryFirstValueColumn;
    if (at >= cells.size())
        cells.resize(at + 1);
    return &cells[at];
}

const SummaryTable::Cell* SummaryTable::cell(int row, int column) const {
    if (!isValueCell(row, column))
        return nullptr;
    const QVector<Cell>& cells = rows_[row].cells;
    const int at = column - SummaryFirstValueColumn;
    // The const lookup never grows a row, so a column past its cells reads as "" in text and 0 in
    // value.
    return at < cells.size() ? &cells[at] : nullptr;
}

void SummaryTable::add(int row, int column, double contribution) {
    Cell* c = cell(row, column);
    if (!c)
        return;
    // A text cell becomes a total on its first add: text "2.5" plus 1 gives a total of 3.5, and
    // the text is dropped.
    if (!c->total.any && !c->text.isEmpty()) {
        c->total.add(Val(c->text));
        c->text.clear();
    }
    c->total.add(contribution);
}

void SummaryTable::setText(int row, int column, const QString& text) {
    Cell* c = cell(row, column);
    if (!c)
        return;
    // Clearing the total makes shown() fall back to the text.
    c->total.reset();
    c->text = text;
}

QString SummaryTable::shown(const Row& row, const Cell& c) const {
    // A cell that has had any addition shows its total; otherwise it shows its text.
    return c.total.any ? c.total.text(row.nutrient.pattern) : c.text;
}

QString SummaryTable::text(int row, int column) const {
    const Cell* c = cell(row, column);
    return c ? shown(rows_[row], *c) : QString();
}

double SummaryTable::value(int row, int column) const {
    const Cell* c = cell(row, column);
    if (!c)
        return 0.0;
    return c->total.any ? c->total.sum : Val(c->text);
}

QVector<ListModel::Row> SummaryTable::listRows() const {
    QVector<ListModel::Row> out;
    out.reserve(rows_.size());
    for (const Row& row : rows_) {
        ListModel::Row cells;
        cells.reserve(SummaryFirstValueColumn + row.cells.size());
        cells << row.nutrient.name << row.nutrient.unit;
        // Rows can differ in length, since each has cells only up to its last written column.
        for (const Cell& c : row.cells)
            cells << shown(row, c);
        out.append(std::move(cells));
    }
    return out;
}

} // namespace nx
