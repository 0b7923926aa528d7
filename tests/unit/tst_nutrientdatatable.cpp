// The rows of the Nutrient Data table from diet rows and hand-made food facts.
#include "analysis/NutrientDataTable.h"

#include <QTest>

#include <map>

using Row = nx::ListModel::Row;

namespace {

// Three nutrients in columns 6 to 8, and one column (9) after the last of them.
const QStringList Tags{"ENERC", "PROT", "VITC"};
constexpr int Columns = 10;

nx::FoodFacts Facts(double density, QHash<QString, QString> values) {
    nx::FoodFacts facts;
    facts.density = density;
    facts.valueByTag = std::move(values);
    return facts;
}

// Foods by the key the rest of the program uses; records every key asked for.
struct FakeFoods {
    std::map<QString, nx::FoodFacts> foods{
        {"A7", Facts(1.0, {{"ENERC", "200"}, {"PROT", "0.4"}, {"VITC", "10"}})},
        {"AB007", Facts(1.03, {{"ENERC", "273"}, {"PROT", "3.3"}})},
        {"57", Facts(0.0, {{"ENERC", "1040"}, {"PROT", "8.9"}})},
        {"T1", Facts(1.0, {{"PROT", "0.0006"}})},
    };
    nx::FoodFacts unknown;
    QStringList asked;

    nx::FindFood finder() {
        return [this](const QString& code) -> const nx::FoodFacts& {
            asked << code;
            const auto it = foods.find(code);
            return it == foods.end() ? unknown : it->second;
        };
    }
};

// The table's rows, each built whole by row(); a cell that cell() gives otherwise is marked,
// since the view and the export ask cell by cell.
QVector<Row> TableRows(const QVector<Row>& diet, const QStringList& tags, int columns,
                       const nx::FindFood& findFood) {
    const auto table = nx::NutrientDataRows(diet, tags, columns, findFood);
    QVector<Row> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        Row row = table->row(r);
        for (int c = -1; c <= columns + 1; ++c)
            if (table->cell(r, c) != row.value(c))
                row << QStringLiteral("<cell %1 is %2>").arg(c).arg(table->cell(r, c));
        rows << row;
    }
    return rows;
}

Row MealEnd(const QString& code = "-20", const QString& name = "End of Breakfast") {
    return {"-", "-", "$", code, name};
}
Row DayEnd(int day) {
    return {"-", "-", "#", QString::number(-100 * day), "End of Day " + QString::number(day)};
}

// A marker row: copied cells, the weight, the three nutrient totals and the formatted zero of
// the column after them.
Row MarkerCells(const Row& marker, const QString& weight, const QStringList& nutrients) {
    Row row = marker;
    row << weight << nutrients << "0.000";
    return row;
}

} // namespace

class TestNutrientDataTable : public QObject {
    Q_OBJECT

  private slots:
    void everyCellOfASmallDiet() {
        const QVector<Row> diet{
            {"150", "gm", "A", "7", "Apple, raw"},
            {"200", "ml", "AB", "7", "Milk, whole"}, // density 1.03
            MealEnd(),
            {"50", "gm", "5", "7", "Bread, white"}, // in a meal that ends after the day
            DayEnd(1),
            {"100", "ml", "A", "7", "Apple, raw"},
            MealEnd("-40", "End of Midday Meal"),
            {"10", "gm", "A", "7", "Apple, raw"}, // after the last markers: in no total
        };
        FakeFoods foods;
        const QVector<Row> rows = TableRows(diet, Tags, Columns, foods.finder());

        const QVector<Row> expected{
            {"150", "gm", "A", "7", "Apple, raw", "150", "300.000", "0.600", "15.000"},
            {"200", "ml", "AB", "7", "Milk, whole", "206", "562.380", "6.798", "-"},
            MarkerCells(MealEnd(), "356", {"862.380", "7.398", "15.000"}),
            {"50", "gm", "05", "007", "Bread, white", "50", "520.000", "4.450", "-"},
            MarkerCells(DayEnd(1), "406", {"1382.380", "11.848", "15.000"}),
            {"100", "ml", "A", "7", "Apple, raw", "100", "200.000", "0.400", "10.000"},
            MarkerCells(MealEnd("-40", "End of Midday Meal"), "150",
                        {"720.000", "4.850", "10.000"}),
            {"10", "gm", "A", "7", "Apple, raw", "10", "20.000", "0.040", "1.000"},
        };
        QCOMPARE(rows.size(), expected.size());
        for (int r = 0; r < rows.size(); ++r)
            QCOMPARE(rows[r], expected[r]);
        // Foods are looked up by the key every other view uses, markers not at all.
        QCOMPARE(foods.asked, (QStringList{"A7", "AB007", "57", "A7", "A7"}));
    }

    void markerTotalsAreExactSums() {
        // Two contributions of 0.0006 show as 0.001 each; their total is 0.0012, not 0.002.
        const QVector<Row> diet{{"100", "gm", "T", "1", "Trace"},
                                {"100", "gm", "T", "1", "Trace"},
                                MealEnd(),
                                DayEnd(1)};
        FakeFoods foods;
        const QVector<Row> rows = TableRows(diet, Tags, Columns, foods.finder());
        QCOMPARE(rows[0].value(7), QStringLiteral("0.001"));
        QCOMPARE(rows[1].value(7), QStringLiteral("0.001"));
        QCOMPARE(rows[2], MarkerCells(MealEnd(), "200", {"0.000", "0.001", "0.000"}));
        QCOMPARE(rows[3], MarkerCells(DayEnd(1), "200", {"0.000", "0.001", "0.000"}));
    }

    void unitsAndAmounts_data() {
        QTest::addColumn<Row>("dietRow");
        QTest::addColumn<Row>("expected");
        // Milk has density 1.03; bread has density 0.
        QTest::newRow("empty unit: weight as grams, amounts as millilitres")
            << Row{"200", "", "AB", "7", "Milk"}
            << Row{"200", "", "AB", "7", "Milk", "200", "562.380", "6.798", "-"};
        QTest::newRow("unit read as written")
            << Row{"200", "ML", "AB", "7", "Milk"}
            << Row{"200", "ML", "AB", "7", "Milk", "200", "562.380", "6.798", "-"};
        QTest::newRow("density 0 in ml: zeros, not dashes")
            << Row{"50", "ml", "5", "7", "Bread"}
            << Row{"50", "ml", "05", "007", "Bread", "0", "0.000", "0.000", "-"};
        QTest::newRow("amount that is no number")
            << Row{"", "gm", "A", "7", "Apple"}
            << Row{"", "gm", "A", "7", "Apple", "0", "0.000", "0.000", "0.000"};
        QTest::newRow("food the database lacks")
            << Row{"100", "gm", "Z", "9", "Unknown"}
            << Row{"100", "gm", "Z", "9", "Unknown", "100", "-", "-", "-"};
        QTest::newRow("missing cells read as empty")
            << Row{"100"} << Row{"100", "", "", "", "", "100", "-", "-", "-"};
    }

    void unitsAndAmounts() {
        QFETCH(Row, dietRow);
        QFETCH(Row, expected);
        FakeFoods foods;
        QCOMPARE(TableRows({dietRow}, Tags, Columns, foods.finder()).value(0), expected);
    }

    void codeCellsShowTheTablesOwnForm_data() {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shownLetters");
        QTest::addColumn<QString>("shownNumber");
        QTest::addColumn<QString>("key");
        QTest::newRow("one letter") << "A"
                                    << "7"
                                    << "A"
                                    << "7"
                                    << "A7";
        QTest::newRow("two letters") << "AB"
                                     << "7"
                                     << "AB"
                                     << "7"
                                     << "AB007";
        QTest::newRow("one digit") << "5"
                                   << "12"
                                   << "05"
                                   << "012"
                                   << "512";
        QTest::newRow("two digits") << "12"
                                    << "7"
                                    << "12"
                                    << "007"
                                    << "12007";
    }

    void codeCellsShowTheTablesOwnForm() {
        QFETCH(QString, letters);
        QFETCH(QString, number);
        QFETCH(QString, shownLetters);
        QFETCH(QString, shownNumber);
        QFETCH(QString, key);
        FakeFoods foods;
        const Row row =
            TableRows({{"1", "gm", letters, number, "x"}}, Tags, Columns, foods.finder()).value(0);
        QCOMPARE(row.value(2), shownLetters);
        QCOMPARE(row.value(3), shownNumber);
        QCOMPARE(foods.asked, QStringList{key});
    }

    void markerKeepsItsAmountAndUnit() {
        // "Update" can put an amount and a unit on a marker row; the table copies them.
        FakeFoods foods;
        const Row marker{"5", "gm", "#", "-100", "End of Day 1"};
        const QVector<Row> rows = TableRows({marker}, Tags, Columns, foods.finder());
        QCOMPARE(rows.value(0), MarkerCells(marker, "0", {"0.000", "0.000", "0.000"}));
        QVERIFY(foods.asked.isEmpty());
    }

    void nothingIsWrittenBeyondTheLastColumn() {
        QStringList manyTags;
        for (int i = 0; i < 300; ++i)
            manyTags << "PROT";
        FakeFoods foods;
        const QVector<Row> rows =
            TableRows({{"100", "gm", "A", "7", "Apple"}, MealEnd(), DayEnd(1)}, manyTags, 200,
                      foods.finder());
        for (const Row& row : rows)
            QCOMPARE(row.size(), 200);
        QCOMPARE(rows[0].value(199), QStringLiteral("0.400"));
        QCOMPARE(rows[1].value(199), QStringLiteral("0.400"));
        QCOMPARE(rows[2].value(199), QStringLiteral("0.400"));
    }

    // The table shows the diet it was built from, whatever becomes of that diet after.
    void keepsTheDietItWasBuiltFrom() {
        QVector<Row> diet{{"100", "gm", "A", "7", "Apple"}, MealEnd()};
        FakeFoods foods;
        const auto table = nx::NutrientDataRows(diet, Tags, Columns, foods.finder());
        diet[0][0] = QStringLiteral("200");
        diet[1][4] = QStringLiteral("renamed");
        diet.removeLast();
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->cell(0, 0), QStringLiteral("100"));
        QCOMPARE(table->cell(0, 6), QStringLiteral("200.000"));
        QCOMPARE(table->cell(1, 4), QStringLiteral("End of Breakfast"));
    }

    void withoutNutrientListOnlyTheWeight() {
        FakeFoods foods;
        const QVector<Row> rows =
            TableRows({{"100", "gm", "A", "7", "Apple"}, MealEnd()}, {}, Columns, foods.finder());
        QCOMPARE(rows[0], (Row{"100", "gm", "A", "7", "Apple", "100"}));
        QCOMPARE(rows[1], MarkerCells(MealEnd(), "100", {"0.000", "0.000", "0.000"}));
    }
};

QTEST_APPLESS_MAIN(TestNutrientDataTable)
#include "tst_nutrientdatatable.moc"
