/*
 * Turns the texts of food rows and diet rows into food keys and numbers, and numbers back into
 * cell texts. Keys join code letters and number, density comes from a food's first CSM row, and
 * the portion factor and weight scale an amount by its unit and density. A contribution multiplies
 * a stored value by the portion factor. Figures that are not finite are written as NotFiniteMark
 * instead of going through Format or Str.
 */
#include "fooddb/FoodRules.h"

#include "platform/text/TextNumber.h"

#include <cmath>

namespace nx {

QString FoodCode(const QString& codeLetters, const QString& codeNumber) {
    // Two or more letters pad the number through Val and Format, so "AB" with "7" or with "007"
    // both give "AB007"; one letter keeps the number text as typed, so "A" with "07" gives "A07".
    if (codeLetters.size() >= 2)
        return codeLetters + Format(Val(codeNumber), QStringLiteral("000"));
    return codeLetters + codeNumber;
}

NutrientDataCode NutrientDataViewCode(const QString& codeLetters, const QString& codeNumber) {
    NutrientDataCode code{codeLetters, codeNumber, {}};
    // Only numeric letters rewrite both parts: "5", "7" gives "05", "007" and "05007", while "AB",
    // "7" stays "AB7", unlike FoodCode's "AB007".
    if (IsNumeric(codeLetters)) {
        code.codeLetters = Format(Val(codeLetters), QStringLiteral("00"));
        code.codeNumber = Format(Val(codeNumber), QStringLiteral("000"));
    }
    code.foodCode = code.codeLetters + code.codeNumber;
    return code;
}

QString StoredValueText(const QString& text) {
    // The text itself is returned whenever StoredNumber reads it as finite, so its own digits and
    // spacing stay as stored.
    return std::isfinite(StoredNumber(text)) ? text : QString::fromLatin1(NotFiniteMark);
}

double AmountFromText(const QString& amountText) {
    return StoredNumber(amountText);
}

double DensityFromText(const QString& densityText) {
    // Only the empty text counts as 1.0; a blank or any other text is whatever StoredNumber makes
    // of it.
    return densityText.isEmpty() ? 1.0 : StoredNumber(densityText);
}

double FoodDensity(const RecordSet& measures) {
    if (measures.RecordCount() == 0)
        return 1.0;
    return DensityFromText(measures.Value(0, measures.ColumnIndex(QStringLiteral("Density"))));
}

double PortionFactor(double amount, const QString& unit, double density) {
    // 250 in "gm" gives 2.5; 250 in "ml" at density 1.03 gives 2.575. Every unit but "gm", a blank
    // one included, is scaled by density.
    if (TextEquals(unit, QStringLiteral("gm")))
        return amount / 100.0;
    return amount / 100.0 * density;
}

double WeightInGrams(double amount, const QString& unit, double density) {
    // Here only "ml" is scaled, so 200 ml at 1.03 weighs 206, and every other unit counts its
    // amount as grams.
    if (TextEquals(unit, QStringLiteral("ml")))
        return amount * density;
    return amount;
}

QHash<QString, QString> FirstValueByTag(const RecordSet& values) {
    QHash<QString, QString> byTag;
    const int tagColumn = values.ColumnIndex(QStringLiteral("Tag"));
    const int valueColumn = values.ColumnIndex(QStringLiteral("Nutrient"));
    // Without a Tag column the map stays empty, so every tag lookup finds nothing.
    if (tagColumn < 0)
        return byTag;
    for (int row = 0; row < values.RecordCount(); ++row) {
        const QString& tag = values.Value(row, tagColumn);
        // Rows tagged "CA" with "12" and then "15" map CA to "12".
        if (!byTag.contains(tag))
            byTag.insert(tag, values.Value(row, valueColumn));
    }
    return byTag;
}

double NutrientContribution(const QString& nutrientText, double portionFactor) {
    // "3.2" per 100 g with a factor of 2.5 adds 8.0.
    return StoredNumber(nutrientText) * portionFactor;
}

QString FormatFigure(double value, const QString& pattern) {
    // An overflowed sum shows the mark, never a number.
    return std::isfinite(value) ? Format(value, pattern) : QString::fromLatin1(NotFiniteMark);
}

QString StrFigure(double value) {
    return std::isfinite(value) ? Str(value) : QString::fromLatin1(NotFiniteMark);
}

bool IsNotFiniteMark(const QString& text) {
    return text == QLatin1String(NotFiniteMark);
}

QString DisplayPattern(const QString& decPlaces) {
    // "0" to "2" pick their pattern; "3", a blank or any other text falls through to three
    // decimals.
    if (TextEquals(decPlaces, QStringLiteral("0")))
        return QStringLiteral("######");
    if (TextEquals(decPlaces, QStringLiteral("1")))
        return QStringLiteral("######.#");
    if (TextEquals(decPlaces, QStringLiteral("2")))
        return QStringLiteral("######.##");
    return QStringLiteral("######.###");
}

} // namespace nx
