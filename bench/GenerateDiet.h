#pragma once

#include "diet/DietDocument.h"

#include <QList>
#include <QString>

namespace nx::bench {

inline constexpr int DietPoolSize = 400;

// A diet of `days` days: seven meals a day of 3 to 6 foods each, drawn from a pool of about
// 400 foods with a Zipf-like skew, every meal closed by its meal marker and every day by its
// day marker. Fixed seeds: the 10-day diet is the first ten days of the 50-day one.
QList<DietRowCells> GenerateDiet(int days);

// Index of the row of the day marker that closes day `day` (1-based).
int DayMarkerRow(const QList<DietRowCells>& diet, int day);

// Writes the diet as a .nx2 document; false when the file can't be written.
bool WriteDietFile(const QString& path, const QList<DietRowCells>& diet);

} // namespace nx::bench
