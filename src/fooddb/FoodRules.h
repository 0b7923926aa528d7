#pragma once

#include "platform/sqlite/SqliteDatabase.h"
#include "platform/text/TextNumber.h"

#include <QHash>
#include <QString>

// The arithmetic every nutrient computation shares: food keys, density, portion factor,
// weight, contributions and display patterns. Pure functions of texts and numbers.
namespace nx {

// The key of a food in FoodNames, CSM and Nutrients: with two or more code letters the number
// is rewritten with three digits ("AB", "7" -> "AB007"); with one letter it stays ("A", "7" ->
// "A7").
QString FoodCode(const QString& codeLetters, const QString& codeNumber);

// The Nutrient Data table's own form of the key: numeric code letters are written with two
// digits and the number with three ("5", "7" -> "05", "007"); other letters keep both texts.
struct NutrientDataCode {
    QString codeLetters; // shown in the table's Codeletter cell
    QString codeNumber;  // shown in the table's Codenumber cell
    QString foodCode;    // the two joined
};
NutrientDataCode NutrientDataViewCode(const QString& codeLetters, const QString& codeNumber);

// A stored value as the food details show it: the text as stored, or the mark when it reads as
// a number that is not finite.
QString StoredValueText(const QString& text);

// The amount of a food row from its cell as typed, read as a stored value is: an amount
// beyond a double's range overflows every figure worked out from it instead of counting as 0.
double AmountFromText(const QString& amountText);

// Density from a Density text: empty counts as 1.0, anything else is its numeric value.
double DensityFromText(const QString& densityText);

// Density of a food from its CSM rows: the first row's Density; 1.0 without any row.
double FoodDensity(const RecordSet& measures);

// Multiplier of the per-100 g values: amount / 100 for "gm", else (amount / 100) x density.
double PortionFactor(double amount, const QString& unit, double density);

// Weight in grams: amount x density for "ml", else the amount.
double WeightInGrams(double amount, const QString& unit, double density);

// The value scan: Tag -> Nutrient text of the first row with that Tag, in the rows' order.
// Looking a Tag up in the map equals the text equality of TextEquals (exact comparison).
QHash<QString, QString> FirstValueByTag(const RecordSet& values);

// What one food row adds to one nutrient: the value per 100 g times the portion factor.
double NutrientContribution(const QString& nutrientText, double portionFactor);

// What a cell shows for a figure that is not a finite number: nothing read from the database
// is, so such a figure is an overflow of the arithmetic (values near 1e308 added or scaled).
// It is never a number, so no one takes it for the figure.
inline constexpr char NotFiniteMark[] = "overflow";

// A worked-out figure written with a display pattern, or the mark when it is not finite.
QString FormatFigure(double value, const QString& pattern);
// A worked-out weight written without a pattern, or the mark when it is not finite.
QString StrFigure(double value);
// Whether a cell shows the mark.
bool IsNotFiniteMark(const QString& text);

// The pattern a nutrient's DecPlaces chooses: "0".."3" decimals, three for any other text.
QString DisplayPattern(const QString& decPlaces);

} // namespace nx
