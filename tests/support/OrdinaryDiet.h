/*
 * Holds a food database as SQL text and diets built from its foods as list rows. The SQL gives
 * each food a category, a code and a name, plus a density and portion for the milk only. Each
 * food's figures start as one line of space-separated numbers. A recursive split cuts that line
 * into numbered pieces, joins piece n to the nutrient whose NutrOrder is n, and then drops the
 * line. So the first figure, such as 1491 for the rice, becomes Energy. OrdinaryDiet lays out days
 * of foods and markers, and DietOfLargeAmounts inserts wide amounts into them.
 */
#pragma once

// A food database of ordinary foods with the nutrients a food table lists, and an ordinary diet of
// them, for the tests of what lists show.
#include "ListRows.h"

#include <QList>
#include <QStringList>

namespace nx::test {

// Foods with their usual figures per 100 g and the nutrients a food table lists.
inline const char OrdinarySql[] = R"(
CREATE TABLE Categories (Category TEXT, CategoryName TEXT, CatColumn TEXT);
INSERT INTO Categories VALUES ('A', 'Cereals and Millets', '1');
INSERT INTO Categories VALUES ('B', 'Grain Legumes', '2');
INSERT INTO Categories VALUES ('C', 'Green Leafy Vegetables', '3');
INSERT INTO Categories VALUES ('E', 'Fruits', '4');
INSERT INTO Categories VALUES ('L', 'Milk and Milk Products', '5');
CREATE TABLE FoodNames (FoodCode TEXT, CodeLetter TEXT, CodeNumber TEXT, FoodName TEXT,
                        CatGroup TEXT);
INSERT INTO FoodNames VALUES ('A001', 'A', '001', 'Rice, raw, milled', 'A');
INSERT INTO FoodNames VALUES ('A015', 'A', '015', 'Wheat flour, atta', 'A');
INSERT INTO FoodNames VALUES ('B012', 'B', '012', 'Lentil dal', 'B');
INSERT INTO FoodNames VALUES ('C045', 'C', '045', 'Spinach', 'C');
INSERT INTO FoodNames VALUES ('E031', 'E', '031', 'Banana, ripe', 'E');
INSERT INTO FoodNames VALUES ('L002', 'L', '002', 'Milk, whole, cow', 'L');
CREATE TABLE CSM (FoodCode TEXT, Density TEXT, DeeBee TEXT, Portion1 TEXT, Weight1 TEXT,
                  Portion2 TEXT, Weight2 TEXT);
INSERT INTO CSM SELECT FoodCode, '', 'IFCT', '', '', '', '' FROM FoodNames WHERE CodeLetter <> 'L';
INSERT INTO CSM VALUES ('L002', '1.03', 'IFCT', '1 glass', '206', '', '');
CREATE TABLE NutrNames (NutrientName TEXT, Unit TEXT, Tag TEXT, DecPlaces TEXT,
                        NutrOrder INTEGER);
INSERT INTO NutrNames VALUES ('Energy', 'kJ', 'ENERC', '0', 1);
INSERT INTO NutrNames VALUES ('Protein', 'g', 'PROT', '1', 2);
INSERT INTO NutrNames VALUES ('Total Fat', 'g', 'FAT', '1', 3);
INSERT INTO NutrNames VALUES ('Carbohydrate', 'g', 'CHO', '1', 4);
INSERT INTO NutrNames VALUES ('Dietary Fibre', 'g', 'FIB', '1', 5);
INSERT INTO NutrNames VALUES ('Calcium', 'mg', 'CA', '0', 6);
INSERT INTO NutrNames VALUES ('Magnesium', 'mg', 'MG', '0', 7);
INSERT INTO NutrNames VALUES ('Iron', 'mg', 'FE', '2', 8);
INSERT INTO NutrNames VALUES ('Zinc', 'mg', 'ZN', '2', 9);
INSERT INTO NutrNames VALUES ('Sodium', 'mg', 'NA', '0', 10);
INSERT INTO NutrNames VALUES ('Potassium', 'mg', 'K', '0', 11);
INSERT INTO NutrNames VALUES ('Vitamin C', 'mg', 'VITC', '0', 12);
INSERT INTO NutrNames VALUES ('Thiamine', 'mg', 'THIA', '2', 13);
INSERT INTO NutrNames VALUES ('Riboflavin', 'mg', 'RIBF', '2', 14);
INSERT INTO NutrNames VALUES ('Niacin', 'mg', 'NIA', '1', 15);
INSERT INTO NutrNames VALUES ('Folate', 'ug', 'FOL', '0', 16);
CREATE TABLE Nutrients (FoodCode TEXT, Tag TEXT, Nutrient TEXT);
CREATE TABLE Figures (FoodCode TEXT, Row TEXT);
INSERT INTO Figures VALUES
  ('A001', '1491 7.94 0.52 78.24 2.81 7.49 19.30 0.65 1.21 2.48 108 0 0.05 0.05 1.69 9.32'),
  ('A015', '1340 10.57 1.53 64.17 11.36 30.94 125.0 4.10 2.18 3.81 315 0 0.42 0.15 3.48 29.22'),
  ('B012', '1343 24.35 0.75 48.91 10.82 56.33 104.2 7.06 3.11 28.2 789 0 0.48 0.12 1.98 140.1'),
  ('C045', '103 2.14 0.64 2.05 2.35 82.58 84.21 2.97 0.56 52.9 593 28.9 0.07 0.12 0.52 140.2'),
  ('E031', '416 1.17 0.32 21.02 1.95 5.86 31.12 0.28 0.16 1.14 362 8.2 0.03 0.06 0.72 20.3'),
  ('L002', '301 3.26 4.45 4.53 0 118.0 11.50 0.08 0.44 43.6 146 0.9 0.04 0.17 0.09 5.0');
WITH RECURSIVE Split(FoodCode, Position, Value, Rest) AS (
  SELECT FoodCode, 0, '', Row || ' ' FROM Figures
  UNION ALL
  SELECT FoodCode, Position + 1, substr(Rest, 1, instr(Rest, ' ') - 1),
         substr(Rest, instr(Rest, ' ') + 1)
  FROM Split WHERE Rest <> '')
INSERT INTO Nutrients
  SELECT FoodCode, Tag, Value FROM Split JOIN NutrNames ON NutrOrder = Position;
DROP TABLE Figures;
)";

// Gives a food row the same five cells as a marker row: amount, unit, code letter, code number,
// name.
inline QStringList Food(const char* amount, const char* unit, const char* letter,
                        const char* number, const char* name) {
    return {amount, unit, letter, number, name};
}

// Days of three meals.
inline QList<QStringList> OrdinaryDiet(int days = 2) {
    // Each day adds 11 rows: three meals of 3, 2 and 2 foods, a marker after each meal, then the
    // day's marker. Two days give 22 rows.
    QList<QStringList> diet;
    // Only day 1 differs from the days after it: rice is 250 on day 1 and 120 later, and banana is
    // 150 on day 1 and 250 later.
    for (int day = 1; day <= days; ++day)
        diet << Food(day == 1 ? "250" : "120", "gm", "A", "001", "Rice, raw, milled")
             << Food("120", "gm", "B", "012", "Lentil dal")
             << Food("100", "gm", "C", "045", "Spinach") << MealMarkerRow("-20", "End of Breakfast")
             << Food("200", "ml", "L", "002", "Milk, whole, cow")
             << Food(day == 1 ? "150" : "250", "gm", "E", "031", "Banana, ripe")
             << MealMarkerRow("-40", "End of Midday Meal")
             << Food("250", "gm", "A", "015", "Wheat flour, atta")
             << Food("100", "gm", "C", "045", "Spinach")
             << MealMarkerRow("-60", "End of Evening Meal") << DayMarkerRow(day);
    return diet;
}

// The ordinary diet with a few large amounts, whose figures take wide columns.
inline QList<QStringList> DietOfLargeAmounts() {
    // Three days make 33 rows, indices 0 to 32, and the four inserts bring this to 37.
    QList<QStringList> diet = nx::test::OrdinaryDiet(3);
    // Goes between day 1's rice and its lentil dal.
    diet.insert(1, Food("1500", "gm", "A", "015", "Wheat flour, atta"));
    // Each insert shifts the rows after it down by one, so this lands after the 1500 of wheat and
    // before day 1's own lentil dal.
    diet.insert(2, Food("99999", "gm", "B", "012", "Lentil dal"));
    // With the two rows above, day 2's rice now sits at 13 and its lentil dal at 14. Index 15
    // therefore falls just before day 2's spinach.
    diet.insert(15, Food("33", "gm", "E", "031", "Banana, ripe"));
    // Comes after the banana of 33, and day 2's own spinach moves to 17. The order of the inserts
    // decides where each one lands.
    diet.insert(16, Food("99999", "gm", "C", "045", "Spinach"));
    return diet;
}

} // namespace nx::test
