// The food browser on a database without its nutrient list, whose categories include the two
// marker codes and a code holding a LIKE wildcard.
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using nx::test::FixtureHome;
using nx::test::ScriptedModals;

namespace {

// Expected text when the database file is missing.
const QString notOpened = QStringLiteral("The database couldn't be opened.");
// Expected text when the database opens but has no NutrNames table; the part after the blank line
// is SQLite's own error text.
const QString noNutrientList =
    QStringLiteral("The database couldn't be read.\n\nno such table: NutrNames");

// No NutrNames table. The categories are one plain code, the two marker codes "$" and "#", and
// "F%". The foods' groups FR, FISH and DFR test how "F%" is matched. CSM and Nutrients exist but
// are empty.
const char brokenSql[] = R"(
CREATE TABLE Categories (Category TEXT, CategoryName TEXT, CatColumn TEXT);
INSERT INTO Categories VALUES ('FR', 'Fruit', '1');
INSERT INTO Categories VALUES ('$', 'Meal markers', '2');
INSERT INTO Categories VALUES ('#', 'Day markers', '3');
INSERT INTO Categories VALUES ('F%', 'Anything F', '4');
CREATE TABLE FoodNames (FoodCode TEXT, CodeLetter TEXT, CodeNumber TEXT, FoodName TEXT,
                        CatGroup TEXT);
INSERT INTO FoodNames VALUES ('C9', 'C', '9', 'Orange juice', 'FR');
INSERT INTO FoodNames VALUES ('A7', 'A', '7', 'Apple, raw', 'FR');
INSERT INTO FoodNames VALUES ('F1', 'F', '1', 'Fish', 'FISH');
INSERT INTO FoodNames VALUES ('D1', 'D', '1', 'Dates', 'DFR');
CREATE TABLE CSM (FoodCode TEXT, Density TEXT, DeeBee TEXT, Portion1 TEXT, Weight1 TEXT,
                  Portion2 TEXT, Weight2 TEXT);
CREATE TABLE Nutrients (FoodCode TEXT, Tag TEXT, Nutrient TEXT);
)";

void choose(nx::PopupMenu* popup, int index) {
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

// Collects the food-name cell (column 2) of every row.
QStringList names(const nx::ListBox* list) {
    QStringList cells;
    for (int r = 0; r < list->ListCount(); ++r)
        cells << list->Cell(r, 2);
    return cells;
}

} // namespace

// Each test rebuilds the database and starts a fresh window, so no state carries over from one
// test to the next.
class TestBrowserBrokenDatabase : public QObject {
    Q_OBJECT
    FixtureHome home{false};
    // Prompts and beeps a test expects must be taken; anything left over fails it in cleanup.
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    // A window started on the broken database, in place of any earlier one.
    void startWindow() {
        // Rebuilding first means each window starts on an unchanged database, even after an
        // earlier test removed it.
        QVERIFY(home.buildDatabase(QString::fromLatin1(brokenSql)));
        // On the first call w is still null, and deleting a null pointer does nothing.
        delete w;
        w = Nutrofex::Instance();
        QVERIFY(w);
    }
    // The same, its start-up message taken.
    void startAndTakeItsMessage() {
        startWindow();
        // Every start on this database raises the one nutrient-list message and no beep; tests
        // that don't study start-up take it here.
        QCOMPARE(modals.takePrompts(), QStringList{noNutrientList});
        QCOMPARE(modals.takeBeeps(), 0);
    }

  private slots:
    void initTestCase() { QVERIFY(home.isValid()); }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void missingNutrientListIsReportedAtStart() {
        startWindow();
        // Both lists whose layout needs the nutrient list fail; start-up says so once, without
        // a beep.
        QCOMPARE(modals.takePrompts(), QStringList{noNutrientList});
        QCOMPARE(modals.takeBeeps(), 0);
        // Without the nutrient list the headings stop after Weight, and the details list has no
        // rows.
        QCOMPARE(w->Analysis->Heading(5), QStringLiteral("Weight [g]"));
        QCOMPARE(w->Analysis->Heading(6), QString());
        QCOMPARE(w->DetailsList->ListCount(), 0);
        QVERIFY(!w->Summary->isVisibleTo(w));

        QStringList entries;
        for (int i = 0; i < w->CategoryPopUp->ListCount(); ++i)
            entries << w->CategoryPopUp->List(i);
        // Codes are listed as stored, wildcard included.
        QCOMPARE(entries,
                 (QStringList{"", "FR Fruit", "$ Meal markers", "# Day markers", "F% Anything F"}));
        QCOMPARE(w->CategoryPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
    }

    void categoryCodeIsTheWholePattern() {
        startAndTakeItsMessage();
        choose(w->CategoryPopUp, 1);
        // "FR" finds only the FR foods, not the DFR dates.
        QCOMPARE(names(w->FoodList), (QStringList{"Apple, raw", "Orange juice"}));
        choose(w->CategoryPopUp, 4);
        // "F%" finds FR and FISH but not DFR: the code must match from its first character, and %
        // stands for any run after it.
        QCOMPARE(names(w->FoodList), (QStringList{"Apple, raw", "Fish", "Orange juice"}));
    }

    void markerCategoriesNeedNoDatabase() {
        startAndTakeItsMessage();
        // With the file gone, the marker lists below can only come from the window itself.
        QVERIFY(home.removeDatabase());
        choose(w->BreakPopUp, 1);
        choose(w->CategoryPopUp, 2);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        // Choosing a marker category acts like the marker chooser: seven meal markers, and the
        // marker chooser goes back to its blank entry.
        QCOMPARE(w->FoodList->ListCount(), 7);
        QCOMPARE(w->FoodList->Cell(6, 1), QStringLiteral("-70"));
        choose(w->CategoryPopUp, 3);
        // The day markers are 50 rows, each starting with "#".
        QCOMPARE(w->FoodList->ListCount(), 50);
        QCOMPARE(w->FoodList->Cell(0, 0), QStringLiteral("#"));
        QVERIFY(!w->SwapPopUp);
        // None of these choices creates the database file again.
        QVERIFY(!QFileInfo::exists(home.databasePath()));
    }

    void categoryWithoutDatabaseKeepsTheList() {
        startAndTakeItsMessage();
        QVERIFY(home.removeDatabase());
        choose(w->BreakPopUp, 1);
        choose(w->CategoryPopUp, 1);
        // A category that needs the database gives one message and one beep.
        QCOMPARE(modals.takePrompts(), QStringList{notOpened});
        QCOMPARE(modals.takeBeeps(), 1);
        // The list keeps the seven markers shown before, although the marker chooser is already
        // back on its blank entry.
        QCOMPARE(w->FoodList->ListCount(), 7);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
        QVERIFY(!QFileInfo::exists(home.databasePath()));
    }

    void selectionWithoutNutrientListKeepsThePanel() {
        startAndTakeItsMessage();
        choose(w->CategoryPopUp, 1);
        w->FoodNameDisplay->SetCaption(QStringLiteral("kept"));
        // Selecting a food reads its nutrients, which fails here with the nutrient-list message
        // and one beep.
        w->FoodList->SetListIndex(0);
        QCOMPARE(modals.takePrompts(), QStringList{noNutrientList});
        QCOMPARE(modals.takeBeeps(), 1);
        // The failed read leaves the panel and the Add button as they were.
        QCOMPARE(w->FoodNameDisplay->Caption(), QStringLiteral("kept"));
        QVERIFY(!w->Add->isEnabled());
    }
};

// Creates the application that the window needs and runs the slots in order.
QTEST_MAIN(TestBrowserBrokenDatabase)
#include "tst_browser_brokendb.moc"
