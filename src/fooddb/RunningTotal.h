#pragma once

#include <QString>

namespace nx {

// A total that grows one contribution at a time. The sum is kept exact and only the text a
// cell shows is rounded: carrying the shown text from step to step would lose every
// contribution smaller than the last shown decimal (three times 0.4 shown without decimals
// would stay 0). `any` tells whether something was added, since a cell without any
// contribution keeps what it showed before ("-" or blank).
struct RunningTotal {
    double sum = 0.0;
    bool any = false;

    void add(double contribution) {
        sum += contribution;
        any = true;
    }
    void reset() { *this = RunningTotal(); }

    // The sum written with a display pattern.
    QString text(const QString& pattern) const;
    // The sum written with the pattern, or `unchanged` when nothing was added.
    QString textOr(const QString& pattern, const QString& unchanged) const;
};

} // namespace nx
