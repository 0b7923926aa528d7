#pragma once

#include <QString>

// The foods and nutrients of the generated benchmark database. Both the database generator and
// the diet generator draw from here, so a diet always names foods the database holds.
namespace nx::bench {

inline constexpr int CategoryCount = 20;
inline constexpr int FoodsPerCategory = 400;
inline constexpr int FoodCount = CategoryCount * FoodsPerCategory; // 8,000
inline constexpr int NutrientCount = 150;                          // every one with NutrOrder > 0

struct CatalogueFood {
    QString codeLetter;
    QString codeNumber;
    QString foodCode; // the same in every view: one letter, or two letters with three digits
    QString foodName;
    QString category;
};

QString CategoryCode(int category);
QString CategoryName(int category);
CatalogueFood FoodAt(int index);   // 0 <= index < FoodCount
QString NutrientTag(int nutrient); // 0 <= nutrient < NutrientCount

} // namespace nx::bench
