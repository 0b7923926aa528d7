// Typing an amount gives that amount: real clicks and keys on the window, from choosing a food to
// the row added or updated.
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
#include <QTest>

using nx::test::RowsOf;
using nx::test::ScriptedModals;
using nx::test::SetRows;
using Rows = QList<QStringList>;

namespace {

const QStringList MilkRow{"250", "gm", "AB", "7", "Milk, whole"};

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, key, modifiers);
}

} // namespace

class TestAmountEntry : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    void click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }

    // The cells a food row of the food list gives a diet row.
    QStringList foodCells(int row) const {
        return {w->FoodList->Cell(row, 0), w->FoodList->Cell(row, 1), w->FoodList->Cell(row, 2)};
    }

    // A diet row chosen with the mouse: Amount shows its amount.
    void chooseDietRow(const QStringList& row) {
        SetRows(w->DietList, {row});
        nx::test::ClickRow(w->DietList, 0);
        QCOMPARE(w->DietList->ListIndex(), 0);
    }

    void verifyAmountTakesTheFocusSelected(const QString& amount) {
        QCOMPARE(QApplication::focusWidget(), w->Amount);
        QCOMPARE(w->Amount->text(), amount);
        QCOMPARE(w->Amount->selectedText(), amount);
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        modals.takeMessages();
        modals.takeBeeps();
    }

    void init() {
        w->TabPanel1->setCurrentIndex(0);
        w->DietList->DeleteAllRows();
        w->Amount->SetText(QString());
        w->gm->setChecked(true);
        const int fruit = w->CategoryPopUp->findText(QStringLiteral("FR Fruit"));
        QVERIFY(fruit > 0);
        w->CategoryPopUp->setCurrentIndex(fruit);
        emit w->CategoryPopUp->activated(fruit);
        QVERIFY(w->FoodList->ListCount() >= 2);
        QCOMPARE(w->FoodList->ListIndex(), -1);
    }

    void cleanup() {
        const QString leftovers = modals.leftovers();
        const int beeps = modals.takeBeeps();
        modals.reset();
        w->SetDirtyLaundry(false);
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
        QCOMPARE(beeps, 0); // every test takes the beeps it expects
    }

    // A diet row shows its amount; choosing a food, by a click or a key, puts the focus in
    // Amount with that amount selected, so 75 and Return add 75, not 25075.
    void aChosenFoodTakesTheAmountTyped_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("food clicked") << false;
        QTest::newRow("food chosen with Down") << true;
    }

    void aChosenFoodTakesTheAmountTyped() {
        QFETCH(bool, byKey);
        chooseDietRow(MilkRow);
        QCOMPARE(w->Amount->text(), QStringLiteral("250"));
        if (byKey) {
            w->FoodList->setFocus();
            press(Qt::Key_Down);
        } else {
            nx::test::ClickRow(w->FoodList, 1);
        }
        const int food = byKey ? 0 : 1;
        QCOMPARE(w->FoodList->ListIndex(), food);
        verifyAmountTakesTheFocusSelected(QStringLiteral("250"));
        if (QTest::currentTestFailed())
            return;

        QTest::keyClicks(w->Amount, QStringLiteral("75"));
        press(Qt::Key_Return);
        QCOMPARE(RowsOf(w->DietList, 5),
                 (Rows{MilkRow, QStringList{"75", "gm"} + foodCells(food)}));
    }

    // A marker chosen in the food list asks for Add the same way: what is typed replaces the
    // amount shown.
    void aChosenMarkerTakesTheFocusWithTheAmountSelected() {
        chooseDietRow(MilkRow);
        w->BreakPopUp->SetListIndex(1);
        nx::test::ClickRow(w->FoodList, 1);
        QCOMPARE(w->FoodList->Cell(1, 2), QStringLiteral("End of Breakfast"));
        verifyAmountTakesTheFocusSelected(QStringLiteral("250"));
        if (QTest::currentTestFailed())
            return;
        QTest::keyClicks(w->Amount, QStringLiteral("75"));
        QCOMPARE(w->Amount->text(), QStringLiteral("75"));
    }

    // A click into the field puts the cursor where it falls, whether the field had the focus
    // or not: left of the right-aligned amount, typing goes before it.
    void aClickPutsTheCursorWhereItFalls() {
        chooseDietRow(MilkRow);
        nx::test::ClickRow(w->FoodList, 0);
        verifyAmountTakesTheFocusSelected(QStringLiteral("250"));
        if (QTest::currentTestFailed())
            return;
        const QPoint left(4, w->Amount->height() / 2);
        QTest::mouseClick(w->Amount, Qt::LeftButton, {}, left);
        QCOMPARE(w->Amount->selectedText(), QString());
        QCOMPARE(w->Amount->cursorPosition(), 0);
        QTest::keyClicks(w->Amount, QStringLiteral("1"));
        QCOMPARE(w->Amount->text(), QStringLiteral("1250"));

        press(Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != w->Amount);
        QTest::mouseClick(w->Amount, Qt::LeftButton, {}, left);
        QCoreApplication::processEvents(); // nothing later selects the text either
        QCOMPARE(QApplication::focusWidget(), w->Amount);
        QCOMPARE(w->Amount->selectedText(), QString());
        QCOMPARE(w->Amount->cursorPosition(), 0);
    }

    // A comma typed is the decimal point; the text holds at most one, and a second beeps.
    // Other keys the field refuses beep too, and leave the text as it was.
    void typedKeys_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("beeps");
        QTest::newRow("comma") << "1,5"
                               << "1.5" << 0;
        QTest::newRow("comma first") << ",25"
                                     << ".25" << 0;
        QTest::newRow("comma last") << "12,"
                                    << "12." << 0;
        QTest::newRow("second comma") << "1,5,"
                                      << "1.5" << 1;
        QTest::newRow("comma after a point") << "1.5,2"
                                             << "1.52" << 1;
        QTest::newRow("point after a comma") << "1,5.2"
                                             << "1.52" << 1;
        QTest::newRow("digits and a point") << "007.50"
                                            << "007.50" << 0;
        QTest::newRow("letters") << "1e5x"
                                 << "15" << 2;
        QTest::newRow("signs") << "-3+"
                               << "3" << 2;
        QTest::newRow("blank") << "1 0"
                               << "10" << 1;
        QTest::newRow("tenth digit") << "1234567890"
                                     << "123456789" << 1;
        QTest::newRow("tenth decimal") << "0.1234567890"
                                       << "0.123456789" << 1;
        QTest::newRow("nine and nine") << "123456789,123456789"
                                       << "123456789.123456789" << 0;
    }

    void typedKeys() {
        QFETCH(QString, keys);
        QFETCH(QString, amount);
        QFETCH(int, beeps);
        nx::test::ClickRow(w->FoodList, 0);
        QCOMPARE(QApplication::focusWidget(), w->Amount);
        QTest::keyClicks(w->Amount, keys);
        QCOMPARE(w->Amount->text(), amount);
        QCOMPARE(modals.takeBeeps(), beeps);
        press(Qt::Key_Return);
        QCOMPARE(RowsOf(w->DietList, 5), (Rows{QStringList{amount, "gm"} + foodCells(0)}));
    }

    // An amount beyond a number's range, as a diet document may hold it, shows as written and
    // Update keeps it: only the unit changes. Only what the user types must pass the mask.
    void anAmountBeyondRangeShowsAsWritten_data() {
        QTest::addColumn<QString>("amount");
        QTest::newRow("1e400") << "1e400";
        QTest::newRow("inf") << "inf";
        QTest::newRow("-Inf") << "-Inf";
    }

    void anAmountBeyondRangeShowsAsWritten() {
        QFETCH(QString, amount);
        const QStringList food{"A", "7", "Apple, raw"};
        chooseDietRow(QStringList{amount, "gm"} + food);
        QCOMPARE(w->Amount->text(), amount);
        QCOMPARE(w->DetailsList->Cell(0, 1), QStringLiteral("overflow"));

        click(w->ml);
        click(w->Update);
        QCOMPARE(RowsOf(w->DietList, 5), (Rows{QStringList{amount, "ml"} + food}));
        QCOMPARE(w->Amount->text(), amount);
        QVERIFY(w->DirtyLaundry());

        // A key that would leave the text beyond the mask is refused.
        QTest::mouseClick(w->Amount, Qt::LeftButton, {},
                          QPoint(w->Amount->width() - 4, w->Amount->height() / 2));
        QCOMPARE(w->Amount->cursorPosition(), int(amount.size()));
        QTest::keyClicks(w->Amount, QStringLiteral("5"));
        press(Qt::Key_Backspace);
        QCOMPARE(w->Amount->text(), amount);
        QCOMPARE(modals.takeBeeps(), 2);
        // Replaced whole, it takes what is typed.
        press(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->Amount, QStringLiteral("8,5"));
        click(w->Update);
        QCOMPARE(RowsOf(w->DietList, 5), (Rows{QStringList{"8.5", "ml"} + food}));
    }

    // An amount a diet row shows but no user could type is that row's alone: Add refuses it as
    // it refuses no amount, by Return and by the button, and the diet stays as it was.
    void anAmountNoOneCouldTypeAddsNothing_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("-5, Return") << "-5" << true;
        QTest::newRow("-5, Add") << "-5" << false;
        QTest::newRow("1e400, Return") << "1e400" << true;
        QTest::newRow("ten digits, Add") << "1234567890" << false;
    }

    void anAmountNoOneCouldTypeAddsNothing() {
        QFETCH(QString, amount);
        QFETCH(bool, byReturn);
        const QStringList row = QStringList{amount, "gm"} + QStringList{"A", "3", "Bajra"};
        chooseDietRow(row);
        nx::test::ClickRow(w->FoodList, 0);
        verifyAmountTakesTheFocusSelected(amount);
        if (QTest::currentTestFailed())
            return;
        if (byReturn)
            press(Qt::Key_Return);
        else
            click(w->Add);
        QCOMPARE(modals.takePrompts(), QStringList{"You have not entered an amount."});
        QCOMPARE(RowsOf(w->DietList, 5), Rows{row});
        QCOMPARE(QApplication::focusWidget(), w->Amount);
        QCOMPARE(w->Amount->text(), amount);
        QVERIFY(!w->DirtyLaundry());

        // Typed over, the amount adds.
        QTest::keyClicks(w->Amount, QStringLiteral("5"));
        press(Qt::Key_Return);
        QCOMPARE(RowsOf(w->DietList, 5), (Rows{row, QStringList{"5", "gm"} + foodCells(0)}));
    }
};

QTEST_MAIN(TestAmountEntry)
#include "tst_amountentry.moc"
