// The scroll that brings a part of a scrolled content into view moves as little as it can, and
// shows the start of a part longer than the view.
#include "platform/lists/VisiblePart.h"

#include <QTest>

class TestScrollValueToShow : public QObject {
    Q_OBJECT

  private slots:
    void leastMove_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown"); // in a view of 100
        QTest::newRow("in view") << 50 << 60 << 20 << 50;
        QTest::newRow("at the bottom edge") << 50 << 130 << 20 << 50;
        QTest::newRow("cut by the bottom edge") << 50 << 140 << 20 << 60;
        QTest::newRow("below the view") << 0 << 300 << 20 << 220;
        QTest::newRow("cut by the top edge") << 50 << 40 << 20 << 40;
        QTest::newRow("above the view") << 250 << 10 << 20 << 10;
        QTest::newRow("longer than the view, below") << 0 << 150 << 140 << 150;
        QTest::newRow("longer than the view, over it") << 50 << 20 << 140 << 20;
    }

    void leastMove() {
        QFETCH(int, value);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(int, shown);
        QCOMPARE(nx::ScrollValueToShow(value, 100, start, length), shown);
    }
};

QTEST_MAIN(TestScrollValueToShow)
#include "tst_scrollvaluetoshow.moc"
