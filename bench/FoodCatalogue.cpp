#include "FoodCatalogue.h"

#include "Random.h"

#include <array>

namespace nx::bench {

namespace {

// Half the groups have one code letter, half two: the second kind keeps a three-digit number,
// so every view forms the same key.
constexpr std::array<const char*, CategoryCount> Letters = {
    "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "J",  "K",
    "LA", "LB", "MA", "MB", "NA", "NB", "PA", "PB", "RA", "RB"};
constexpr std::array<const char*, CategoryCount> Names = {"Cereals",
                                                          "Pulses",
                                                          "Leafy vegetables",
                                                          "Other vegetables",
                                                          "Roots",
                                                          "Fruits",
                                                          "Nuts",
                                                          "Spices",
                                                          "Mushrooms",
                                                          "Milk",
                                                          "Eggs",
                                                          "Poultry",
                                                          "Meat",
                                                          "Fish",
                                                          "Shellfish",
                                                          "Oils and fats",
                                                          "Sugars",
                                                          "Beverages",
                                                          "Snacks",
                                                          "Mixed dishes"};
constexpr std::array<const char*, 16> Nouns = {
    "Rice",  "Lentils", "Spinach", "Carrot",  "Potato", "Mango",  "Almond", "Pepper",
    "Bread", "Milk",    "Egg",     "Chicken", "Lamb",   "Salmon", "Prawn",  "Porridge"};
constexpr std::array<const char*, 12> Styles = {"raw",     "boiled", "fried",  "baked",
                                                "steamed", "dried",  "canned", "roasted",
                                                "fresh",   "frozen", "stewed", "grilled"};

} // namespace

QString CategoryCode(int category) {
    return QString::fromLatin1(Letters[category]);
}

QString CategoryName(int category) {
    return QString::fromLatin1(Names[category]);
}

CatalogueFood FoodAt(int index) {
    const int category = index / FoodsPerCategory;
    const int number = index % FoodsPerCategory + 1;
    Random random(0xF00D0000u + std::uint64_t(index));
    CatalogueFood food;
    food.codeLetter = CategoryCode(category);
    food.codeNumber = food.codeLetter.size() >= 2
                          ? QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'))
                          : QString::number(number);
    food.foodCode = food.codeLetter + food.codeNumber;
    food.foodName = QStringLiteral("%1, %2 %3 no. %4")
                        .arg(QString::fromLatin1(Nouns[random.below(int(Nouns.size()))]),
                             QString::fromLatin1(Styles[random.below(int(Styles.size()))]),
                             CategoryName(category).toLower())
                        .arg(number);
    food.category = CategoryCode(category);
    return food;
}

QString NutrientTag(int nutrient) {
    return QStringLiteral("NU%1").arg(nutrient + 1, 3, 10, QLatin1Char('0'));
}

} // namespace nx::bench
