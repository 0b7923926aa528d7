// The widget layer's rules the handlers rely on.
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

class TestListBox : public QObject {
    Q_OBJECT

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

    void aMouseDragMovesTheRow() {
        nx::ListBox list;
        list.SetColumnCount(2);
        list.SetDragReorder(true);
        list.resize(300, 300);
        list.show();
        for (int i = 0; i < 4; ++i)
            list.AddRow(QStringList{QString::number(i), QStringLiteral("n%1").arg(i)});
        int asked = 0;
        list.onDragReorderRows = [&](int, int) {
            ++asked;
            return false;
        };
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, list.viewport()->mapToGlobal(at), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(list.viewport(), &event);
        };
        const QPoint from = list.visualRect(list.model().index(0, 0)).center();
        const QRect last = list.visualRect(list.model().index(3, 0));
        const QPoint to(from.x(), last.bottom() - 1); // the lower half of the last row
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
        QCOMPARE(asked, 1);
        QStringList order;
        for (int r = 0; r < list.ListCount(); ++r)
            order << list.Cell(r, 0) + list.Cell(r, 1);
        QCOMPARE(order, (QStringList{"1n1", "2n2", "3n3", "0n0"}));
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
