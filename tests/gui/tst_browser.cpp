// The food browser on the test food database: the lists laid out from the nutrient list, the
// category chooser, the word search and the food details.
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>

using nx::ColumnAlign;
using nx::test::FixtureHome;
using nx::test::ScriptedModals;

namespace {

// A user's choice of a pop-up entry.
void choose(nx::PopupMenu* popup, int index) {
    // The index is set before the signal so that whatever handles activated reads the chosen entry
    // as the current one, as it would after a real pick; the signal is emitted here because
    // setting the index in code is not a click.
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

// Collects cell c of every row, top to bottom; an empty list gives an empty QStringList, which
// several rows below expect.
QStringList column(const nx::ListBox* list, int c) {
    QStringList cells;
    for (int r = 0; r < list->ListCount(); ++r)
        cells << list->Cell(r, c);
    return cells;
}

// Matches on both code cells because neither is unique on its own in the fixture: the letter A
// comes with 7 and 007, and the number 7 comes with the letters A, AB, 5 and 12. Gives -1 when no
// row matches.
int rowOf(const nx::ListBox* list, const QString& cell0, const QString& cell1) {
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Cell(r, 0) == cell0 && list->Cell(r, 1) == cell1)
            return r;
    return -1;
}

// Every food of the fixture database, in name order as the food list shows them, so "Baker's"
// comes before "Bread"; an empty search must give exactly this list.
const QStringList allFoods = {
    "Apple, raw",  "Apricot, dried",  "Baker's bread roll", "Bread, white", "Honey",
    "Milk, whole", "Oat bran_flakes", "Orange juice, 100%", "Rice, boiled"};

} // namespace

// Qt Test runs these private slots in declaration order against one window shared by all of them.
// Each test therefore starts from whatever the one before it left, and most tests first put the
// choosers, the list or the panel into a known state.
class TestBrowser : public QObject {
    Q_OBJECT
    FixtureHome home;
    // Records the window's modal prompts and beeps. No test in this file takes any, so any prompt
    // or beep fails the test that caused it, in cleanup.
    ScriptedModals modals;
    // Set once in initTestCase and shared by every test; it is not deleted here.
    Nutrofex* w = nullptr;

    // Types into the search box and then clicks Search, as a user would, so the search runs
    // through the button's own handler.
    void search(const QString& text) {
        w->SearchBox->SetText(text);
        QTest::mouseClick(w->Search, Qt::LeftButton);
    }

  private slots:
    void initTestCase() {
        // The fixture home is checked before the window is made, so a broken fixture stops the run
        // before any test touches the window.
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QVERIFY(w);
    }

    // Runs after every test and every data row; the untaken text becomes the failure message.
    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void nutrientDataColumnsFollowTheNutrientList() {
        nx::ListBox* a = w->Analysis;
        QVERIFY(a->HasHeading());
        // The count of 200 holds whatever the fixture's nutrient list holds; only the first 13
        // headings depend on it.
        QCOMPARE(a->ColumnCount(), 200);
        QStringList headings;
        // Reading up to 13 also takes in the first blank heading after the six nutrients, which
        // shows that the nutrient columns stop there.
        for (int c = 0; c < 13; ++c)
            headings << a->Heading(c);
        QCOMPARE(headings, (QStringList{"Amount", "Unit", "Codeletter", "Codenumber", "Foodname",
                                        "Weight [g]", "Energy [kJ]", "Protein [g]", "Fat [g]",
                                        "Vitamin C [mg]", "Sodium [mg]", "Iron [mg]", ""}));
        QCOMPARE(a->Heading(199), QString());
        // The stored widths cover only the six fixed columns and are kept unscaled; the columns on
        // screen are their Scaled values, as the next two checks show.
        QCOMPARE(a->ColumnWidths(), QStringLiteral("90,36,36,36,247,95"));
        QCOMPARE(a->columnWidth(0), a->Scaled(90));
        QCOMPARE(a->columnWidth(4), a->Scaled(247));
        const QFontMetricsF metrics(a->font());
        // Each nutrient column is as wide as its heading's rendered text, truncated to int, plus
        // Scaled(10). "Energy [kJ]", for example, gets its text advance plus the scaled margin of
        // 10.
        for (int c = 6; c < 12; ++c)
            QCOMPARE(a->columnWidth(c),
                     int(metrics.horizontalAdvance(a->Heading(c))) + a->Scaled(10));

        // Of the fixed columns only Codeletter is left-aligned; Foodname (4) is not checked here.
        QCOMPARE(a->ColumnAlignment(0), ColumnAlign::Right);
        QCOMPARE(a->ColumnAlignment(1), ColumnAlign::Right);
        QCOMPARE(a->ColumnAlignment(2), ColumnAlign::Left);
        QCOMPARE(a->ColumnAlignment(3), ColumnAlign::Right);
        // The blank columns after the nutrients, 12 through 199, are right-aligned like the
        // nutrient columns.
        for (int c : {5, 6, 11, 12, 199})
            QCOMPARE(a->ColumnAlignment(c), ColumnAlign::Right);
        // No diet is loaded, so the analysis is empty. isVisibleTo(w) also shows that the summary
        // would stay hidden once the window itself is shown.
        QCOMPARE(a->ListCount(), 0);
        QVERIFY(!w->Summary->isVisible());
        QVERIFY(!w->Summary->isVisibleTo(w));
        QCOMPARE(w->DietList->ColumnAlignment(0), ColumnAlign::Right);
        QCOMPARE(w->FoodList->ColumnAlignment(1), ColumnAlign::Right);
    }

    void detailsListHasTheWeightRowAndOneRowPerNutrient() {
        nx::ListBox* d = w->DetailsList;
        // Seven rows: Weight first, then one per nutrient in nutrient-list order.
        QCOMPARE(d->ListCount(), 7);
        QCOMPARE(column(d, 0), (QStringList{"Weight", "Energy", "Protein", "Fat", "Vitamin C",
                                            "Sodium", "Iron"}));
        // Before any food is chosen, Weight shows 100 and each nutrient shows "-".
        QCOMPARE(column(d, 1), (QStringList{"100", "-", "-", "-", "-", "-", "-"}));
        QCOMPARE(column(d, 2), (QStringList{"gm", "kJ", "g", "g", "mg", "mg", "mg"}));
        // The value column lines up on the decimal point, so values such as 0.3 and 1270 align.
        QCOMPARE(d->ColumnAlignment(1), ColumnAlign::Decimal);
        QCOMPARE(d->ColumnAlignmentOffset(1), -40);
    }

    void choosersStartOnTheirBlankEntries() {
        QStringList entries;
        for (int i = 0; i < w->CategoryPopUp->ListCount(); ++i)
            entries << w->CategoryPopUp->List(i);
        // Entry 0 is blank; each other entry is the category code, a space and the category name.
        QCOMPARE(entries, (QStringList{"", "FR Fruit", "DA Dairy", "CE Cereals", "SU Sugars"}));
        QCOMPARE(w->CategoryPopUp->ListIndex(), 0);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        // SwapPopUp stays null throughout the browser; every test below checks it again.
        QVERIFY(!w->SwapPopUp);
        QCOMPARE(w->FoodList->ListCount(), 0);
        // With no food chosen, none of the four diet buttons can act.
        for (QPushButton* b : {w->Add, w->Update, w->Duplicate, w->Delete})
            QVERIFY(!b->isEnabled());
    }

    // Runs first among the choices, so it is the first choice after start.
    void categoryListsItsFoodsByName_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("names");
        // The list is ordered by food name, not by code: A 7, A 007 and C 9 follow Apple, Apricot
        // and Orange. The stored number "007" is shown as stored.
        QTest::newRow("fruit") << 1 << QStringList{"A", "A", "C"} << QStringList{"7", "007", "9"}
                               << QStringList{"Apple, raw", "Apricot, dried", "Orange juice, 100%"};
        // A code letter may have two characters.
        QTest::newRow("dairy") << 2 << QStringList{"AB"} << QStringList{"7"}
                               << QStringList{"Milk, whole"};
        // Code letters may be digits ("5", "12"); the order still follows the name, so "Baker's"
        // comes before "Bread".
        QTest::newRow("cereals") << 3 << QStringList{"B", "5", "D", "12"}
                                 << QStringList{"1", "7", "3", "7"}
                                 << QStringList{"Baker's bread roll", "Bread, white",
                                                "Oat bran_flakes", "Rice, boiled"};
        QTest::newRow("sugars again")
            << 4 << QStringList{"AB"} << QStringList{"1234"} << QStringList{"Honey"};
        // Choosing the entry that is already current must still refill the list, which the stale
        // row planted by the test makes visible.
        QTest::newRow("same entry twice")
            << 4 << QStringList{"AB"} << QStringList{"1234"} << QStringList{"Honey"};
        // The blank entry empties the list.
        QTest::newRow("blank entry") << 0 << QStringList() << QStringList() << QStringList();
    }
    void categoryListsItsFoodsByName() {
        QFETCH(int, entry);
        QFETCH(QStringList, letters);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, names);
        // The stale row shows that every choice replaces the list, including one that repeats the
        // current entry.
        w->FoodList->SetRows({{"stale", "row", "x"}});
        choose(w->CategoryPopUp, entry);
        QCOMPARE(column(w->FoodList, 0), letters);
        QCOMPARE(column(w->FoodList, 1), numbers);
        QCOMPARE(column(w->FoodList, 2), names);
        // A refilled list has no selected row.
        QCOMPARE(w->FoodList->ListIndex(), -1);
        QCOMPARE(w->CategoryPopUp->ListIndex(), entry);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
    }

    void choosersResetEachOther() {
        choose(w->CategoryPopUp, 1);
        QCOMPARE(w->FoodList->ListCount(), 3);

        // Choosing a marker list puts the category chooser back on its blank entry and fills the
        // list with seven meal markers, row 1 being "End of Breakfast".
        choose(w->BreakPopUp, 1); // "$ End of Meal Markers"
        QCOMPARE(w->CategoryPopUp->ListIndex(), 0);
        QCOMPARE(w->FoodList->ListCount(), 7);
        QCOMPARE(w->FoodList->Cell(1, 2), QStringLiteral("End of Breakfast"));
        QVERIFY(!w->SwapPopUp);

        // The reverse holds as well: a category choice puts the marker chooser back on its blank
        // entry.
        choose(w->CategoryPopUp, 2);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QCOMPARE(column(w->FoodList, 2), QStringList{"Milk, whole"});
        QVERIFY(!w->SwapPopUp);

        choose(w->BreakPopUp, 2); // "# End of Day Markers"
        // After the day markers, picking dairy again must replace them with the dairy food.
        choose(w->CategoryPopUp, 2);
        QCOMPARE(column(w->FoodList, 2), QStringList{"Milk, whole"});
        QVERIFY(!w->SwapPopUp);
    }

    void searchListsFoodsHoldingEveryWord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Empty text matches every food, whatever category is chosen.
        QTest::newRow("empty text lists every food") << "" << allFoods;
        // Matching ignores case.
        QTest::newRow("one word, any case")
            << "BREAD" << QStringList{"Baker's bread roll", "Bread, white"};
        // Each word is matched on its own, so word order and repeated or outer blanks do not
        // matter.
        QTest::newRow("two words") << "bread white" << QStringList{"Bread, white"};
        QTest::newRow("words in the other order") << "white bread" << QStringList{"Bread, white"};
        QTest::newRow("two blanks between") << "bread  white" << QStringList{"Bread, white"};
        QTest::newRow("leading and trailing blanks")
            << " bread " << QStringList{"Baker's bread roll", "Bread, white"};
        // A quote is an ordinary character of a word; the quote alone finds the one name that
        // contains it.
        QTest::newRow("a quote in a word") << "baker's" << QStringList{"Baker's bread roll"};
        QTest::newRow("a quote alone") << "'" << QStringList{"Baker's bread roll"};
        QTest::newRow("percent sign as typed") << "100%" << QStringList{"Orange juice, 100%"};
        // A typed % matches any run of characters: "a%w" finds "Apple, raw" and the "ad, w" in
        // "Bread, white".
        QTest::newRow("percent sign matches anything")
            << "a%w" << QStringList{"Apple, raw", "Bread, white"};
        // A typed _ matches exactly one character: "r_w" finds "raw" only.
        QTest::newRow("underscore matches one character") << "r_w" << QStringList{"Apple, raw"};
        QTest::newRow("underscore as typed") << "bran_flakes" << QStringList{"Oat bran_flakes"};
        QTest::newRow("nothing found") << "xyz" << QStringList();
        // The text splits into three words that no name holds together, so nothing is found rather
        // than every food.
        QTest::newRow("statement text in a word is only a word") << "x' OR '1'='1" << QStringList();
        // More words than one statement takes: every word of ten "%" or "_", in every order,
        // so each food of ten characters or more is found.
        QStringList wildcards;
        for (int bits = 0; bits < 1024; ++bits) {
            QString word;
            for (int i = 0; i < 10; ++i)
                word += bits & (1 << i) ? u'_' : u'%';
            wildcards << word;
        }
        QStringList longNames = allFoods;
        // At five characters, Honey is the only fixture food shorter than ten, so it alone drops
        // out; the ten-character "Apple, raw" still matches the word of ten underscores.
        longNames.removeOne(QStringLiteral("Honey"));
        QTest::newRow("1,024 words") << wildcards.join(u' ') << longNames;
        // A word over SQLite's limit of 50,000 bytes for a pattern.
        QTest::newRow("a word of 16,700 characters")
            << QString(16700, QChar(0x65E5)) << QStringList();
    }
    void searchListsFoodsHoldingEveryWord() {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // A category is chosen and a row is selected first, so the test shows that the search
        // clears the selection but leaves the category chooser as it was.
        choose(w->CategoryPopUp, 3);
        w->FoodList->SetListIndex(1);
        search(text);
        QCOMPARE(column(w->FoodList, 2), names);
        QCOMPARE(w->FoodList->ListIndex(), -1);
        // The search leaves the choosers alone.
        QCOMPARE(w->CategoryPopUp->ListIndex(), 3);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
        // The typed text stays in the box exactly as typed, blanks included.
        QCOMPARE(w->SearchBox->Text(), text);
    }

    void detailsShowTheFoodAsStored_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("density");
        QTest::addColumn<QString>("portions");
        QTest::addColumn<QStringList>("values");
        // Portions are shown as "amount = weight gm" and joined by "; "; the first value, 100, is
        // the Weight row.
        QTest::newRow("two portions in one row")
            << "A"
            << "7"
            << "Apple, raw"
            << ""
            << "1 medium = 150 gm; 1 cup, sliced = 110 gm"
            << QStringList{"100", "218", "0.3", "0.2", "5.7", "1", "0.1"};
        QTest::newRow("one portion in one row, stored number kept")
            << "A"
            << "007"
            << "Apricot, dried"
            << ""
            << "1 half = 3.5 gm" << QStringList{"100", "1010", "3.4", "0.5", "1", "10", "2.7"};
        // Density is shown as stored; nutrients the food has no value for show "-".
        QTest::newRow("two code letters, one portion per row")
            << "AB"
            << "7"
            << "Milk, whole"
            << "1.03"
            << "1 cup = 244 gm; 1 glass = 200 gm; 1 tbsp = 15 gm"
            << QStringList{"100", "273", "3.3", "3.6", "-", "44", "-"};
        QTest::newRow("eight rows, seven shown")
            << "AB"
            << "1234"
            << "Honey"
            << "1.5"
            << "1 tsp = 7 gm; 1 tbsp = 21 gm; 1 cup = 339 gm; 1 packet = 14 gm; "
               "1 jar = 340 gm; 1 portion = 20 gm; 1 drizzle = 5 gm"
            << QStringList{"100", "1270", "0.3", "0", "0.5", "10", "0.4"};
        // An empty first portion still leaves its "; " separator, so the caption starts with it.
        QTest::newRow("two in one row, the first empty")
            << "5"
            << "7"
            << "Bread, white"
            << "0"
            << "; 1 slice = 30 gm" << QStringList{"100", "1040", "8.9", "2.4", "-", "450", "1.2"};
        // Fat is shown as an empty cell here, unlike the "-" shown for the nutrients that have no
        // value.
        QTest::newRow("one per row, the first empty; first of two values; empty value")
            << "12"
            << "7"
            << "Rice, boiled"
            << ""
            << "; 1 cup = 180 gm" << QStringList{"100", "545", "2.7", "", "-", "1", "-"};
        // With no portions, the caption is empty.
        QTest::newRow("no portion rows")
            << "B"
            << "1"
            << "Baker's bread roll"
            << ""
            << "" << QStringList{"100", "1100", "9", "3.5", "-", "-", "-"};
        // With no values, every nutrient shows "-", as when no food is chosen.
        QTest::newRow("no values")
            << "D"
            << "3"
            << "Oat bran_flakes"
            << ""
            << "1 bowl = 30 gm" << QStringList{"100", "-", "-", "-", "-", "-", "-"};
    }
    void detailsShowTheFoodAsStored() {
        QFETCH(QString, letter);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, density);
        QFETCH(QString, portions);
        QFETCH(QStringList, values);
        // An empty search lists every food, so any fixture row can be found by its codes.
        search(QString());
        const int row = rowOf(w->FoodList, letter, number);
        QVERIFY(row >= 0);
        // What a diet row's totals left behind is all rewritten.
        for (int r = 0; r < w->DetailsList->ListCount(); ++r)
            w->DetailsList->SetCell(r, 1, QStringLiteral("stale"));
        // The Weight row's unit is cleared too, so the "gm" checked below must have been written
        // by the selection.
        w->DetailsList->SetCell(0, 2, QString());
        for (nx::Label* l : {w->CodeLetterDisplay, w->CodeNumberDisplay, w->FoodNameDisplay,
                             w->DensityDisplay, w->CSMDisplay})
            l->SetCaption(QStringLiteral("stale"));
        w->EditMode();
        // Focus is put on the list first, so the test can see the selection move it to Amount.
        w->FoodList->setFocus();

        w->FoodList->selectRow(row);

        QCOMPARE(w->CodeLetterDisplay->Caption(), letter);
        QCOMPARE(w->CodeNumberDisplay->Caption(), number);
        QCOMPARE(w->FoodNameDisplay->Caption(), name);
        QCOMPARE(w->DensityDisplay->Caption(), density);
        QCOMPARE(w->CSMDisplay->Caption(), portions);
        QCOMPARE(column(w->DetailsList, 1), values);
        QCOMPARE(w->DetailsList->Cell(0, 2), QStringLiteral("gm"));
        // The selection rewrites only the values and units; the seven row labels stay as they
        // were.
        QCOMPARE(column(w->DetailsList, 0).size(), 7);
        QCOMPARE(w->DetailsList->Cell(1, 0), QStringLiteral("Energy"));
        QVERIFY(w->Add->isEnabled());
        for (QPushButton* b : {w->Update, w->Duplicate, w->Delete})
            QVERIFY(!b->isEnabled());
        QCOMPARE(w->focusWidget(), w->Amount);
        QCOMPARE(w->FoodList->ListIndex(), row);
    }

    void labelsShowDatabaseTextAsPlainText() {
        for (nx::Label* l : {w->CodeLetterDisplay, w->CodeNumberDisplay, w->FoodNameDisplay,
                             w->DensityDisplay, w->CSMDisplay})
            QCOMPARE(l->textFormat(), Qt::PlainText);
    }

    void selectedMarkerShowsAnEmptyFood() {
        search(QStringLiteral("apple"));
        // A real food is shown first, so the blanking done by the marker is visible.
        w->FoodList->SetListIndex(0);
        QCOMPARE(w->FoodNameDisplay->Caption(), QStringLiteral("Apple, raw"));
        w->EditMode();

        choose(w->BreakPopUp, 1);
        // A selected marker empties all five captions and puts the details back to 100 and "-", as
        // when no food is chosen.
        w->FoodList->SetListIndex(1); // "End of Breakfast"
        for (nx::Label* l : {w->CodeLetterDisplay, w->CodeNumberDisplay, w->FoodNameDisplay,
                             w->DensityDisplay, w->CSMDisplay})
            QCOMPARE(l->Caption(), QString());
        QCOMPARE(column(w->DetailsList, 1), (QStringList{"100", "-", "-", "-", "-", "-", "-"}));
        QVERIFY(w->Add->isEnabled());
        QVERIFY(!w->Update->isEnabled());
        QCOMPARE(w->focusWidget(), w->Amount);
    }

    void noSelectedFoodChangesNothing() {
        search(QStringLiteral("honey"));
        w->FoodList->SetListIndex(0);
        w->EditMode();
        // Focus is put on the chooser so the test can show that it stays there when no food is
        // selected.
        w->CategoryPopUp->setFocus();
        // Refilling the list, and clearing its selection, leave the shown food.
        choose(w->CategoryPopUp, 1);
        w->FoodList->SetListIndex(-1);
        // The change handler is called directly, because SetListIndex(-1) alone is not shown to
        // reach it.
        w->FoodList_Change();
        QCOMPARE(w->FoodNameDisplay->Caption(), QStringLiteral("Honey"));
        // Honey's name and its energy of 1270 still show from before.
        QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("1270"));
        QVERIFY(!w->Add->isEnabled());
        QVERIFY(w->Update->isEnabled());
        QCOMPARE(w->focusWidget(), w->CategoryPopUp);
    }
};

// Creates the application that the window needs and runs the slots in order.
QTEST_MAIN(TestBrowser)
#include "tst_browser.moc"
