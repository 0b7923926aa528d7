// Scale by font: the scale follows the font's size, and scaled controls keep the gaps of the
// design.
#include "platform/window/FontScale.h"

#include <QFont>
#include <QGuiApplication>
#include <QTest>

class TestFontScale : public QObject {
    Q_OBJECT

  private slots:
    // Twice the font, twice the scale, across and down.
    void theScaleFollowsTheFontSize() {
        QFont font = QGuiApplication::font();
        font.setPixelSize(12);
        const nx::DesignFont design{6.75, 13.0};
        const nx::FontScale small = nx::FontScale::Of(font, design);
        font.setPixelSize(24);
        const nx::FontScale large = nx::FontScale::Of(font, design);
        QVERIFY(small.Across() > 0.5 && small.Down() > 0.5);
        QVERIFY(qAbs(large.Across() / small.Across() - 2.0) < 0.05);
        QVERIFY(qAbs(large.Down() / small.Down() - 2.0) < 0.05);
    }

    // Controls that meet or stand apart in the design still do at any scale, and a control
    // keeps its place and size at scale 1.
    void scaledControlsKeepTheirGaps() {
        const QRect design(21, 303, 80, 22);
        QCOMPARE(nx::FontScale(1.0, 1.0)(design), design);
        QCOMPARE(nx::FontScale(1.5, 2.0)(design), QRect(32, 606, 120, 44));
        for (int step = 0; step <= 120; ++step) {
            const double s = 1.0 + step / 97.0;
            const nx::FontScale scale(s, s * 1.1);
            const QRect left = scale(QRect(106, 304, 56, 20));
            const QRect touching = scale(QRect(162, 324, 59, 20)); // meets it at a corner
            const QRect apart = scale(QRect(165, 304, 56, 20));
            QVERIFY2(!left.intersects(touching) && !left.intersects(apart),
                     qPrintable(QString::number(s)));
            QCOMPARE(touching.left(), left.right() + 1);
            QCOMPARE(touching.top(), left.bottom() + 1);
            QVERIFY(apart.left() > left.right() + 1);
        }
    }
};

QTEST_MAIN(TestFontScale)
#include "tst_fontscale.moc"
