// The keyboard as a user presses it: real Tab, Shift+Tab and Return key events through the
// window, the focus they move and the selections they must leave alone.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using nx::test::RowsOf;
using nx::test::ScriptedModals;

namespace {

// Gives "(none)" instead of failing when no widget has the focus, so a lost focus shows up as a
// named stop in a compared trail.
QString focusName() {
    const QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QStringLiteral("(none)");
}

// Keys go to whichever widget has the focus, the way a user's keyboard does, never to a chosen
// widget. A failed QVERIFY2 returns only from this helper, so the calling test goes on with the
// failure already recorded.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key, modifiers);
}

// Where the focus goes on each press, starting from the widget that has it.
QStringList focusTrail(int presses, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Each name is taken after its press, so the starting widget is not in the trail and a full
    // cycle ends on it again.
    QStringList trail;
    for (int i = 0; i < presses; ++i) {
        press(key, modifiers);
        trail << focusName();
    }
    return trail;
}

// forward must not be empty. The last stop of a forward trail is the widget the trail started
// from. For example, {"A", "B", "C"} started at C gives {"B", "A", "C"}.
QStringList reversedCycle(const QStringList& forward) {
    // Backwards from the first stop: every other stop in reverse, then the first again.
    QStringList back(forward.crbegin() + 1, forward.crend());
    back << forward.last();
    return back;
}

} // namespace

// Every test starts from the diet page as init leaves it, and cleanup fails it if a scripted
// dialog answer or message is left unused.
class TestKeyboard : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    // Set once in initTestCase and shared by every test, so each test must undo what it changes or
    // let init and cleanup undo it.
    Nutrofex* w = nullptr;

    // An index of 0 is refused as well as -1, which means not found. setCurrentIndex alone does
    // not emit activated, so the signal is emitted by hand to run what is connected to a user's
    // choice.
    void chooseCategory(const QString& entry) {
        const int index = w->CategoryPopUp->findText(entry);
        QVERIFY(index > 0);
        w->CategoryPopUp->setCurrentIndex(index);
        emit w->CategoryPopUp->activated(index);
    }

  private slots:
    // Key events reach QApplication::focusWidget, which needs an active window, so the test waits
    // for activation. Messages shown at start-up are taken out of modals before any test runs.
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        modals.takeMessages();
    }

    // The tests click food rows 0 and 1, hence at least two foods.
    void init() {
        w->TabPanel1->setCurrentIndex(0);
        w->DietList->DeleteAllRows();
        w->Amount->SetText(QString());
        w->gm->setChecked(true);
        chooseCategory(QStringLiteral("CE Cereals"));
        QVERIFY(w->FoodList->ListCount() >= 2);
    }

    // The leftovers are read before the reset, and the reset and the dirty flag come before the
    // check. A failing QVERIFY2 returns from cleanup, and the next test must still start clean.
    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset();
        w->SetDirtyLaundry(false);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    // The whole cycle of the diet page, forwards and backwards, in both button states: a
    // disabled button is passed over, and no press changes a selection.
    void tabCyclesThroughTheDietPage_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("cycle");
        // Each cycle ends on FoodList because the trail starts there. The editing cycle drops the
        // disabled Add and gains Duplicate, Update and Delete.
        const QStringList adding{"DietList", "DetailsList", "Amount",  "CategoryPopUp",
                                 "gm",       "ml",          "Add",     "SearchBox",
                                 "Search",   "BreakPopUp",  "FoodList"};
        const QStringList editing{"DietList",  "DetailsList", "Amount",    "CategoryPopUp",
                                  "gm",        "ml",          "SearchBox", "Search",
                                  "Duplicate", "BreakPopUp",  "Update",    "Delete",
                                  "FoodList"};
        QTest::newRow("adding, Tab") << false << true << adding;
        // For adding this gives BreakPopUp, Search, SearchBox, Add, ml, gm, CategoryPopUp, Amount,
        // DetailsList, DietList, and then FoodList.
        QTest::newRow("adding, Shift+Tab") << false << false << reversedCycle(adding);
        QTest::newRow("editing, Tab") << true << true << editing;
        QTest::newRow("editing, Shift+Tab") << true << false << reversedCycle(editing);
    }

    void tabCyclesThroughTheDietPage() {
        QFETCH(bool, editing);
        QFETCH(bool, forward);
        QFETCH(QStringList, cycle);
        // Clicking this diet row is what switches the page into editing. The food row and the
        // details row 2 give the presses selections to leave alone.
        w->DietList->AddRow(QStringList{"100", "gm", "5", "7", "Bread, white"});
        w->DetailsList->SetListIndex(2);
        nx::test::ClickRow(w->FoodList, 1);
        if (editing)
            nx::test::ClickRow(w->DietList, 0);
        // These checks confirm the button states that the expected cycle assumes.
        QCOMPARE(w->Add->isEnabled(), !editing);
        QCOMPARE(w->Delete->isEnabled(), editing);
        w->FoodList->setFocus();
        QCOMPARE(focusName(), QStringLiteral("FoodList"));
        // Recorded before any press, so the checks after the trail show that tabbing changed no
        // selection, unit or detail.
        const int food = w->FoodList->ListIndex();
        const int diet = w->DietList->ListIndex();

        // One press per expected stop. Shift+Tab is sent as Key_Backtab with Shift, as a real
        // keyboard delivers it.
        const QStringList trail =
            focusTrail(int(cycle.size()), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                       forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(trail, cycle);
        QCOMPARE(w->FoodList->ListIndex(), food);
        QCOMPARE(w->DietList->ListIndex(), diet);
        QVERIFY(w->DetailsList->Selected(2));
        QVERIFY(w->gm->isChecked());
    }

    // Choose a food, Tab to the amount, type it and press Return: that food is added.
    void tabToTheAmountAndReturnAddsTheChosenFood() {
        nx::test::ClickRow(w->FoodList, 0);
        nx::test::ClickRow(w->FoodList, 0);
        // Cells 0 to 2 of the food row must reappear after amount and unit in the new diet row.
        const QStringList chosen{w->FoodList->Cell(0, 0), w->FoodList->Cell(0, 1),
                                 w->FoodList->Cell(0, 2)};
        // From FoodList, three Tabs go DietList, DetailsList, Amount, as in the adding cycle.
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Amount"));
        QTest::keyClicks(w->Amount, QStringLiteral("100"));
        press(Qt::Key_Return);
        // Only the first five columns of each diet row are compared.
        QCOMPARE(RowsOf(w->DietList, 5), (QList<QStringList>{QStringList{"100", "gm"} + chosen}));
        QCOMPARE(w->FoodList->ListIndex(), 0);
    }

    // Keys move between rows: End in the food list chooses the last food, and Return then adds
    // that food, not the first.
    void endChoosesTheLastFoodAndReturnAddsIt() {
        nx::test::ClickRow(w->FoodList, 0);
        w->FoodList->setFocus();
        press(Qt::Key_End);
        // End must choose the very last row, not the last visible one.
        const int last = w->FoodList->LastIndex();
        QCOMPARE(w->FoodList->ListIndex(), last);
        QCOMPARE(focusName(), QStringLiteral("Amount")); // the chosen food asks for its amount
        QTest::keyClicks(w->Amount, QStringLiteral("50"));
        press(Qt::Key_Return);
        // The added row carries the last food's cells, which proves Return used the row End chose
        // rather than row 0.
        QCOMPARE(RowsOf(w->DietList, 5),
                 (QList<QStringList>{QStringList{"50", "gm", w->FoodList->Cell(last, 0),
                                                 w->FoodList->Cell(last, 1),
                                                 w->FoodList->Cell(last, 2)}}));
    }

    // Each key that chooses a food sends the focus on to the amount; Shift+Tab three times goes
    // back to the food list for the next food, its choice kept on the way.
    void theFoodListIsBrowsedFromTheKeyboard() {
        w->FoodList->setFocus();
        // The list starts with no selection, so Down chooses row 0 and the focus moves on to
        // Amount.
        press(Qt::Key_Down);
        QCOMPARE(w->FoodList->ListIndex(), 0);
        QCOMPARE(focusName(), QStringLiteral("Amount"));
        press(Qt::Key_Down); // the amount's, not the list's
        QCOMPARE(w->FoodList->ListIndex(), 0);
        // From Amount, three Shift+Tabs step back through DetailsList and DietList to FoodList, as
        // in the adding cycle.
        QCOMPARE(focusTrail(3, Qt::Key_Backtab, Qt::ShiftModifier),
                 (QStringList{"DetailsList", "DietList", "FoodList"}));
        QCOMPARE(w->FoodList->ListIndex(), 0);
        // Row 0 is still chosen, so this Down moves on to row 1.
        press(Qt::Key_Down);
        QCOMPARE(w->FoodList->ListIndex(), 1);
        QCOMPARE(focusName(), QStringLiteral("Amount"));
        QTest::keyClicks(w->Amount, QStringLiteral("40"));
        press(Qt::Key_Return);
        QCOMPARE(
            RowsOf(w->DietList, 5),
            (QList<QStringList>{QStringList{"40", "gm", w->FoodList->Cell(1, 0),
                                            w->FoodList->Cell(1, 1), w->FoodList->Cell(1, 2)}}));
    }

    // Reaching a list with Tab and pressing Down selects its first row; Home and End go to the
    // first and the last row; Right only scrolls.
    void downHomeAndEndInTheDietList() {
        // All three rows are added directly and start unselected.
        for (const char* amount : {"100", "50", "25"})
            w->DietList->AddRow(QStringList{amount, "gm", "5", "7", "Bread, white"});
        w->FoodList->setFocus();
        // From FoodList, one Tab wraps to DietList, the first stop of the cycle.
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("DietList"));
        QCOMPARE(w->DietList->ListIndex(), -1);
        // A scroll value above 0 needs the diet list's columns to be wider than its view.
        press(Qt::Key_Right);
        QCOMPARE(w->DietList->ListIndex(), -1);
        QVERIFY(w->DietList->horizontalScrollBar()->value() > 0);
        // Choosing a diet row also puts that row's amount in Amount, which is checked after each
        // key.
        press(Qt::Key_Down);
        QCOMPARE(w->DietList->ListIndex(), 0);
        QCOMPARE(w->Amount->text(), QStringLiteral("100"));
        press(Qt::Key_End);
        QCOMPARE(w->DietList->ListIndex(), 2);
        QCOMPARE(w->Amount->text(), QStringLiteral("25"));
        press(Qt::Key_Home);
        QCOMPARE(w->DietList->ListIndex(), 0);
        QCOMPARE(w->Amount->text(), QStringLiteral("100"));
    }

    // In the details list, Shift+click and Shift+Down extend from the row the keys chose last.
    void shiftClickInTheDetailsListExtendsFromTheRowTheKeysChose() {
        // Choosing a food fills the details list, and the test uses its rows up to 6.
        nx::test::ClickRow(w->FoodList, 0);
        nx::ListBox* details = w->DetailsList;
        QVERIFY(details->ListCount() >= 7);
        // The click anchors at row 1, and two Downs move the current row to 3. The Shift+click
        // then selects from 3 to 5, not from 1.
        nx::test::ClickRow(details, 1);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QTest::mouseClick(details->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          details->visualRect(details->model().index(5, 0)).center(), 1000);
        const auto selected = [&] {
            QList<int> rows;
            for (int r = 0; r < details->ListCount(); ++r)
                if (details->Selected(r))
                    rows << r;
            return rows;
        };
        QCOMPARE(selected(), (QList<int>{3, 4, 5}));
        // Shift+Down grows the same range from its anchor at row 3.
        press(Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selected(), (QList<int>{3, 4, 5, 6}));
        QCOMPARE(focusName(), QStringLiteral("DetailsList"));
    }

    // Return on a focused push button presses that button; anywhere else it presses "Add".
    void returnPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("result"); // "search", "add" or "nothing"
        QTest::newRow("Search") << "Search"
                                << "search";
        QTest::newRow("search box") << "SearchBox"
                                    << "add";
        QTest::newRow("Add") << "Add"
                             << "add";
        QTest::newRow("chooser") << "CategoryPopUp"
                                 << "add";
        QTest::newRow("unit") << "ml"
                              << "add";
    }

    void returnPressesTheFocusedButton() {
        QFETCH(QString, focus);
        QFETCH(QString, result);
        // Both a chosen food with an amount and a search text are set up, so Return shows by its
        // effect which action ran.
        nx::test::ClickRow(w->FoodList, 1);
        const QStringList food{w->FoodList->Cell(1, 0), w->FoodList->Cell(1, 1),
                               w->FoodList->Cell(1, 2)};
        QTest::keyClicks(w->Amount, QStringLiteral("75"));
        w->SearchBox->SetText(QStringLiteral("apple"));
        QWidget* target = w->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(focusName(), focus);
        press(Qt::Key_Return);
        // For a search, no row is added and the food list holds only the food the search found.
        if (result == "search") {
            QCOMPARE(w->DietList->ListCount(), 0);
            QCOMPARE(nx::test::ColumnOf(w->FoodList, 2), QStringList{"Apple, raw"});
        } else {
            QCOMPARE(RowsOf(w->DietList, 5), (QList<QStringList>{QStringList{"75", "gm"} + food}));
        }
    }

    void returnOnAnEditingButtonPressesIt() {
        // A single row, so Duplicate, Update and Delete each leave a count or a cell that shows
        // which button ran.
        w->DietList->AddRow(QStringList{"100", "gm", "5", "7", "Bread, white"});
        nx::test::ClickRow(w->DietList, 0);
        w->Duplicate->setFocus();
        press(Qt::Key_Return);
        // The copy is appended and becomes the selected row, so Update then writes to row 1.
        QCOMPARE(w->DietList->ListCount(), 2);
        QCOMPARE(w->DietList->ListIndex(), 1);
        w->Amount->SetText(QStringLiteral("60"));
        w->Update->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(w->DietList->Cell(1, 0), QStringLiteral("60"));
        // The answer is scripted before Delete is pressed, because the press raises one message
        // that must be answered.
        modals.answer(nx::AnswerOk);
        w->Delete->setFocus();
        press(Qt::Key_Return);
        QCOMPARE(modals.takeMessages().size(), 1);
        // Only the amount column is compared. The row left is the original one at 100.
        QCOMPARE(RowsOf(w->DietList, 1), QList<QStringList>{QStringList{"100"}});
    }

    // Ctrl+Tab turns the page from every control, and Ctrl+Shift+Tab turns it back.
    void ctrlTabTurnsThePageFromEveryControl_data() {
        QTest::addColumn<QString>("focus");
        for (const char* name : {"FoodList", "DietList", "DetailsList", "Amount", "CategoryPopUp",
                                 "gm", "ml", "SearchBox", "Search", "BreakPopUp"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Every control on the diet page is tried, because a control that keeps Ctrl+Tab for itself
    // would not turn the page.
    void ctrlTabTurnsThePageFromEveryControl() {
        QFETCH(QString, focus);
        QWidget* target = w->findChild<QWidget*>(focus);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(focusName(), focus);
        const int food = w->FoodList->ListIndex();
        press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w->TabPanel1->currentIndex(), 1);
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w->TabPanel1->currentIndex(), 0);
        // Turning the page away and back must not change the chosen food.
        QCOMPARE(w->FoodList->ListIndex(), food);
    }

    // The analysis page: each radio button is a stop of its own, the hidden table is passed
    // over, and moving through does not choose another analysis.
    void tabCyclesThroughTheAnalysisPage_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QStringList>("cycle");
        const QStringList cycle{"AnalyseDiet",
                                "ExportTable",
                                "AnalyseMealSummary",
                                "AnalyseMealAverages",
                                "AnalyseDaySummary",
                                "AnalyseDailyAverage",
                                "AnalyseFoodGroupsAsAmounts",
                                "AnalyseFoodGroupsAsPercentages",
                                "ExportData",
                                "Analysis"};
        QTest::newRow("Tab") << true << cycle;
        QTest::newRow("Shift+Tab") << false << reversedCycle(cycle);
    }

    void tabCyclesThroughTheAnalysisPage() {
        QFETCH(bool, forward);
        QFETCH(QStringList, cycle);
        // Two diet rows give the analysis table rows, so row 1 can be selected and must stay
        // selected.
        w->DietList->AddRow(QStringList{"100", "gm", "5", "7", "Bread, white"});
        w->DietList->AddRow(QStringList{"50", "gm", "12", "7", "Rice, boiled"});
        w->TabPanel1->setCurrentIndex(1);
        // AnalyseDiet shows the Analysis table and hides Summary, which is why Summary is no stop
        // in the cycle.
        QVERIFY(w->AnalyseDiet->isChecked());
        QVERIFY(w->Analysis->isVisible());
        QVERIFY(!w->Summary->isVisible());
        w->Analysis->SetListIndex(1);
        w->Analysis->setFocus();
        QCOMPARE(focusName(), QStringLiteral("Analysis"));

        const QStringList trail =
            focusTrail(int(cycle.size()), forward ? Qt::Key_Tab : Qt::Key_Backtab,
                       forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(trail, cycle);
        QCOMPARE(w->Analysis->ListIndex(), 1);
        // Tabbing over the radio buttons must not check another one, so the same analysis stays
        // shown.
        QVERIFY(w->AnalyseDiet->isChecked());
        QVERIFY(w->Analysis->isVisible());
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn. The moc file is included
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
