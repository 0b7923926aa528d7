// The in-memory summary table and the column rules of the summary analyses.
#include "analysis/SummaryAveraging.h"
#include "analysis/SummaryFoodGroups.h"
#include "analysis/SummaryTable.h"

#include <QTest>

using nx::SummaryTable;

class TestSummaryTable : public QObject {
    Q_OBJECT

    static SummaryTable twoNutrients() {
        SummaryTable table;
        table.addNutrient({"Energy", "kJ", "ENERC", "0", "######"});
        table.addNutrient({"Protein", "g", "PROT", "1", "######.#"});
        return table;
    }

  private slots:
    // Names and units are not value cells, and nothing lands outside the rows.
    void writesStayInTheValueCellsOfTheRows() {
        SummaryTable table = twoNutrients();
        for (int column : {-1, 0, 1}) {
            table.add(0, column, 5);
            table.setText(1, column, "x");
        }
        table.add(2, 2, 5);
        table.add(-1, 2, 5);
        table.setText(2, 3, "x");
        QCOMPARE(table.rowCount(), 2);
        const QVector<nx::ListModel::Row> rows = table.listRows();
        QCOMPARE(rows, (QVector<nx::ListModel::Row>{{"Energy", "kJ"}, {"Protein", "g"}}));
    }

    // A total is kept exact and shown in the row's pattern; a text cell counts as its value.
    void runningTotalsAndTexts() {
        SummaryTable table = twoNutrients();
        for (int i = 0; i < 3; ++i) {
            table.add(0, 2, 0.4);
            table.add(1, 2, 0.04);
        }
        QCOMPARE(table.text(0, 2), QStringLiteral("1"));
        QCOMPARE(table.text(1, 2), QStringLiteral("0.1"));
        QCOMPARE(table.value(0, 2), 0.4 + 0.4 + 0.4);
        table.setText(0, 3, "2.5");
        table.add(0, 3, 1);
        QCOMPARE(table.text(0, 3), QStringLiteral("4")); // 3.5 in "######"
        table.setText(0, 2, "");
        QCOMPARE(table.text(0, 2), QString());
        QCOMPARE(table.value(0, 2), 0.0);
        // Cells past the column count are kept; never-written cells read as "".
        table.setText(1, 11, "1");
        QCOMPARE(table.listRows()[1].size(), 12);
        QCOMPARE(table.text(1, 7), QString());
    }

    void categoryValueColumn_data() {
        QTest::addColumn<QString>("catColumn");
        QTest::addColumn<int>("column");
        QTest::newRow("first") << "1" << 2;
        QTest::newRow("last") << "3" << 4;
        QTest::newRow("cut toward zero") << "2.9" << 3;
        QTest::newRow("just below past the last") << "3.99" << 4;
        QTest::newRow("past the last") << "4" << -1;
        QTest::newRow("zero: unit column") << "0" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("not a number") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("huge") << "1e300" << -1;
        QTest::newRow("huge negative") << "-1e300" << -1;
    }
    void categoryValueColumn() {
        QFETCH(QString, catColumn);
        QFETCH(int, column);
        QCOMPARE(nx::CategoryValueColumn(catColumn, 3), column);
    }

    void mealKindColumn_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("column");
        QTest::newRow("early morning") << "-10" << 2;
        QTest::newRow("during evening") << "-70" << 8;
        QTest::newRow("cut toward zero") << "-15" << 2;
        QTest::newRow("-79") << "-79" << 8;
        QTest::newRow("-80") << "-80" << -1;
        QTest::newRow("-9") << "-9" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("not a number") << "abc" << -1;
        QTest::newRow("huge") << "-1e300" << -1;
        QTest::newRow("huge positive") << "1e300" << -1;
    }
    void mealKindColumn() {
        QFETCH(QString, code);
        QFETCH(int, column);
        QCOMPARE(nx::MealKindColumn(code), column);
    }

    // Shares of the shown amounts; rows whose sum is not above 0 keep their amounts.
    void percentagePass() {
        SummaryTable table = twoNutrients();
        table.setColumnCount(5);
        table.add(0, 2, 1.4); // shown as 1
        table.add(0, 3, 0.6); // shown as 1
        table.add(1, 2, 2);
        table.add(1, 3, -2);
        table.setText(1, 5, "7"); // past the last column: neither counted nor rewritten
        nx::PercentagePass(table);
        QCOMPARE(table.listRows(),
                 (QVector<nx::ListModel::Row>{{"Energy", "kJ", "50.0", "50.0", "0.0"},
                                              {"Protein", "g", "2.0", "-2.0", "", "7"}}));
    }
};

QTEST_APPLESS_MAIN(TestSummaryTable)
#include "tst_summarytable.moc"
