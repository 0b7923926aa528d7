/*
 * Writes a RunningTotal's exact sum as cell text through FormatFigure, so an overflowed sum shows
 * the mark.
 */
#include "fooddb/RunningTotal.h"

#include "fooddb/FoodRules.h"

namespace nx {

QString RunningTotal::text(const QString& pattern) const {
    return FormatFigure(sum, pattern);
}

QString RunningTotal::textOr(const QString& pattern, const QString& unchanged) const {
    return any ? text(pattern) : unchanged;
}

} // namespace nx
