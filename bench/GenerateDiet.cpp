#include "GenerateDiet.h"

#include "FoodCatalogue.h"
#include "Random.h"

#include "platform/files/SafeFile.h"

#include <array>
#include <numeric>
#include <vector>

namespace nx::bench {

namespace {

constexpr std::array<const char*, 7> MealNames = {
    "End of Early Morning",    "End of Breakfast",    "End of During Morning", "End of Midday Meal",
    "End of During Afternoon", "End of Evening Meal", "End of During Evening"};

// The foods a person eats: a fixed random pick from the whole database.
std::vector<int> FoodPool() {
    Random random(0x9001);
    std::vector<int> all(FoodCount);
    std::iota(all.begin(), all.end(), 0);
    for (int i = 0; i < DietPoolSize; ++i)
        std::swap(all[i], all[i + random.below(FoodCount - i)]);
    all.resize(DietPoolSize);
    return all;
}

QString AmountText(Random& random) {
    switch (random.below(4)) {
    case 0:
        return QString::number(random.between(1, 40) * 5) + QStringLiteral(".5");
    default:
        return QString::number(random.between(1, 60) * 5);
    }
}

} // namespace

QList<DietRowCells> GenerateDiet(int days) {
    const std::vector<int> pool = FoodPool();
    const ZipfChooser chooser(DietPoolSize, 1.0);
    Random random(0xD1E7);
    QList<DietRowCells> rows;
    const QString none = QStringLiteral("-");
    for (int day = 1; day <= days; ++day) {
        for (int meal = 1; meal <= 7; ++meal) {
            const int foods = random.between(3, 6);
            for (int i = 0; i < foods; ++i) {
                const CatalogueFood food = FoodAt(pool[chooser.pick(random)]);
                const bool ml = random.below(5) == 0;
                rows.append({AmountText(random), ml ? QStringLiteral("ml") : QStringLiteral("gm"),
                             food.codeLetter, food.codeNumber, food.foodName});
            }
            rows.append({none, none, QStringLiteral("$"), QString::number(-10 * meal),
                         QString::fromLatin1(MealNames[meal - 1])});
        }
        rows.append({none, none, QStringLiteral("#"), QString::number(-100 * day),
                     QStringLiteral("End of Day %1").arg(day)});
    }
    return rows;
}

int DayMarkerRow(const QList<DietRowCells>& diet, int day) {
    const QString code = QString::number(-100 * day);
    for (int r = 0; r < diet.size(); ++r)
        if (diet[r][2] == QLatin1String("#") && diet[r][3] == code)
            return r;
    return -1;
}

bool WriteDietFile(const QString& path, const QList<DietRowCells>& diet) {
    return WriteFileSafely(path, WriteDietDocument(diet, DocumentForm::Plain));
}

} // namespace nx::bench
