// The walk over the diet behind a marker's total and the arithmetic of the details column.
#include "details/RowDetails.h"

#include <QTest>

#include <limits>

using nx::ListModel;

namespace {

// A diet from one character per row: F a food, $ a meal marker, # a day marker.
QVector<ListModel::Row> dietOf(const QString& kinds) {
    QVector<ListModel::Row> diet;
    for (QChar c : kinds) {
        if (c == u'$')
            diet.append({"-", "-", "$", "-20", "End of Breakfast"});
        else if (c == u'#')
            diet.append({"-", "-", "#", "-100", "End of Day 1"});
        else
            diet.append({"100", "gm", "A", "7", "Apple, raw"});
    }
    return diet;
}

nx::FoodFacts foodWith(const QHash<QString, QString>& valueByTag) {
    nx::FoodFacts food;
    food.valueByTag = valueByTag;
    return food;
}

// Energy with no decimals, Protein with one, Fat with two, Iron with a DecPlaces of "4".
nx::RecordSet sequence() {
    return nx::RecordSet({"NutrientName", "Unit", "Tag", "DecPlaces", "NutrOrder"},
                         {{"Energy", "kJ", "E", "0", "1"},
                          {"Protein", "g", "P", "1", "2"},
                          {"Fat", "g", "F", "2", "3"},
                          {"Iron", "mg", "I", "4", "4"}});
}

} // namespace

class TestRowDetailsRules : public QObject {
    Q_OBJECT

  private slots:
    void rowsOfTotal_data() {
        QTest::addColumn<QString>("diet");
        QTest::addColumn<int>("marker");
        QTest::addColumn<QVector<int>>("rows");

        QTest::newRow("meal marker at the top") << "$FF" << 0 << QVector<int>{};
        QTest::newRow("day marker at the top") << "#F" << 0 << QVector<int>{};
        QTest::newRow("first meal covers from the top") << "FF$" << 2 << QVector<int>{0, 1};
        QTest::newRow("meal right after a meal") << "F$$" << 2 << QVector<int>{};
        QTest::newRow("meal right after a day") << "F#$" << 2 << QVector<int>{};
        QTest::newRow("meal stops at a day marker") << "F#FF$" << 4 << QVector<int>{2, 3};
        QTest::newRow("meal stops at a meal marker") << "F$F$" << 3 << QVector<int>{2};
        QTest::newRow("day steps over meal markers")
            << "F#F$FF$F#" << 8 << QVector<int>{2, 4, 5, 7};
        QTest::newRow("first day covers from the top") << "F$F$#" << 4 << QVector<int>{0, 2};
        QTest::newRow("day right after a day") << "F##" << 2 << QVector<int>{};
        QTest::newRow("day after only meal markers") << "#$$#" << 3 << QVector<int>{};
        QTest::newRow("rows below the marker add nothing") << "F$FF" << 1 << QVector<int>{0};
        QTest::newRow("a food row has no total") << "FFF" << 2 << QVector<int>{};
        QTest::newRow("no row selected") << "F$" << -1 << QVector<int>{};
    }
    void rowsOfTotal() {
        QFETCH(QString, diet);
        QFETCH(int, marker);
        QFETCH(QVector<int>, rows);
        QCOMPARE(nx::RowsOfTotal(dietOf(diet), marker), rows);
    }

    void markerKindIsTheWholeCell_data() {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("kind");
        QTest::newRow("$") << "$" << int(nx::DietRowKind::MealMarker);
        QTest::newRow("#") << "#" << int(nx::DietRowKind::DayMarker);
        QTest::newRow("$ and a blank") << "$ " << int(nx::DietRowKind::Food);
        QTest::newRow("##") << "##" << int(nx::DietRowKind::Food);
        QTest::newRow("empty") << "" << int(nx::DietRowKind::Food);
        QTest::newRow("letters") << "AB" << int(nx::DietRowKind::Food);
    }
    void markerKindIsTheWholeCell() {
        QFETCH(QString, symbol);
        QFETCH(int, kind);
        QCOMPARE(int(nx::KindOfDietRow({"1", "gm", symbol, "7", "x"})), kind);
    }

    void shortRowsReadAsEmptyCells() {
        // Missing cells read as empty text, so such rows are food rows.
        const QVector<ListModel::Row> diet{{"5"}, {}, {"-", "-", "$"}};
        QCOMPARE(nx::RowsOfTotal(diet, 2), (QVector<int>{0, 1}));
    }

    void dietItemOfRow_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("foodCode");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("unit");

        QTest::newRow("two letters pad the number")
            << QStringList{"150", "gm", "AB", "7", "Milk"} << "AB007" << 150.0 << "gm";
        QTest::newRow("one letter keeps it")
            << QStringList{"0.50", "ml", "A", "7", "Apple"} << "A7" << 0.5 << "ml";
        QTest::newRow("no letters keep it")
            << QStringList{"2", "ml", "", "7", "x"} << "7" << 2.0 << "ml";
        QTest::newRow("four digits are not cut")
            << QStringList{"1", "gm", "AB", "1234", "Honey"} << "AB1234" << 1.0 << "gm";
        QTest::newRow("an amount that is no number")
            << QStringList{"abc", "", "A", "007", "x"} << "A007" << 0.0 << "";
        QTest::newRow("an amount beyond a number's range")
            << QStringList{"1e400", "gm", "A", "7", "x"} << "A7"
            << std::numeric_limits<double>::infinity() << "gm";
        QTest::newRow("a marker") << QStringList{"-", "-", "$", "-20", "End of Breakfast"} << "$-20"
                                  << 0.0 << "-";
    }
    void dietItemOfRow() {
        QFETCH(QStringList, row);
        QFETCH(QString, foodCode);
        QFETCH(double, amount);
        QFETCH(QString, unit);
        const nx::DietItem item = nx::DietItemOf(ListModel::Row(row.begin(), row.end()));
        QCOMPARE(item.foodCode, foodCode);
        QCOMPARE(item.amount, amount);
        QCOMPARE(item.unit, unit);
    }

    void totalsAreExactSumsShownRounded() {
        // Each contribution alone would show as 0 (or 0.0); their sums must not be lost.
        nx::NutrientColumn column(sequence());
        const nx::FoodFacts food = foodWith({{"E", "40"}, {"P", "4"}});
        for (int i = 0; i < 3; ++i)
            column.add(food, 0.01); // energy 0.4, protein 0.04
        QCOMPARE(column.texts(" "), (QStringList{"1", "0.1", " ", " "}));

        nx::NutrientColumn twice(sequence());
        twice.add(foodWith({{"E", "0.6"}}), 1.0);
        twice.add(foodWith({{"E", "0.6"}}), 1.0);
        QCOMPARE(twice.texts(" ").first(), QStringLiteral("1"));
    }

    void aFoodAddsOnlyTheNutrientsItHas() {
        nx::NutrientColumn column(sequence());
        QCOMPARE(column.size(), 4);
        column.add(foodWith({{"E", "200"}, {"F", ""}, {"I", "1.23456"}, {"X", "9"}}), 0.5);
        // An empty value still counts as a value of 0; a tag not in the sequence is ignored.
        QCOMPARE(column.texts("-"), (QStringList{"100", "-", "0.00", "0.617"}));
    }

    void anEmptySequenceGivesNoCells() {
        nx::NutrientColumn column(nx::RecordSet({"Tag", "DecPlaces"}, {}));
        column.add(foodWith({{"E", "1"}}), 1.0);
        QVERIFY(column.texts("-").isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestRowDetailsRules)
#include "tst_rowdetails_rules.moc"
