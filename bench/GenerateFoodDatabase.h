#pragma once

#include <QString>

namespace nx::bench {

enum class Indexes { OnFoodCode, None };

// Writes the full-size food database to `path` (replacing it): 20 categories, 8,000 foods,
// 150 nutrients, one Nutrients row per food and nutrient (1.2 million), 1 to 3 CSM rows per
// food. The content depends on nothing but the fixed seeds. Returns false with a message.
bool GenerateFoodDatabase(const QString& path, Indexes indexes, QString* error);

// The database at `path`, generated only when the file is not there yet (a cache).
bool EnsureFoodDatabase(const QString& path, Indexes indexes, QString* error);

} // namespace nx::bench
