// Editing the diet by hand: Add, Duplicate, Update, Delete, dragging, and the marker chooser.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "MouseDrag.h"
#include "ScriptedModals.h"
#include "app/NXMenuBar.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>

using nx::test::ColumnOf;
using nx::test::DetailsLabels;
using nx::test::RowsOf;
using nx::test::ScriptedModals;
using nx::test::SetRows;
using Rows = QList<QStringList>;

namespace {

// Food-list rows have three cells: a symbol, a number and a name. Diet rows put an amount and a
// unit in front of them, five cells in all. Marker rows carry "-" for the amount and unit, a "$"
// or "#" symbol and a negative number.
const QStringList Apple{"A", "7", "Apple, raw"};
const QStringList Milk{"AB", "7", "Milk, whole"};
const QStringList MilkRow{"100", "gm", "AB", "7", "Milk, whole"};
const QStringList HoneyRow{"15.5", "ml", "AB", "1234", "Honey"};
// This is the second meal marker the chooser lists, so selectSource(Marker) followed by Add
// appends exactly this row.
const QStringList BreakfastRow{"-", "-", "$", "-20", "End of Breakfast"};
const QStringList DayOneRow{"-", "-", "#", "-100", "End of Day 1"};
const QStringList AppleRow{"150", "gm", "A", "7", "Apple, raw"};
const QStringList BreadRow{"30", "gm", "5", "7", "Bread, white"};

} // namespace

// QTest runs every private slot in turn against one shared window, so init must undo whatever the
// previous test row left in the lists, the amount, the unit and the dirty flag.
class TestDietEditing : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    // Records the prompts, messages and beeps the window raises, and replies to message boxes with
    // scripted answers; cleanup fails a test that leaves any of them unconsumed.
    ScriptedModals modals;
    // Set once in initTestCase and shared by every test; no test deletes it.
    Nutrofex* w = nullptr;

    // Sources for "Add": the foods, or the meal markers through the marker chooser.
    enum Source { NoSelection = -1, Food = 0, Marker = 1 };

    // Marker picks the meal-marker entry of the chooser, which refills FoodList with the meal
    // markers before row 1 is selected. The other sources fill FoodList with Apple and Milk; Food
    // then selects Apple, and NoSelection selects nothing.
    void selectSource(Source source) {
        if (source == Marker) {
            w->BreakPopUp->SetListIndex(1);
            w->FoodList->SetListIndex(1); // "End of Breakfast"
        } else {
            SetRows(w->FoodList, {Apple, Milk});
            if (source == Food)
                w->FoodList->SetListIndex(0);
        }
    }

    // Any string other than "gm" checks ml.
    void setUnit(const QString& unit) { (unit == "gm" ? w->gm : w->ml)->setChecked(true); }

  private slots:
    // The window must be active before later checks on the focused widget mean anything. Messages
    // and beeps raised at startup are drained here so that cleanup does not charge them to the
    // first test.
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        modals.takeMessages();
        modals.takeBeeps();
    }

    // Runs before every data row, so each DirtyLaundry check sees only the changes made by that
    // row.
    void init() {
        w->DietList->DeleteAllRows();
        w->FoodList->DeleteAllRows();
        w->Amount->SetText(QString());
        w->gm->setChecked(true);
        w->SetDirtyLaundry(false);
    }

    // The leftovers are read before reset, which would discard them, so the failure text can still
    // name them.
    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset(); // a failed test must not fail the next ones
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    // The chooser has exactly three entries, blank at index 0, and it starts on the blank one with
    // the SwapPopUp guard lowered.
    void markerChooserStartsOnItsBlankEntry() {
        QCOMPARE(w->BreakPopUp->ListCount(), 3);
        QCOMPARE(w->BreakPopUp->List(0), QString());
        QCOMPARE(w->BreakPopUp->List(1), QStringLiteral("$ End of Meal Markers"));
        QCOMPARE(w->BreakPopUp->List(2), QStringLiteral("# End of Day Markers"));
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
    }

    // Entry 1 lists the seven meal markers, numbered -10 to -70. Entry 2 lists fifty day markers,
    // the n-th numbered -100*n; for example n=1 gives "-100" and n=50 gives "-5000".
    void markerChooserListsTheMarkersOfTheKind_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<Rows>("expected");
        QTest::newRow("meal markers")
            << 1
            << Rows{{"$", "-10", "End of Early Morning"},    {"$", "-20", "End of Breakfast"},
                    {"$", "-30", "End of During Morning"},   {"$", "-40", "End of Midday Meal"},
                    {"$", "-50", "End of During Afternoon"}, {"$", "-60", "End of Evening Meal"},
                    {"$", "-70", "End of During Evening"}};
        Rows days;
        for (int n = 1; n <= 50; ++n)
            days << QStringList{"#", "-" + QString::number(100 * n),
                                "End of Day " + QString::number(n)};
        // These two checks catch a mistake in the generated table itself before it is used as the
        // expected result.
        QVERIFY(days.first() == (QStringList{"#", "-100", "End of Day 1"}));
        QVERIFY(days.last() == (QStringList{"#", "-5000", "End of Day 50"}));
        QTest::newRow("day markers") << 2 << days;
    }

    // RowsOf(list, 3) reads three cells per row, the width of a food-list row.
    void markerChooserListsTheMarkersOfTheKind() {
        QFETCH(int, entry);
        QFETCH(Rows, expected);
        // A category is on show; the marker choice must put it back on its blank entry without
        // running the category's own work (which would refill FoodList).
        if (w->CategoryPopUp->ListCount() < 2) {
            // The entries are added only when they are missing, so running the test again does not
            // duplicate them. The blocker keeps the additions from running the chooser's handler.
            const QSignalBlocker block(w->CategoryPopUp);
            w->CategoryPopUp->addItem(QString());
            w->CategoryPopUp->addItem(QStringLiteral("FR Fruit"));
        }
        {
            // Moving the chooser to its second entry under a blocker puts a category on show
            // without refilling FoodList.
            const QSignalBlocker block(w->CategoryPopUp);
            w->CategoryPopUp->setCurrentIndex(1);
        }
        SetRows(w->FoodList, {Apple, Milk});
        w->FoodList->SetListIndex(1);

        w->BreakPopUp->SetListIndex(entry);
        // The choice replaces FoodList with the markers, leaves no row selected and moves the
        // category chooser back to blank. The guard raised for that reset is lowered again
        // afterwards.
        QCOMPARE(RowsOf(w->FoodList, 3), expected);
        QCOMPARE(w->FoodList->ListIndex(), -1);
        QCOMPARE(w->CategoryPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);

        // The guard never outlives a reset: the same choice again does its work again.
        w->FoodList->DeleteAllRows();
        // FoodList is emptied first, so the refill can be seen even though the index set here
        // equals the current one.
        w->BreakPopUp->SetListIndex(entry);
        QCOMPARE(RowsOf(w->FoodList, 3), expected);
        QVERIFY(!w->SwapPopUp);
    }

    // The blank entry has no marker work, so the food rows stay as they were.
    void blankMarkerEntryKeepsTheFoodList() {
        SetRows(w->FoodList, {Apple, Milk});
        w->BreakPopUp->SetListIndex(0);
        QCOMPARE(RowsOf(w->FoodList, 3), (Rows{Apple, Milk}));
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
    }

    void resetByTheCategoryChooserDoesNoMarkerWork() {
        SetRows(w->FoodList, {Apple, Milk});
        // The category chooser raised the guard and now puts this chooser back on an entry.
        w->SwapPopUp = true;
        // With the guard raised, choosing an entry only lowers the guard; FoodList keeps its food
        // rows.
        w->BreakPopUp->SetListIndex(2);
        QVERIFY(!w->SwapPopUp);
        QCOMPARE(RowsOf(w->FoodList, 3), (Rows{Apple, Milk}));
        // Returns the chooser to its blank entry for later tests, because init does not reset it.
        w->BreakPopUp->SetListIndex(0);
    }

    // The amount text is stored as typed, so "0150" and "150." keep their leading zero and
    // trailing point. A marker is added with "-" for its amount and unit whatever was typed.
    void add_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("added"); // empty: nothing is added
        QTest::addColumn<QString>("message");

        // Concatenating onto Apple builds five-cell rows, for example {"250","gm","A","7","Apple,
        // raw"}.
        const QStringList a = Apple;
        QTest::newRow("food in grams") << int(Food) << "250"
                                       << "gm" << QStringList{"250", "gm"} + a << QString();
        QTest::newRow("food in millilitres") << int(Food) << "250"
                                             << "ml" << QStringList{"250", "ml"} + a << QString();
        QTest::newRow("zero is an amount") << int(Food) << "0"
                                           << "gm" << QStringList{"0", "gm"} + a << QString();
        QTest::newRow("leading zero kept") << int(Food) << "0150"
                                           << "gm" << QStringList{"0150", "gm"} + a << QString();
        QTest::newRow("trailing point kept") << int(Food) << "150."
                                             << "ml" << QStringList{"150.", "ml"} + a << QString();
        QTest::newRow("marker without amount") << int(Marker) << ""
                                               << "gm" << BreakfastRow << QString();
        QTest::newRow("marker ignores the amount") << int(Marker) << "75"
                                                   << "gm" << BreakfastRow << QString();
        // The missing selection is reported before the missing amount is.
        QTest::newRow("no food selected")
            << int(NoSelection) << "250"
            << "gm" << QStringList() << "You have not selected a food item.";
        QTest::newRow("no food selected and no amount")
            << int(NoSelection) << ""
            << "gm" << QStringList() << "You have not selected a food item.";
        QTest::newRow("food without amount")
            << int(Food) << ""
            << "gm" << QStringList() << "You have not entered an amount.";
    }

    // Focus is put on Search first, so the focus check afterwards shows where Add_Action moved it.
    void add() {
        QFETCH(int, source);
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(QStringList, added);
        QFETCH(QString, message);

        const Rows before{MilkRow, BreakfastRow, HoneyRow};
        SetRows(w->DietList, before);
        w->DietList->SetListIndex(1); // a row in the middle is selected
        selectSource(Source(source));
        w->Amount->SetText(amount);
        setUnit(unit);
        w->Search->setFocus();

        w->Add_Action();

        // On failure there is exactly one prompt, the diet and the amount are unchanged, and the
        // diet is not marked dirty.
        if (added.isEmpty()) {
            QCOMPARE(modals.takePrompts(), QStringList{message});
            QCOMPARE(RowsOf(w->DietList, 5), before);
            QVERIFY(!w->DirtyLaundry());
            QCOMPARE(w->Amount->text(), amount);
            // Only the amount message moves the focus.
            QCOMPARE(QApplication::focusWidget() == w->Amount,
                     message == "You have not entered an amount.");
            return;
        }
        QCOMPARE(modals.takePrompts(), QStringList());
        // The new row is appended at the end, index 3, rather than after the selected row 1. It
        // becomes the only selected row, the Save items are enabled, the amount is cleared and
        // focus moves to DietList.
        QCOMPARE(RowsOf(w->DietList, 5), before + Rows{added});
        QCOMPARE(w->DietList->ListIndex(), 3);
        QVERIFY(!w->Add->isEnabled() && w->Update->isEnabled()); // the new row is shown
        QVERIFY(!w->DietList->Selected(1));
        QVERIFY(!w->DietList->Selected(2));
        QVERIFY(w->DirtyLaundry());
        QVERIFY(NXMenuBar::Instance().FileSaveDiet()->isEnabled());
        QVERIFY(NXMenuBar::Instance().FileSaveDietAs()->isEnabled());
        QCOMPARE(w->Amount->text(), QString());
        QCOMPARE(QApplication::focusWidget(), w->DietList);
    }

    // The unit stays at the grams that init set. In an empty diet the appended row is index 0 and
    // becomes selected.
    void addToAnEmptyDietSelectsTheFirstRow() {
        selectSource(Food);
        w->Amount->SetText(QStringLiteral("5"));
        w->Add_Action();
        QCOMPARE(RowsOf(w->DietList, 5), (Rows{QStringList{"5", "gm"} + Apple}));
        QCOMPARE(w->DietList->ListIndex(), 0);
    }

    // The copy is always appended at the end, whichever row was selected, and marker rows are
    // copied like food rows.
    void duplicate_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QStringList>("copy"); // empty: nothing happens
        QTest::newRow("last row") << 2 << HoneyRow;
        QTest::newRow("marker row in the middle") << 1 << BreakfastRow;
        QTest::newRow("nothing selected") << -1 << QStringList();
    }

    void duplicate() {
        QFETCH(int, selected);
        QFETCH(QStringList, copy);
        const Rows before{MilkRow, BreakfastRow, HoneyRow};
        SetRows(w->DietList, before);
        w->DietList->SetListIndex(selected);
        // A non-empty amount shows whether Duplicate_Action clears it.
        w->Amount->SetText(QStringLiteral("9"));

        w->Duplicate_Action();

        // With nothing selected, nothing changes and the amount is kept. No prompt is expected
        // either, or cleanup would fail.
        if (copy.isEmpty()) {
            QCOMPARE(RowsOf(w->DietList, 5), before);
            QVERIFY(!w->DirtyLaundry());
            QCOMPARE(w->Amount->text(), QStringLiteral("9"));
            return;
        }
        // The copy sits at index 3, and the source row is no longer selected.
        QCOMPARE(RowsOf(w->DietList, 5), before + Rows{copy});
        QCOMPARE(w->DietList->ListIndex(), 3);
        QVERIFY(!w->DietList->Selected(selected));
        QVERIFY(w->DirtyLaundry());
        QCOMPARE(w->Amount->text(), QString());
    }

    // The stored cell keeps "0080" as typed, while Amount shows "80" once the row is displayed
    // again. A marker row has a blank weight in the details.
    void update_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<Rows>("after");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownAmount"); // Amount once the updated row is shown again
        QTest::addColumn<QString>("shownWeight"); // the details' weight row then

        const Rows before{MilkRow, BreakfastRow, DayOneRow};
        QTest::newRow("food row") << 0 << "0080"
                                  << "ml"
                                  << Rows{{"0080", "ml", "AB", "7", "Milk, whole"},
                                          BreakfastRow,
                                          DayOneRow}
                                  << QString() << "80"
                                  << "82.4";
        // A marker takes an amount and a unit too, and stays a marker by its symbol.
        QTest::newRow("marker row")
            << 2 << "2"
            << "gm" << Rows{MilkRow, BreakfastRow, {"2", "gm", "#", "-100", "End of Day 1"}}
            << QString() << "2" << QString();
        // A missing amount is reported whether or not a row is selected. An amount with nothing
        // selected does nothing and raises no prompt.
        QTest::newRow("no amount")
            << 0 << ""
            << "gm" << before << "You have not entered an amount." << QString() << QString();
        QTest::newRow("no amount, nothing selected")
            << -1 << ""
            << "gm" << before << "You have not entered an amount." << QString() << QString();
        QTest::newRow("nothing selected") << -1 << "3"
                                          << "gm" << before << QString() << QString() << QString();
    }

    void update() {
        QFETCH(int, selected);
        QFETCH(QString, amount);
        QFETCH(QString, unit);
        QFETCH(Rows, after);
        QFETCH(QString, message);
        QFETCH(QString, shownAmount);
        QFETCH(QString, shownWeight);
        const Rows before{MilkRow, BreakfastRow, DayOneRow};
        SetRows(w->DietList, before);
        w->DietList->SetListIndex(selected); // shows the row, which rewrites Amount and the unit
        // The amount and unit are set after the selection, since showing the row would overwrite
        // them.
        w->Amount->SetText(amount);
        setUnit(unit);

        w->Update_Action();

        QCOMPARE(RowsOf(w->DietList, 5), after);
        // Update keeps the selection where it was.
        QCOMPARE(w->DietList->ListIndex(), selected);
        QCOMPARE(modals.takePrompts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The diet is dirty exactly when some row changed.
        QCOMPARE(w->DirtyLaundry(), after != before);
        if (after == before) {
            // When nothing changed, the typed amount stays as it was.
            QCOMPARE(w->Amount->text(), amount);
        } else {
            // The row is shown again: its amount, its unit and its values for the new amount.
            QCOMPARE(w->Amount->text(), shownAmount);
            // The unit shown again is the one given to the update.
            QCOMPARE(w->ml->isChecked(), unit == "ml");
            QCOMPARE(w->DetailsList->Cell(0, 1).trimmed(), shownWeight); // blank for a marker
            QVERIFY(!w->Add->isEnabled() && w->Update->isEnabled());
        }
        // Focus moves to Amount only when a prompt was raised.
        if (!message.isEmpty())
            QCOMPARE(QApplication::focusWidget(), w->Amount);
    }

    // An answer of 0 means no reply is scripted. With nothing selected, no confirmation is asked
    // for.
    void deleteRow_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("answer"); // 0: no prompt expected
        QTest::addColumn<Rows>("after");
        const Rows before{MilkRow, BreakfastRow, HoneyRow};
        QTest::newRow("nothing selected") << -1 << 0 << before;
        QTest::newRow("cancel") << 1 << int(nx::AnswerCancel) << before;
        QTest::newRow("ok") << 1 << int(nx::AnswerOk) << Rows{MilkRow, HoneyRow};
    }

    void deleteRow() {
        QFETCH(int, selected);
        QFETCH(int, answer);
        QFETCH(Rows, after);
        const Rows before{MilkRow, BreakfastRow, HoneyRow};
        SetRows(w->DietList, before);
        w->DietList->SetListIndex(selected);
        w->Amount->SetText(QStringLiteral("12"));
        // The scripted reply answers the next message box the window raises.
        if (answer)
            modals.answer(answer);

        w->Delete_Action();

        const QList<ScriptedModals::Message> shown = modals.takeMessages();
        // Exactly one confirmation is shown when a row is selected. It has OK and Cancel buttons
        // and an empty title.
        QCOMPARE(shown.size(), answer ? 1 : 0);
        if (answer) {
            QCOMPARE(shown[0].prompt,
                     QStringLiteral("Are you sure you want to delete the selected item?"));
            QCOMPARE(shown[0].buttons, int(nx::MsgOkCancel));
            QCOMPARE(shown[0].title, QString());
        }
        QCOMPARE(RowsOf(w->DietList, 5), after);
        // After a deletion the amount is cleared and nothing stays selected; after a cancel the
        // amount and the selection are both kept.
        const bool deleted = after != before;
        QCOMPARE(w->DirtyLaundry(), deleted);
        QCOMPARE(w->Amount->text(), deleted ? QString() : QStringLiteral("12"));
        QCOMPARE(w->DietList->ListIndex(), deleted ? -1 : selected);
    }

    // The drop index counts gaps, so 4 lies past the last row. For example, from 1 to 3 puts row 1
    // before old row 3, giving {0,2,1,3}; from 2 to 1 gives the same order.
    void dragKeepsEveryCell_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // the row the dragged row is dropped before
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("first to the end") << 0 << 4 << QList<int>{1, 2, 3, 0};
        QTest::newRow("last to the top") << 3 << 0 << QList<int>{3, 0, 1, 2};
        QTest::newRow("one down") << 1 << 3 << QList<int>{0, 2, 1, 3};
        QTest::newRow("marker up") << 2 << 1 << QList<int>{0, 2, 1, 3};
    }

    void dragKeepsEveryCell() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, order);
        const Rows before{MilkRow, HoneyRow, BreakfastRow, DayOneRow};
        SetRows(w->DietList, before);
        w->Amount->SetText(QStringLiteral("7"));
        // The window is put in editing state before the drop. The checks below show the drop keeps
        // that state and leaves the amount alone.
        w->EditMode();

        w->DietList->DropRow(from, to);

        Rows expected;
        for (int i : order)
            expected << before[i];
        QCOMPARE(RowsOf(w->DietList, 5), expected);
        QVERIFY(w->DirtyLaundry());
        QCOMPARE(w->Amount->text(), QStringLiteral("7"));
        QVERIFY(!w->Add->isEnabled());
        QVERIFY(w->Update->isEnabled());
    }

    // What the window shows of the selected diet row: the amount, the unit, the buttons, the
    // labels and the details column.
    QStringList shownRow() const {
        // The first four entries are the amount, the unit, "add" or "" and "edit" or "", so mid(0,
        // 4) compares just those. The details labels and the details column follow.
        return QStringList{w->Amount->text(), w->gm->isChecked() ? "gm" : "ml",
                           w->Add->isEnabled() ? "add" : "", w->Update->isEnabled() ? "edit" : ""} +
               DetailsLabels(w) + ColumnOf(w->DetailsList, 1);
    }

    // A drag with the real mouse: the selection ends on the row the user chose, at its new
    // place, and the window shows that row; a drop outside the list moves nothing.
    void aMouseDragKeepsTheChosenRowShown_data() {
        // The selected row is clicked first, and the dragged row is pressed next. "Upper half of
        // 3" drops before row 3, so row 0 lands at index 2, giving {1,2,0,3}. Drops above the list
        // or to its right leave the order unchanged.
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("selected row above row 3")
            << 0 << 0 << "upper half of 3" << QList<int>{1, 2, 0, 3};
        QTest::newRow("selected row below the last row")
            << 0 << 0 << "below the rows" << QList<int>{1, 2, 3, 0};
        QTest::newRow("unselected row to the top")
            << 1 << 3 << "upper half of 0" << QList<int>{3, 0, 1, 2};
        QTest::newRow("dropped over the editing buttons")
            << 0 << 0 << "above the list" << QList<int>{0, 1, 2, 3};
        QTest::newRow("dropped right of the list")
            << 2 << 2 << "right of the list" << QList<int>{0, 1, 2, 3};
    }

    void aMouseDragKeepsTheChosenRowShown() {
        QFETCH(int, selected);
        QFETCH(int, from);
        QFETCH(QString, where);
        QFETCH(QList<int>, order);
        const Rows before{MilkRow, HoneyRow, AppleRow, BreadRow};
        SetRows(w->DietList, before);
        QWidget* viewport = w->DietList->viewport();
        // The click goes to the viewport, which receives the list's mouse events.
        QTest::mouseClick(
            viewport, Qt::LeftButton, {},
            w->DietList->visualRect(w->DietList->model().index(selected, 0)).center());
        QCOMPARE(w->DietList->ListIndex(), selected);
        // The dirty flag is cleared so that it reflects only the drag.
        w->SetDirtyLaundry(false);
        // The row the user chose: the dragged one, since pressing it selects it.
        const QStringList chosen = before[from];

        // Presses at the centre of row from and releases at the named point.
        nx::test::MouseDrag(viewport,
                            w->DietList->visualRect(w->DietList->model().index(from, 0)).center(),
                            nx::test::ListPoint(w->DietList, where));

        Rows expected;
        for (int i : order)
            expected << before[i];
        QCOMPARE(RowsOf(w->DietList, 5), expected);
        const bool moved = expected != before;
        QCOMPARE(w->DirtyLaundry(), moved);
        // Wherever the dragged row lands, the selected index holds its cells.
        QCOMPARE(RowsOf(w->DietList, 5).value(w->DietList->ListIndex()), chosen);
        const QStringList shown = shownRow();
        // After the drag, Add is disabled and Update is enabled, and the amount and unit are those
        // of the chosen row.
        QCOMPARE(shown.mid(0, 4), (QStringList{chosen[0], chosen[1], "", "edit"}));
        w->DietList->SetListIndex(w->DietList->ListIndex()); // what the row shows when chosen
        // shown was captured before the row was selected again, so equality means the drag left
        // the window showing what a fresh selection shows.
        QCOMPARE(shown, shownRow());
    }

    // A key that moves the selection, or turns the page, ends a drag also once it has started:
    // the release moves nothing, and the window shows the row the key chose.
    void aKeyEndsADragThatHasStarted_data() {
        // Down from the pressed row 1 selects row 2, and Page Up selects row 0. Two Ctrl+Tab page
        // turns end back on the first tab, as checked below, and leave the selection on row 1.
        QTest::addColumn<QList<int>>("keys"); // with Ctrl for the page turns
        QTest::addColumn<int>("selected");    // after the release
        QTest::newRow("Down") << QList<int>{Qt::Key_Down} << 2;
        QTest::newRow("Page Up") << QList<int>{Qt::Key_PageUp} << 0;
        QTest::newRow("Ctrl+Tab twice") << QList<int>{Qt::Key_Tab, Qt::Key_Tab} << 1;
    }

    void aKeyEndsADragThatHasStarted() {
        QFETCH(QList<int>, keys);
        QFETCH(int, selected);
        const Rows before{MilkRow, HoneyRow, AppleRow, BreadRow};
        SetRows(w->DietList, before);
        nx::ListBox* list = w->DietList;
        QWidget* viewport = list->viewport();
        // The press lands on row 1 and is held over the lower half of row 3. A drop gap of 4 is
        // the gap after the last row.
        const QPoint start = list->visualRect(list->model().index(1, 0)).center();
        const QPoint held = nx::test::ListPoint(list, "lower half of 3");
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        nx::test::MoveHeld(viewport, start, held);
        QCOMPARE(list->DropGap(), 4); // the drag has started

        for (int key : keys) {
            const bool pageTurn = key == Qt::Key_Tab;
            // Each key goes to whichever widget has focus at that moment, since a page turn can
            // move the focus.
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, Qt::Key(key), pageTurn ? Qt::ControlModifier : Qt::NoModifier);
        }
        QCOMPARE(w->TabPanel1->currentIndex(), 0);
        // A gap of -1 means no drag is in progress. Moving the held mouse afterwards does not
        // start the drag again.
        QCOMPARE(list->DropGap(), -1);
        const QPoint release = nx::test::ListPoint(list, "upper half of 0");
        nx::test::MoveHeld(viewport, held, release);
        QCOMPARE(list->DropGap(), -1);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, release);

        // The release moves no rows and does not mark the diet dirty.
        QCOMPARE(RowsOf(list, 5), before);
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(list->ListIndex(), selected);
        // Only the amount and unit are compared with the row the keys chose.
        QCOMPARE(shownRow().mid(0, 2), before[selected].mid(0, 2));
    }

    // A marker dragged up closes another meal: its details show the totals of that meal at
    // once, as selecting it afresh shows them.
    void aDraggedMarkerShowsTheTotalsOfTheMealItNowCloses() {
        // Clicking the marker while it follows both foods records the details it shows at that
        // point.
        SetRows(w->DietList, {AppleRow, BreadRow, BreakfastRow});
        const nx::ListBox* list = w->DietList;
        QWidget* viewport = list->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          list->visualRect(list->model().index(2, 0)).center());
        const QStringList bothFoods = ColumnOf(w->DetailsList, 1);

        // Dragging the marker into the upper half of row 1 puts it directly after Apple.
        nx::test::MouseDrag(viewport, list->visualRect(list->model().index(2, 0)).center(),
                            nx::test::ListPoint(list, "upper half of 1"));

        QCOMPARE(RowsOf(list, 5), (Rows{AppleRow, BreakfastRow, BreadRow}));
        QCOMPARE(list->ListIndex(), 1);
        const QStringList shown = shownRow();
        // The details change at once, because the meal the marker closes no longer holds the same
        // foods.
        QVERIFY(ColumnOf(w->DetailsList, 1) != bothFoods);
        w->DietList->SetListIndex(1);
        // The details shown right after the drop match those of a fresh selection.
        QCOMPARE(shown, shownRow());
    }
};

// QTEST_MAIN creates the application and runs the private slots. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestDietEditing)
#include "tst_dietediting.moc"
