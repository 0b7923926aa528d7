// Selecting a diet row: the editor takes the row's values and the details panel shows the item,
// or the totals of the meal or day that a marker closes.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

using nx::test::DayMarkerRow;
using nx::test::MealMarkerRow;
using nx::test::ScriptedModals;
using nx::test::SetRows;

namespace {

const QStringList Blank{" ", " ", " ", " ", " ", " ", " "};

} // namespace

class TestRowDetails : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home; // before the window, which reads the database when it opens
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    QStringList column(int c) const { return nx::test::ColumnOf(w->DetailsList, c); }
    QStringList labels() const { return nx::test::DetailsLabels(w); }
    void setLabels(const QString& text) {
        for (nx::Label* l : {w->CodeLetterDisplay, w->CodeNumberDisplay, w->FoodNameDisplay,
                             w->DensityDisplay, w->CSMDisplay})
            l->SetCaption(text);
    }
    void setDiet(const QList<QStringList>& rows) { SetRows(w->DietList, rows); }
    void verifyEditMode() {
        QVERIFY(!w->Add->isEnabled());
        QVERIFY(w->Update->isEnabled());
        QVERIFY(w->Duplicate->isEnabled());
        QVERIFY(w->Delete->isEnabled());
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QVERIFY(modals.takeMessages().isEmpty());
        // The weight row and the six nutrients that exist for the program.
        QCOMPARE(w->DetailsList->ListCount(), 7);
    }

    void init() {
        w->DietList->DeleteAllRows();
        w->AddMode();
        w->Amount->SetText(QStringLiteral("999"));
        w->gm->setChecked(true);
    }

    void cleanup() {
        QCOMPARE(modals.takeBeeps(), 0);
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    void foodRowShowsTheItem_data() {
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("gmChosen");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("values"); // weight, energy, protein, fat, vit C, Na, Fe

        const QStringList milk{"AB", "7", "Milk, whole", "1.03"};
        QTest::newRow("grams") << QStringList{"200", "gm", "AB", "7", "Milk, whole"} << "200"
                               << true << milk
                               << QStringList{"200", "546", "6.6", "7.20", "-", "88.000", "-"};
        QTest::newRow("millilitres weigh with the density")
            << QStringList{"50", "ml", "AB", "7", "Milk, whole"} << "50" << false << milk
            << QStringList{"51.5", "141", "1.7", "1.85", "-", "22.660", "-"};
        QTest::newRow("another unit weighs as grams, scales as millilitres")
            << QStringList{"50", "", "AB", "7", "Milk, whole"} << "50" << false << milk
            << QStringList{"50", "141", "1.7", "1.85", "-", "22.660", "-"};
        QTest::newRow("the amount as a number")
            << QStringList{"0.50", "gm", "AB", "7", "Milk"} << "0.5" << true << milk
            << QStringList{"0.5", "1", "0.0", "0.02", "-", "0.220", "-"};
        QTest::newRow("four-digit code number, every decimal pattern")
            << QStringList{"20", "ml", "AB", "1234", "Honey"} << "20" << false
            << QStringList{"AB", "1234", "Honey", "1.5"}
            << QStringList{"30", "381", "0.1", "0.00", "0.150", "3.000", "0.120"};
        QTest::newRow("first of two rows of a nutrient; an empty value is 0")
            << QStringList{"200", "gm", "12", "7", "Rice, boiled"} << "200" << true
            << QStringList{"12", "7", "Rice, boiled", ""}
            << QStringList{"200", "1090", "5.4", "0.00", "-", "2.000", "-"};
        // The amount text is kept, also in Amount; every figure worked out from it overflows,
        // none shows 0.
        QTest::newRow("an amount beyond a number's range")
            << QStringList{"1e400", "gm", "A", "7", "Apple, raw"} << "1e400" << true
            << QStringList{"A", "7", "Apple, raw", ""} << QStringList(7, "overflow");
        QTest::newRow("a food the database does not have")
            << QStringList{"abc", "ml", "ZZ", "5", "Nothing"} << "0" << false
            << QStringList{"", "", "", ""} << QStringList{"0", "-", "-", "-", "-", "-", "-"};
    }
    void foodRowShowsTheItem() {
        QFETCH(QStringList, row);
        QFETCH(QString, amount);
        QFETCH(bool, gmChosen);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, values);

        setLabels(QStringLiteral("before"));
        const QStringList names = column(0), units = column(2);
        setDiet({MealMarkerRow("-20", "End of Breakfast"), row});
        w->DietList->SetListIndex(0); // a total first: the item must rewrite every cell
        w->DietList->SetListIndex(1);

        QCOMPARE(w->Amount->Text(), amount);
        QCOMPARE(w->gm->isChecked(), gmChosen);
        QCOMPARE(w->ml->isChecked(), !gmChosen);
        verifyEditMode();
        QCOMPARE(this->labels(), labels);
        QCOMPARE(column(1), values);
        QCOMPARE(w->CSMDisplay->Caption(), QStringLiteral("before"));
        QCOMPARE(column(0), names);
        QCOMPARE(column(2), units);
        QCOMPARE(w->DietList->ListCount(), 2);
        QVERIFY(!w->DirtyLaundry());
    }

    void markerShowsTheTotalOfItsStretch_data() {
        QTest::addColumn<int>("marker");
        QTest::addColumn<QStringList>("values");
        // Rows: 0 $, 1 apple, 2 $, 3 $, 4 milk, 5 # day 1, 6 juice, 7 $, 8 roll, 9 $, 10 apple,
        // 11 # day 2.
        QTest::newRow("meal marker at the top") << 0 << Blank;
        QTest::newRow("meal of one food")
            << 2 << QStringList{" ", "218", "0.3", "0.20", "5.700", "1.000", "0.100"};
        QTest::newRow("meal right after another marker") << 3 << Blank;
        QTest::newRow("day steps over meal markers to the top")
            << 5 << QStringList{" ", "764", "6.9", "7.40", "5.700", "89.000", "0.100"};
        QTest::newRow("meal stops at a day marker")
            << 7 << QStringList{" ", "198", "0.7", " ", "52.000", "1.040", " "};
        QTest::newRow("meal stops at a meal marker")
            << 9 << QStringList{" ", "1100", "9.0", "3.50", " ", " ", " "};
        QTest::newRow("day stops at the previous day")
            << 11 << QStringList{" ", "1516", "10.0", "3.70", "57.700", "2.040", "0.100"};
    }
    void markerShowsTheTotalOfItsStretch() {
        QFETCH(int, marker);
        QFETCH(QStringList, values);

        const QStringList apple{"100", "gm", "A", "7", "Apple, raw"};
        setDiet({MealMarkerRow("-10", "End of Early Morning"),
                 apple,
                 MealMarkerRow("-20", "End of Breakfast"),
                 MealMarkerRow("-30", "End of During Morning"),
                 {"200", "gm", "AB", "7", "Milk, whole"},
                 DayMarkerRow(1),
                 {"100", "ml", "C", "9", "Orange juice, 100%"},
                 MealMarkerRow("-40", "End of Midday Meal"),
                 {"100", "gm", "B", "1", "Baker's bread roll"},
                 MealMarkerRow("-60", "End of Evening Meal"),
                 apple,
                 DayMarkerRow(2)});
        w->DietList->SetListIndex(1); // an item first: labels and weight to keep or clear
        const QStringList itemLabels = labels();
        const QStringList names = column(0), units = column(2);

        w->DietList->SetListIndex(marker);
        QCOMPARE(column(1), values);
        QCOMPARE(w->Amount->Text(), QStringLiteral("0"));
        QVERIFY(w->ml->isChecked());
        verifyEditMode();
        QCOMPARE(labels(), itemLabels);
        QCOMPARE(column(0), names);
        QCOMPARE(column(2), units);

        // The same marker again shows the same total: the column starts afresh.
        w->DietList->SetListIndex(marker);
        QCOMPARE(column(1), values);
    }

    void smallContributionsAddUpBeforeRounding() {
        // The roll gives 0.44 kJ a time: three of them make 1.32, shown as 1, not 0.
        const QStringList crumb{"0.04", "gm", "B", "1", "Baker's bread roll"};
        setDiet({crumb, crumb, crumb, MealMarkerRow("-20", "End of Breakfast")});
        w->DietList->SetListIndex(3);
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("1"));
    }

    // Near a double's range the order of addition decides a sum: 1e306 - 1e306 + 0.001 is
    // 0.001, where 0.001 - 1e306 + 1e306 is 0. A marker's total adds its foods top-down, as
    // Nutrient Data and the summaries do, so all three show the same figure.
    void totalsAddInDietOrder_data() {
        QTest::addColumn<QStringList>("marker");
        QTest::addColumn<QString>("summary");
        QTest::newRow("meal") << MealMarkerRow("-20", "End of Breakfast") << "AnalyseMealSummary";
        QTest::newRow("day") << DayMarkerRow(1) << "AnalyseDaySummary";
    }
    void totalsAddInDietOrder() {
        QFETCH(QStringList, marker);
        QFETCH(QString, summary);
        // Apple has 1 mg of sodium per 100 g: these add 1e306, -1e306 and 0.001 mg.
        setDiet({{"1e308", "gm", "A", "7", "Apple, raw"},
                 {"-1e308", "gm", "A", "7", "Apple, raw"},
                 {"0.1", "gm", "A", "7", "Apple, raw"},
                 marker});
        const QString sodium = QStringLiteral("0.001");
        w->DietList->SetListIndex(3);
        QCOMPARE(w->DetailsList->Cell(5, 1), sodium);

        w->DietList->SetListIndex(-1);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(3, 10), sodium);
        w->findChild<QRadioButton*>(summary)->click();
        QCOMPARE(w->Summary->Cell(4, 2), sodium);
        w->AnalyseDiet->click();
        w->TabPanel1->setCurrentIndex(0);
    }

    // A Density beyond a number's range is no number: read as 0 it would weigh the row 0 and
    // add nothing. Every view reads it through the food's lookup.
    void densityBeyondRangeOverflows() {
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() +
                                   "UPDATE CSM SET Density = '1e400' WHERE FoodCode = 'AB007';"));
        const auto restore = qScopeGuard([this] { QVERIFY(home.buildFixtureDatabase()); });
        setDiet({{"50", "ml", "AB", "7", "Milk, whole"}, MealMarkerRow("-20", "End of Breakfast")});
        const QString mark = QStringLiteral("overflow");
        w->DietList->SetListIndex(0);
        QCOMPARE(labels().last(), QStringLiteral("1e400"));
        QCOMPARE(column(1).mid(0, 2), (QStringList{mark, mark}));

        w->DietList->SetListIndex(-1);
        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(w->Analysis->Cell(0, 5), mark);
        QCOMPARE(w->Analysis->Cell(1, 6), mark);
        w->AnalyseMealSummary->click();
        QCOMPARE(w->Summary->Cell(0, 2), mark);
        w->AnalyseDiet->click();
        w->TabPanel1->setCurrentIndex(0);
    }

    void noSelectedRowChangesNothing() {
        setDiet({{"100", "gm", "A", "7", "Apple, raw"}});
        w->DietList->SetListIndex(0);
        w->AddMode();
        w->Amount->SetText(QStringLiteral("999"));
        w->gm->setChecked(true);
        w->DetailsList->SetCell(1, 1, QStringLiteral("kept"));

        w->DietList->SetListIndex(-1);
        QCOMPARE(w->DietList->ListIndex(), -1);
        QCOMPARE(w->Amount->Text(), QStringLiteral("999"));
        QVERIFY(w->gm->isChecked());
        QVERIFY(w->Add->isEnabled());
        QVERIFY(!w->Update->isEnabled());
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("kept"));
    }
};

QTEST_MAIN(TestRowDetails)
#include "tst_rowdetails.moc"
