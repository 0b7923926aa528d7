#pragma once

#include "diet/DietDocument.h"

#include <QList>
#include <QString>

#include <vector>

namespace nx::bench {

struct NutrientAverage {
    QString tag;
    double value = 0;
};

// The yardstick: SQLite itself computing the Daily Average of a diet in one statement. The
// diet's food rows go into a temporary table, which one SELECT joins to Nutrients, CSM and
// NutrNames, sums per nutrient and divides by the days. Timed whole: connect, fill, query,
// close. Empty on failure (with a message).
std::vector<NutrientAverage> DailyAverageBySql(const QString& databasePath,
                                               const QList<DietRowCells>& diet, int days,
                                               QString* error);

// One full scan of Nutrients that reads every field of every row as text; the row count, or
// -1 on failure.
long long FullScanOfNutrients(const QString& databasePath, QString* error);

} // namespace nx::bench
