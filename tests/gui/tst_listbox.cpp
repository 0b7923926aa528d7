// The widget layer's rules the handlers rely on.
#include "MouseDrag.h"
#include "TextRecorder.h"
#include "platform/lists/ListBox.h"
#include "platform/window/PopupMenu.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QStringList firstCells(const nx::ListBox& list) {
    QStringList cells;
    for (int r = 0; r < list.ListCount(); ++r)
        cells << list.Cell(r, 0);
    return cells;
}

bool ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// A list of `rows` numbered rows beside a control that can take the focus, in an active window.
struct ListBeside {
    QWidget host;
    nx::ListBox* list = new nx::ListBox(&host);
    QLineEdit* other = new QLineEdit(&host);

    bool show(int rows) {
        list->setGeometry(0, 30, 300, 270);
        host.resize(300, 300);
        for (int i = 0; i < rows; ++i)
            list->AddRow(QString::number(i));
        return ShowActive(host);
    }
};

} // namespace

class TestListBox : public QObject {
    Q_OBJECT

  private:
    // Runs the steps on a multiple-selection list of 10 rows, as a user would: "click R" with
    // "Ctrl+", "Shift+" or both before it, a key the same way, or "Shift+click R, moved" for
    // a Shift+click whose pointer moves a pixel while the button is down. Then checks the
    // rows selected, and those painted as selected.
    static void checkSteps(const QStringList& steps, const QList<int>& selected) {
        ListBeside window;
        nx::ListBox* list = window.list;
        list->SetMultipleSelection(true);
        QVERIFY(window.show(10));
        window.other->setFocus();
        const auto center = [&](int row) {
            return list->visualRect(list->model().index(row, 0)).center();
        };
        for (const QString& step : steps) {
            QString what = step;
            Qt::KeyboardModifiers mods;
            for (;;) {
                if (what.startsWith("Ctrl+"))
                    mods |= Qt::ControlModifier;
                else if (what.startsWith("Shift+"))
                    mods |= Qt::ShiftModifier;
                else
                    break;
                what = what.mid(what.indexOf('+') + 1);
            }
            if (what.startsWith("click ")) {
                const QPoint at = center(what.mid(6).section(',', 0, 0).toInt());
                if (!what.endsWith(", moved")) {
                    // Apart in time, so no two clicks make a double-click.
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, at, 1000);
                    continue;
                }
                QTest::mousePress(list->viewport(), Qt::LeftButton, mods, at, 1000);
                const QPoint moved = at + QPoint(1, 1);
                QMouseEvent move(QEvent::MouseMove, moved, list->viewport()->mapToGlobal(moved),
                                 Qt::NoButton, Qt::LeftButton, mods);
                QApplication::sendEvent(list->viewport(), &move);
                QTest::mouseRelease(list->viewport(), Qt::LeftButton, mods, moved);
                continue;
            }
            const Qt::Key key = what == "Down"    ? Qt::Key_Down
                                : what == "Up"    ? Qt::Key_Up
                                : what == "End"   ? Qt::Key_End
                                : what == "Space" ? Qt::Key_Space
                                                  : Qt::Key_Home;
            QTest::keyClick(QApplication::focusWidget(), key, mods);
        }
        QVERIFY(list->hasFocus());
        QList<int> chosen, drawn;
        const QImage painting = list->viewport()->grab().toImage();
        const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
        for (int r = 0; r < list->ListCount(); ++r) {
            if (list->Selected(r))
                chosen << r;
            // Right of the row's text, inside the focus frame.
            const QPoint inside(list->columnWidth(0) - 10, center(r).y());
            if (painting.pixelColor(inside) == highlight)
                drawn << r;
        }
        QCOMPARE(chosen, selected);
        QCOMPARE(drawn, selected);
    }

  private slots:
    void changeRunsSynchronouslyEvenForTheSameRow() {
        nx::ListBox list;
        list.SetColumnCount(3);
        list.AddRow(QStringList{"a", "b", "c"});
        list.AddRow(QStringList{"d", "e", "f"});
        QList<int> seen;
        list.onChange = [&] { seen << list.ListIndex(); };
        list.SetListIndex(1);
        QCOMPARE(seen, QList<int>{1});
        list.SetListIndex(1);
        QCOMPARE(seen, (QList<int>{1, 1}));
        list.SetSelected(0, true);
        QCOMPARE(seen, (QList<int>{1, 1, 0}));
        list.SetListIndex(-1);
        QCOMPARE(seen.last(), -1);
    }

    void userSelectionRunsChangeOnce() {
        nx::ListBox list;
        list.resize(300, 200);
        list.show();
        for (int i = 0; i < 3; ++i)
            list.AddRow(QString::number(i));
        int calls = 0;
        list.onChange = [&] { ++calls; };
        const QRect cell = list.visualRect(list.model().index(2, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(calls, 1);
        QCOMPARE(list.ListIndex(), 2);
    }

    void cellsBeyondTheVisibleColumnsAreKept() {
        nx::ListBox list;
        list.SetColumnCount(2);
        list.AddRow(QStringList{"a", "b"});
        list.SetCell(0, 57, QStringLiteral("hidden"));
        QCOMPARE(list.Cell(0, 57), QStringLiteral("hidden"));
        QCOMPARE(list.Cell(0, 30), QString());
        QCOMPARE(list.Cell(5, 0), QString());    // a missing row reads as empty
        list.SetCell(5, 0, QStringLiteral("x")); // and is never written
        QCOMPARE(list.ListCount(), 1);
    }

    void removingTheSelectedRowLeavesNoneSelected() {
        nx::ListBox list;
        for (int i = 0; i < 3; ++i)
            list.AddRow(QString::number(i));
        list.SetListIndex(1);
        int calls = 0;
        list.onChange = [&] { ++calls; };
        list.RemoveRow(1);
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(list.ListCount(), 2);
        QCOMPARE(calls, 0);
    }

    void dropMovesWholeRowsAfterAskingTheHandler() {
        nx::ListBox list;
        list.SetColumnCount(2);
        for (int i = 0; i < 4; ++i) {
            list.AddRow(QStringList{QString::number(i), QStringLiteral("n%1").arg(i)});
            list.SetCell(i, 9, QStringLiteral("h%1").arg(i));
        }
        QList<QPair<int, int>> asked;
        list.onDragReorderRows = [&](int from, int to) {
            asked.append({from, to});
            return false;
        };
        list.DropRow(0, 3); // row 0 dropped before row 3
        QCOMPARE(asked.size(), 1);
        QStringList order;
        for (int r = 0; r < list.ListCount(); ++r)
            order << list.Cell(r, 0) + list.Cell(r, 1) + list.Cell(r, 9);
        QCOMPARE(order, (QStringList{"1n1h1", "2n2h2", "0n0h0", "3n3h3"}));
        list.onDragReorderRows = [](int, int) { return true; }; // handled: list leaves rows alone
        list.DropRow(0, 4);
        QCOMPARE(list.Cell(0, 0), QStringLiteral("1"));
    }

    // A drag with the mouse: the press selects the pressed row as a click does, the moves select
    // nothing, and only a release inside the list at a new place moves the row. The selection
    // follows the row the user chose and no Change runs for another row.
    void aMouseDragMovesOnlyTheRowTheUserChose_data() {
        QTest::addColumn<int>("selected"); // before the drag; -1 for none
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("order"); // cell 0 of the rows after the drop
        QTest::addColumn<QString>("selectedAfter");
        QTest::addColumn<QStringList>("changes"); // the selected row's cell 0 at each Change
        QTest::newRow("selected row above row 3") << 0 << 0 << "upper half of 3"
                                                  << "1203"
                                                  << "0" << QStringList{};
        QTest::newRow("selected row below the rows") << 0 << 0 << "below the rows"
                                                     << "1230"
                                                     << "0" << QStringList{};
        QTest::newRow("selected row into the lower half of row 3") << 0 << 0 << "lower half of 3"
                                                                   << "1230"
                                                                   << "0" << QStringList{};
        QTest::newRow("unselected row to the top") << 1 << 3 << "upper half of 0"
                                                   << "3012"
                                                   << "3" << QStringList{"3"};
        QTest::newRow("nothing selected, row 2 below row 0") << -1 << 2 << "lower half of 0"
                                                             << "0213"
                                                             << "2" << QStringList{"2"};
        QTest::newRow("selected row 2 up past the unselected row 1") << 2 << 2 << "upper half of 1"
                                                                     << "0213"
                                                                     << "2" << QStringList{};
        QTest::newRow("dropped on its own place") << 1 << 1 << "lower half of 0"
                                                  << "0123"
                                                  << "1" << QStringList{};
        QTest::newRow("dropped above the list") << 0 << 0 << "above the list"
                                                << "0123"
                                                << "0" << QStringList{};
        QTest::newRow("dropped right of the list") << 0 << 0 << "right of the list"
                                                   << "0123"
                                                   << "0" << QStringList{};
        QTest::newRow("dropped below the list") << 0 << 0 << "below the list"
                                                << "0123"
                                                << "0" << QStringList{};
    }

    void aMouseDragMovesOnlyTheRowTheUserChose() {
        QFETCH(int, selected);
        QFETCH(int, from);
        QFETCH(QString, where);
        QFETCH(QString, order);
        QFETCH(QString, selectedAfter);
        QFETCH(QStringList, changes);
        nx::ListBox list;
        list.SetColumnCount(2);
        list.SetDragReorder(true);
        list.resize(300, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int i = 0; i < 4; ++i)
            list.AddRow(QStringList{QString::number(i), QStringLiteral("n%1").arg(i)});
        list.SetListIndex(selected);
        int asked = 0;
        list.onDragReorderRows = [&](int, int) {
            ++asked;
            return false;
        };
        QStringList seen;
        list.onChange = [&] { seen << list.Cell(list.ListIndex(), 0); };

        const QPoint start = list.visualRect(list.model().index(from, 0)).center();
        const QPoint end = nx::test::ListPoint(&list, where);
        QVERIFY(!end.isNull());
        nx::test::MouseDrag(list.viewport(), start, end);

        QCOMPARE(firstCells(list).join(QString()), order);
        QCOMPARE(asked, order == "0123" ? 0 : 1);
        QCOMPARE(list.Cell(list.ListIndex(), 0), selectedAfter);
        QCOMPARE(seen, changes);
        QStringList names;
        for (int r = 0; r < list.ListCount(); ++r)
            names << list.Cell(r, 1);
        QCOMPARE(names.join(QString()),
                 QString(order).replace(QRegularExpression("(\\d)"), "n\\1"));
    }

    void escapeDuringADragMovesNothing() {
        nx::ListBox list;
        list.SetDragReorder(true);
        list.resize(300, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int i = 0; i < 4; ++i)
            list.AddRow(QString::number(i));
        int asked = 0;
        list.onDragReorderRows = [&](int, int) { return ++asked, false; };
        const QPoint start = list.visualRect(list.model().index(0, 0)).center();
        const QPoint end = list.visualRect(list.model().index(3, 0)).bottomLeft() + QPoint(5, -2);
        nx::test::MouseDrag(list.viewport(), start, end, [&] {
            QVERIFY(list.DropGap() == 4);
            QTest::keyClick(&list, Qt::Key_Escape);
            QCOMPARE(list.DropGap(), -1);
        });
        QCOMPARE(firstCells(list), (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(asked, 0);
        QCOMPARE(list.ListIndex(), 0);
    }

    // Once a drag is cancelled, the rest of the gesture does nothing until the button is up, and
    // no move with a button held ever selects in a list whose rows are dragged.
    void aCancelledGestureNeverSweepsTheSelection_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("draggable");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("changes"); // the selected row's cell 0 at each Change
        QTest::newRow("Escape") << "escape" << true << "0123" << QStringList{};
        QTest::newRow("focus lost") << "focus" << true << "0123" << QStringList{};
        QTest::newRow("right button") << "right" << true << "0123" << QStringList{};
        QTest::newRow("press below the rows") << "below" << true << "0123" << QStringList{};
        QTest::newRow("key during the press") << "key" << true << "0123" << QStringList{"1"};
        QTest::newRow("Down after the drag started")
            << "Down dragging" << true << "0123" << QStringList{"1"};
        QTest::newRow("End after the drag started")
            << "End dragging" << true << "0123" << QStringList{"3"};
        QTest::newRow("Home after the drag started, on the pressed row")
            << "Home dragging" << true << "0123" << QStringList{};
        // The second press drags its row like any press.
        QTest::newRow("double-click held") << "double" << true << "1023" << QStringList{};
        QTest::newRow("a list without drag sweeps")
            << "sweep" << false << "0123" << QStringList{"1", "2", "3", "2"};
    }

    void aCancelledGestureNeverSweepsTheSelection() {
        QFETCH(QString, gesture);
        QFETCH(bool, draggable);
        QFETCH(QString, order);
        QFETCH(QStringList, changes);
        ListBeside window;
        nx::ListBox* list = window.list;
        list->SetDragReorder(draggable);
        QVERIFY(window.show(4));
        list->SetListIndex(0);
        list->setFocus();
        QStringList seen;
        list->onChange = [&] { seen << list->Cell(list->ListIndex(), 0); };
        QWidget* viewport = list->viewport();
        const auto at = [&](const char* where) { return nx::test::ListPoint(list, where); };
        const QPoint row0 = at("upper half of 0") + QPoint(0, 3);

        QPoint pressed = gesture == "below" ? at("below the rows") : row0;
        QTest::mousePress(viewport, Qt::LeftButton, {}, pressed);
        if (gesture == "double") {
            // The second press of a double-click reaches a widget as the double-click alone.
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, pressed);
            sendMouse(viewport, QEvent::MouseButtonDblClick, pressed, Qt::LeftButton,
                      Qt::LeftButton);
        } else if (gesture == "key") {
            QTest::keyClick(list, Qt::Key_Down);
        }
        if (gesture != "key" && gesture != "below" && gesture != "double") {
            nx::test::MoveHeld(viewport, pressed, at("lower half of 3"));
            if (draggable)
                QCOMPARE(list->DropGap(), 4);
            pressed = at("lower half of 3");
        }
        if (gesture == "escape") {
            QTest::keyClick(list, Qt::Key_Escape);
        } else if (gesture.endsWith(" dragging")) {
            const QImage before = viewport->grab().toImage();
            QTest::keyClick(list, gesture.startsWith("Down")  ? Qt::Key_Down
                                  : gesture.startsWith("End") ? Qt::Key_End
                                                              : Qt::Key_Home);
            // The drop line, under the last row, is gone from the painting.
            const QPoint onLine(viewport->width() / 2,
                                list->rowViewportPosition(3) + list->rowHeight(3));
            const QColor line = list->palette().color(QPalette::Highlight);
            QCOMPARE(before.pixelColor(onLine), line);
            QVERIFY(viewport->grab().toImage().pixelColor(onLine) != line);
        } else if (gesture == "focus") {
            window.other->setFocus();
            QVERIFY(!list->hasFocus());
        } else if (gesture == "right") {
            sendMouse(viewport, QEvent::MouseButtonPress, pressed, Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton);
            sendMouse(viewport, QEvent::MouseButtonRelease, pressed, Qt::RightButton,
                      Qt::LeftButton);
        }
        QCOMPARE(list->DropGap(), -1);
        const QPoint release = at("upper half of 2") + QPoint(0, 3);
        nx::test::MoveHeld(viewport, pressed, release);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, release);

        QCOMPARE(firstCells(*list).join(QString()), order);
        QCOMPARE(seen, changes);
        const QString selected = changes.isEmpty() ? QStringLiteral("0") : changes.last();
        QCOMPARE(list->Cell(list->ListIndex(), 0), selected);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    }

    // Held near the bottom edge, the list scrolls on, a line marks the drop place, and the row
    // goes to a place that was not on screen when the drag began.
    void aDragScrollsNearTheEdgeAndDrawsTheDropLine() {
        nx::ListBox list;
        list.SetDragReorder(true);
        list.resize(200, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int i = 0; i < 40; ++i)
            list.AddRow(QString::number(i));
        const int lastShown = list.rowAt(list.viewport()->height() - 1);
        QVERIFY(lastShown > 0 && lastShown < 20);
        const QPoint start = list.visualRect(list.model().index(0, 0)).center();
        const QPoint edge(start.x(), list.viewport()->height() - 3);
        int gap = -1;
        nx::test::MouseDrag(list.viewport(), start, edge, [&] {
            QTRY_VERIFY(list.verticalScrollBar()->value() >= 3);
            gap = list.DropGap();
            QVERIFY(gap > lastShown + 1);
            const int y = list.rowViewportPosition(gap);
            const QImage drawn = list.viewport()->grab().toImage();
            const QColor line = list.palette().color(QPalette::Highlight);
            bool found = false;
            for (int dy = -1; dy <= 1; ++dy)
                found = found || drawn.pixelColor(list.viewport()->width() / 2, y + dy) == line;
            QVERIFY2(found, "no drop line at the drop place");
        });
        QCOMPARE(list.Cell(gap - 1, 0), QStringLiteral("0"));
        QCOMPARE(list.ListIndex(), gap - 1);
    }

    // Keys move by rows: Up, Down, PgUp, PgDn, Home, End; the first Down selects row 0; Left and
    // Right only scroll sideways.
    void keysMoveByRows_data() {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected"); // a row, "page", "5+page", "20-page" or "none"
        QTest::newRow("Down, none selected") << -1 << int(Qt::Key_Down) << "0";
        QTest::newRow("Home, none selected") << -1 << int(Qt::Key_Home) << "0";
        QTest::newRow("End, none selected") << -1 << int(Qt::Key_End) << "29";
        QTest::newRow("Right, none selected") << -1 << int(Qt::Key_Right) << "none";
        QTest::newRow("Down") << 5 << int(Qt::Key_Down) << "6";
        QTest::newRow("Up") << 5 << int(Qt::Key_Up) << "4";
        QTest::newRow("Up at the top") << 0 << int(Qt::Key_Up) << "0";
        QTest::newRow("Down at the end") << 29 << int(Qt::Key_Down) << "29";
        QTest::newRow("Home") << 5 << int(Qt::Key_Home) << "0";
        QTest::newRow("End") << 5 << int(Qt::Key_End) << "29";
        QTest::newRow("PgDn") << 5 << int(Qt::Key_PageDown) << "5+page";
        QTest::newRow("PgDn near the end") << 28 << int(Qt::Key_PageDown) << "29";
        QTest::newRow("PgUp") << 20 << int(Qt::Key_PageUp) << "20-page";
        QTest::newRow("PgUp near the top") << 3 << int(Qt::Key_PageUp) << "0";
        QTest::newRow("Right") << 5 << int(Qt::Key_Right) << "5";
        QTest::newRow("Left") << 5 << int(Qt::Key_Left) << "5";
    }

    void keysMoveByRows() {
        QFETCH(int, selected);
        QFETCH(int, key);
        QFETCH(QString, expected);
        nx::ListBox list;
        list.SetColumnCount(3);
        list.SetColumnWidths(QStringLiteral("100,100,600"));
        list.resize(300, 200);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        for (int i = 0; i < 30; ++i)
            list.AddRow(QStringList{QString::number(i), "x", "a long name"});
        list.SetListIndex(selected);
        list.horizontalScrollBar()->setValue(key == Qt::Key_Left ? 2 : 0);
        list.setFocus();
        int changes = 0;
        list.onChange = [&] { ++changes; };

        QTest::keyClick(&list, Qt::Key(key));

        const int page = list.viewport()->height() / list.rowHeight(0);
        int row = -1;
        if (expected == "5+page")
            row = 5 + page;
        else if (expected == "20-page")
            row = 20 - page;
        else if (expected != "none")
            row = expected.toInt();
        QCOMPARE(list.ListIndex(), row);
        QCOMPARE(changes, row != selected ? 1 : 0);
        QCOMPARE(list.currentIndex().row(), row);
        const int x = list.horizontalScrollBar()->value();
        if (key == Qt::Key_Right)
            QVERIFY(x > 0);
        else if (key == Qt::Key_Left)
            QVERIFY(x < 2);
        else
            QCOMPARE(x, 0);
        if (row >= 0) // scrolled to show the row
            QVERIFY(list.rowViewportPosition(row) >= 0 &&
                    list.rowViewportPosition(row) + list.rowHeight(row) <=
                        list.viewport()->height());
    }

    // In a list of several selected rows, Shift with Up or Down extends the selection from
    // where it started, with the mouse or the keys, and a key without Shift selects one row.
    void shiftKeysExtendAMultipleSelection() {
        nx::ListBox list;
        list.SetMultipleSelection(true);
        list.resize(300, 300);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        for (int i = 0; i < 10; ++i)
            list.AddRow(QString::number(i));
        int changes = 0;
        list.onChange = [&] { ++changes; };
        const auto selected = [&] {
            QList<int> rows;
            for (int r = 0; r < list.ListCount(); ++r)
                if (list.Selected(r))
                    rows << r;
            return rows;
        };
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model().index(3, 0)).center());
        QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(selected(), (QList<int>{3, 4, 5}));
        QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(selected(), (QList<int>{2, 3}));
        QCOMPARE(changes, 6);
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(selected(), QList<int>{3});
        QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(selected(), (QList<int>{2, 3}));
    }

    // The anchor of a multiple selection is the last row chosen without Shift, by a click or by
    // a key; Shift+click and Shift with a key both extend from it. Steps: "click R", "Shift+click
    // R", or a key with or without "Shift+".
    void shiftExtendsFromTheLastRowChosenWithoutShift_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("selected"); // after the steps
        QTest::newRow("keys, then Shift+click")
            << QStringList{"click 2", "Down", "Down", "Shift+click 8"} << QList<int>{4, 5, 6, 7, 8};
        QTest::newRow("keys, Shift+click, then Shift+Down")
            << QStringList{"click 2", "Down", "Down", "Shift+click 8", "Shift+Down"}
            << QList<int>{4, 5, 6, 7, 8, 9};
        QTest::newRow("End, then Shift+click above")
            << QStringList{"click 1", "End", "Shift+click 7"} << QList<int>{7, 8, 9};
        QTest::newRow("Shift+keys keep the anchor for a Shift+click")
            << QStringList{"click 5", "Shift+Up", "Shift+Up", "Shift+click 7"}
            << QList<int>{5, 6, 7};
        QTest::newRow("a click after keys is the new anchor")
            << QStringList{"click 2", "Down", "click 6", "Shift+click 4", "Shift+Up"}
            << QList<int>{3, 4, 5, 6};
        // A hand pressing a button moves the pointer by a pixel or so.
        QTest::newRow("keys, then a Shift+click whose pointer moves")
            << QStringList{"click 2", "Down", "Down", "Shift+click 8, moved"}
            << QList<int>{4, 5, 6, 7, 8};
        QTest::newRow("Shift+clicks in a row keep the anchor")
            << QStringList{"click 3", "Down", "Shift+click 9", "Shift+click 1"}
            << QList<int>{1, 2, 3, 4};
    }

    void shiftExtendsFromTheLastRowChosenWithoutShift() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, selected);
        checkSteps(steps, selected);
    }

    // Ctrl, Shift and Ctrl+Shift with clicks and keys select as a Qt list of several selectable
    // rows does (the rows below are what one gives), the Shift anchor being the last row chosen
    // without Shift: a range replaces the one the last click or key made, rows chosen with Ctrl
    // before it stay chosen, and keys move from the last row clicked, also one Ctrl took out.
    void ctrlAndShiftSelectAsAQtListDoes_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("Ctrl+Shift+click after a Ctrl+click")
            << QStringList{"click 2", "Ctrl+click 6", "Ctrl+Shift+click 9"}
            << QList<int>{2, 6, 7, 8, 9};
        QTest::newRow("Shift+click after a Ctrl+click")
            << QStringList{"click 2", "Ctrl+click 6", "Shift+click 9"} << QList<int>{2, 6, 7, 8, 9};
        QTest::newRow("Shift+click above a Ctrl+click")
            << QStringList{"click 4", "Ctrl+click 2", "Shift+click 8"}
            << QList<int>{2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("keys, Ctrl+click, Shift+click")
            << QStringList{"click 2", "Down", "Down", "Ctrl+click 7", "Shift+click 9"}
            << QList<int>{4, 7, 8, 9};
        QTest::newRow("Down after Ctrl+click took a row out")
            << QStringList{"click 5", "Shift+click 8", "Ctrl+click 7", "Down"} << QList<int>{8};
        QTest::newRow("Up after Ctrl+click took a row out")
            << QStringList{"click 5", "Shift+click 8", "Ctrl+click 7", "Up"} << QList<int>{6};
        QTest::newRow("Shift+Down after Ctrl+click took a row out")
            << QStringList{"click 5", "Shift+click 8", "Ctrl+click 7", "Shift+Down"}
            << QList<int>{5, 6, 7, 8};
        QTest::newRow("Shift+Down after a Ctrl+click")
            << QStringList{"click 2", "Ctrl+click 6", "Shift+Down"} << QList<int>{2, 6, 7};
        QTest::newRow("a second Shift+click after a Ctrl+click")
            << QStringList{"click 2", "Shift+click 5", "Ctrl+click 8", "Shift+click 9"}
            << QList<int>{2, 3, 4, 5, 8, 9};
        QTest::newRow("Ctrl+Shift+click back over a range")
            << QStringList{"click 2", "Shift+click 5", "Ctrl+click 8", "Ctrl+Shift+click 3"}
            << QList<int>{2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("Ctrl+click twice, then Down")
            << QStringList{"click 2", "Ctrl+click 4", "Ctrl+click 4", "Down"} << QList<int>{5};
        QTest::newRow("Ctrl+Down moves without selecting")
            << QStringList{"click 2", "Ctrl+Down", "Ctrl+Down"} << QList<int>{2};
        QTest::newRow("Ctrl+Down, then Ctrl+Space")
            << QStringList{"click 2", "Ctrl+Down", "Ctrl+Down", "Ctrl+Space"} << QList<int>{2, 4};
        QTest::newRow("Ctrl+Down, then Shift+click")
            << QStringList{"click 2", "Ctrl+Down", "Ctrl+Down", "Shift+click 7"}
            << QList<int>{4, 5, 6, 7};
        QTest::newRow("Ctrl+Shift+Down selects nothing")
            << QStringList{"click 3", "Ctrl+Shift+Down"} << QList<int>{3};
        QTest::newRow("Ctrl+Up after a Ctrl+click, then Shift+click")
            << QStringList{"click 3", "Ctrl+click 6", "Ctrl+Up", "Ctrl+Up", "Shift+click 8"}
            << QList<int>{3, 4, 5, 6, 7, 8};
    }

    void ctrlAndShiftSelectAsAQtListDoes() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, selected);
        checkSteps(steps, selected);
    }

    // In a multiple selection the row keys move from is framed, selected or not: Ctrl+Down
    // moves the frame and selects nothing.
    void theRowKeysMoveFromIsFramed() {
        ListBeside window;
        nx::ListBox* list = window.list;
        list->SetMultipleSelection(true);
        QVERIFY(window.show(10));
        const auto rowRect = [&](int row) { return list->visualRect(list->model().index(row, 0)); };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(2).center());
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
        const QImage painting = list->viewport()->grab().toImage();
        // Along the top edge of row 4, against row 6's, which is neither framed nor selected.
        int framed = 0;
        const int from = 6, to = list->columnWidth(0) - 6;
        for (int x = from; x < to; ++x)
            framed += painting.pixelColor(x, rowRect(4).top()) !=
                      painting.pixelColor(x, rowRect(6).top());
        QVERIFY2(framed > (to - from) / 2, qPrintable(QString::number(framed)));
        QCOMPARE(list->ListIndex(), 2);
        QVERIFY(!list->Selected(4));
    }

    // A focused list shows a focus frame all round, drawn by the style.
    void aFocusedListShowsAFocusFrame() {
        QWidget host;
        auto* list = new nx::ListBox(&host);
        auto* other = new QLineEdit(&host);
        list->setGeometry(0, 30, 300, 200);
        host.resize(300, 240);
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        list->AddRow(QStringLiteral("a row"));
        other->setFocus();
        const QImage unfocused = list->grab().toImage();
        QTest::keyClick(&host, Qt::Key_Backtab);
        QVERIFY(list->hasFocus());
        const QImage focused = list->grab().toImage();

        // Along each side of the rows' area, the frame changes most of the pixels, visibly.
        const QRect area = list->viewport()->geometry();
        const auto changedOnLine = [&](QPoint from, QPoint step, int count) {
            int changed = 0;
            for (int i = 0; i < count; ++i) {
                const QPoint p = from + step * i;
                const QColor a = unfocused.pixelColor(p), b = focused.pixelColor(p);
                const int diff = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                                 qAbs(a.blue() - b.blue());
                changed += diff >= 60 ? 1 : 0;
            }
            return changed;
        };
        const int w = area.width() - 8, h = area.height() - 8;
        QVERIFY(changedOnLine(area.topLeft() + QPoint(4, 0), {1, 0}, w) > w / 2);
        QVERIFY(changedOnLine(area.bottomLeft() + QPoint(4, 0), {1, 0}, w) > w / 2);
        QVERIFY(changedOnLine(area.topLeft() + QPoint(0, 4), {0, 1}, h) > h / 2);
        QVERIFY(changedOnLine(area.topRight() + QPoint(0, 4), {0, 1}, h) > h / 2);
    }

    // Clicking a name cell, keys and the code's selection never scroll sideways; a refill
    // starts at the left edge.
    void nothingButTheUserScrollsSideways() {
        nx::ListBox list;
        list.SetColumnCount(3);
        list.SetColumnWidths(QStringLiteral("12%,10%,145%"));
        list.resize(400, 200);
        list.show();
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        for (int i = 0; i < 30; ++i)
            list.AddRow(QStringList{"A", QString::number(i), "a food with a long name"});
        QVERIFY(list.horizontalScrollBar()->maximum() > 0);
        const QRect name =
            list.visualRect(list.model().index(2, 2)).intersected(list.viewport()->rect());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, name.center());
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(list.ListIndex(), 2);
        QCOMPARE(list.horizontalScrollBar()->value(), 0);
        QTest::keyClick(&list, Qt::Key_End);
        QCOMPARE(list.horizontalScrollBar()->value(), 0);
        list.SetListIndex(10);
        QCOMPARE(list.horizontalScrollBar()->value(), 0);

        list.horizontalScrollBar()->setValue(1); // the user's own scrolling stays
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(list.model().index(4, 2))
                              .intersected(list.viewport()->rect())
                              .center());
        QTest::qWait(QApplication::doubleClickInterval() + 300);
        QCOMPARE(list.horizontalScrollBar()->value(), 1);
        list.SetRows({{"B", "1", "another food"}});
        QCOMPARE(list.horizontalScrollBar()->value(), 0);
    }

    // A press held near the right edge, in a list whose rows are dragged or not, never scrolls
    // the list sideways; a sideways wheel does.
    void aPressHeldNearTheRightEdgeNeverScrollsSideways_data() {
        QTest::addColumn<bool>("draggable");
        QTest::newRow("food list") << false;
        QTest::newRow("diet list") << true;
    }

    void aPressHeldNearTheRightEdgeNeverScrollsSideways() {
        QFETCH(bool, draggable);
        nx::ListBox list;
        list.SetColumnCount(3);
        list.SetColumnWidths(QStringLiteral("12%,10%,145%"));
        list.SetDragReorder(draggable);
        list.resize(400, 200);
        QVERIFY(ShowActive(list));
        for (int i = 0; i < 30; ++i)
            list.AddRow(QStringList{"A", QString::number(i), "a food with a long name"});
        QScrollBar* bar = list.horizontalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QWidget* viewport = list.viewport();
        const QPoint edge(viewport->width() - 4,
                          list.visualRect(list.model().index(2, 0)).center().y());
        QCursor::setPos(viewport->mapToGlobal(edge));
        QTest::mousePress(viewport, Qt::LeftButton, {}, edge);
        // A hand holding the button still moves the pointer by a pixel or so.
        for (int i = 0; i < 6; ++i) {
            nx::test::MoveHeld(viewport, edge, edge + QPoint(i % 2, 0), 1);
            QTest::qWait(100);
        }
        QCOMPARE(bar->value(), 0);
        QCOMPARE(list.ListIndex(), 2);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, edge);
        QCOMPARE(bar->value(), 0);

        QWheelEvent wheel(QPointF(edge), QPointF(viewport->mapToGlobal(edge)), QPoint(),
                          QPoint(-120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QVERIFY(bar->value() > 0);
    }

    // Decimal-aligned values are drawn whole; alignment gives way where a value would not fit,
    // and only a value wider than the column is cut, with its full text as a tool tip.
    void decimalValuesAreDrawnWhole_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("aligned"); // the decimal point at the alignment place
        QTest::newRow("short") << "5.5" << true;
        QTest::newRow("whole number") << "42" << true;
        QTest::newRow("many decimals") << "0.123456" << false;
        QTest::newRow("more decimals") << "12.3456789" << false;
        QTest::newRow("long number") << "123456789012" << false;
        QTest::newRow("text") << "not determined" << false;
        QTest::newRow("wider than the column") << QString(40, '7') << false;
    }

    void decimalValuesAreDrawnWhole() {
        QFETCH(QString, value);
        QFETCH(bool, aligned);
        nx::ListBox list; // as DetailsList
        list.SetColumnCount(3);
        list.SetColumnWidths(QStringLiteral("60%,30%,10%"));
        list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list.SetColumnAlignment(1, nx::ColumnAlign::Decimal);
        list.SetColumnAlignmentOffset(1, -40);
        list.resize(380, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.AddRow(QStringList{"Energy", value, "kcal"});

        const QRect cell = list.visualRect(list.model().index(0, 1));
        const auto [shown, at] = nx::test::DrawnCell(list, 0, 1);
        const QFontMetrics fm(list.font());
        const bool cut = fm.horizontalAdvance(value) > cell.width();
        if (cut) {
            QVERIFY2(shown.endsWith(QChar(0x2026)) || shown.count('#') == shown.size(),
                     qPrintable(shown));
        } else {
            QCOMPARE(shown, value);
        }
        QVERIFY(at.x() >= cell.left());
        QVERIFY(at.x() + fm.horizontalAdvance(shown) <= cell.right() + 1);
        if (aligned) {
            const QString whole = value.section('.', 0, 0);
            QCOMPARE(int(at.x()) + fm.horizontalAdvance(whole), cell.right() - 40);
        }
        QCOMPARE(nx::test::ToolTipOf(list, 0, 1), cut ? value : QString());
    }

    // A name from a database or a file that looks like markup shows in its tip as typed: no bold,
    // no picture loaded, nothing of it hidden.
    void tipShowsMarkupAsTyped() {
        nx::ListBox list;
        list.SetColumnCount(1);
        list.resize(120, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QString value = QStringLiteral("<b>Dal</b> & <img src=\"x.png\"> rice, cooked");
        list.AddRow(QStringList{value});

        const QString tip = nx::test::ToolTipOf(list, 0, 0);
        QTextDocument shown;
        if (Qt::mightBeRichText(tip))
            shown.setHtml(tip);
        else
            shown.setPlainText(tip);
        QCOMPARE(shown.toPlainText(), value);
    }

    // A value too wide for its cell is never shown as part of itself, in any alignment: a
    // number as a row of "#" (its leading digits would read as another number), a text cut
    // with "…"; either way with the whole value as a tool tip.
    void aValueTooWideIsNeverShownAsPartOfItself_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown"); // "#" for a row of them, "…" for the cut text
        const int left = int(nx::ColumnAlign::Left), right = int(nx::ColumnAlign::Right),
                  decimal = int(nx::ColumnAlign::Decimal);
        QTest::newRow("amount") << right << "999999999.999999999"
                                << "#";
        QTest::newRow("whole amount") << right << "123456789012345678"
                                      << "#";
        QTest::newRow("figure") << right << "730000000.000"
                                << "#";
        QTest::newRow("negative figure") << decimal << "-730000000.125"
                                         << "#";
        QTest::newRow("left-aligned figure") << left << "730000000.000"
                                             << "#";
        QTest::newRow("fits") << right << "7300.5"
                              << "7300.5";
        QTest::newRow("text") << right << "not determined here"
                              << "…";
        QTest::newRow("text with digits") << decimal << "overflow 730000000"
                                          << "…";
    }

    void aValueTooWideIsNeverShownAsPartOfItself() {
        QFETCH(int, align);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        nx::ListBox list;
        list.SetColumnCount(2);
        list.SetColumnWidths(QStringLiteral("60,80"));
        list.SetColumnAlignment(1, nx::ColumnAlign(align));
        list.resize(300, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.AddRow(QStringList{"Energy", value});

        const QString drawn = nx::test::DrawnCell(list, 0, 1).text;
        QVERIFY(!drawn.isEmpty());
        if (shown == "#")
            QCOMPARE(drawn, QString(drawn.size(), '#'));
        else if (shown == "…")
            QVERIFY2(drawn.endsWith(QChar(0x2026)) && value.startsWith(drawn.chopped(1)),
                     qPrintable(drawn));
        else
            QCOMPARE(drawn, shown);
        QVERIFY(QFontMetrics(list.font()).horizontalAdvance(drawn) <= list.columnWidth(1));
        QCOMPARE(nx::test::ToolTipOf(list, 0, 1), drawn == value ? QString() : value);
    }

    void percentWidthsFollowTheListWidth() {
        nx::ListBox list;
        list.SetColumnCount(3);
        list.SetColumnWidths(QStringLiteral("12%,10%,145%"));
        list.resize(500, 200);
        list.show();
        const int w = list.viewport()->width();
        QCOMPARE(list.columnWidth(0), int(w * 0.12));
        QCOMPARE(list.columnWidth(2), int(w * 1.45));
        list.SetColumnWidths(QStringLiteral("90,36"));
        QCOMPARE(list.columnWidth(0), 90);
        QCOMPARE(list.columnWidth(1), 36);
    }

    void popupChangeRunsForTheSameEntry() {
        nx::PopupMenu popup;
        popup.AddRow(QString());
        popup.AddRow(QStringLiteral("A Cereals"));
        int calls = 0;
        popup.onChange = [&] { ++calls; };
        popup.SetListIndex(0);
        popup.SetListIndex(0);
        QCOMPARE(calls, 2);
        popup.SetListIndex(1);
        QCOMPARE(popup.Text(), QStringLiteral("A Cereals"));
        QCOMPARE(calls, 3);
        nx::PopupMenu empty;
        empty.onChange = [&] { ++calls; };
        empty.SetListIndex(0); // harmless on a pop-up without entries
        QCOMPARE(empty.ListIndex(), -1);
    }
};

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
