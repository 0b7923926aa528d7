// What a text shows in a room too small for it: a number as # marks, any other text cut with
// "…" at its end, in its middle (a path) or on the last line that fits (a wrapped text); and a
// tool tip's text broken into lines no wider than the screen.
#include "platform/text/FittedText.h"
#include "platform/text/TextNumber.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QTest>

namespace {

constexpr QChar Ellipsis(0x2026);

// The name the label of food names holds for the test: about 160 characters.
const QString LongName = QStringLiteral(
    "Fish, freshwater, trout, rainbow, farmed, fillet, skin on, baked without added fat or salt, "
    "served with lemon juice and chopped parsley, from a supermarket pack");

} // namespace

class TestFittedText : public QObject {
    Q_OBJECT
    QFont font = QApplication::font();

  private slots:
    // Every form the figures are read in is a number; a text that only starts with one is not.
    void numbersAreWhatTheFiguresAreReadAs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("plain") << "1.03337811305157" << true;
        QTest::newRow("small exponent") << "1e-05" << true;
        QTest::newRow("capital exponent") << "2.5E+20" << true;
        QTest::newRow("fifteen digits and an exponent") << "1.23456789012346e+20" << true;
        QTest::newRow("amount with an exponent") << "1.2345678901234e+300" << true;
        QTest::newRow("leading plus") << "+42" << true;
        QTest::newRow("blanks around") << " 12.5 " << true;
        QTest::newRow("beyond a double") << "1e400" << true;
        QTest::newRow("SQLite's infinity") << "Inf" << true;
        QTest::newRow("SQLite's negative infinity") << "-Inf" << true;
        QTest::newRow("a word") << "Info" << false;
        QTest::newRow("a number and a unit") << "1.5e999kg" << false;
        QTest::newRow("exponent without digits") << "2e" << false;
        QTest::newRow("two numbers") << "1 2" << false;
        QTest::newRow("sign alone") << "-" << false;
        QTest::newRow("empty") << "" << false;
    }

    void numbersAreWhatTheFiguresAreReadAs() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QCOMPARE(nx::IsStoredNumber(text), number);
        // In half its width, a number shows as # marks and a text ends in "…".
        if (text.trimmed().size() < 4)
            return;
        const QString shown =
            nx::FittedText(font, text, QFontMetricsF(font).horizontalAdvance(text) / 2);
        if (number)
            QCOMPARE(shown, QString(shown.size(), '#'));
        else
            QVERIFY2(shown.endsWith(Ellipsis), qPrintable(shown));
    }

    void aTextInARoomNarrowerThanTheMarkShowsTheMark() {
        QCOMPARE(nx::FittedText(font, QStringLiteral("Info"), 1), QString(Ellipsis));
        QCOMPARE(nx::FittedText(font, QStringLiteral("1234"), 1), QStringLiteral("#"));
    }

    void aTextThatFitsShowsWhole() {
        const QFontMetricsF fm(font);
        for (const QString text : {"1.03337811305157", "Apple, raw", "2.5E+20"})
            QCOMPARE(nx::FittedText(font, text, fm.horizontalAdvance(text)), text);
    }

    // A path cut in its middle keeps the file name and the start of its folder.
    void aPathKeepsItsFileName() {
        const QString path = QStringLiteral("/home/user/Documents/Nutrition/Clients/2026/"
                                            "Week plans for the spring/My diet for the week.nx2");
        const QFontMetricsF fm(font);
        const qreal room = fm.horizontalAdvance(path) * 0.7;
        const QString shown = nx::FittedText(font, path, room, Qt::ElideMiddle);
        QVERIFY(fm.horizontalAdvance(shown) <= room);
        const qsizetype mark = shown.indexOf(Ellipsis);
        QVERIFY2(mark > 0, qPrintable(shown));
        QVERIFY(path.startsWith(shown.left(mark)));
        QVERIFY2(shown.endsWith(QStringLiteral("My diet for the week.nx2")), qPrintable(shown));
    }

    // A wrapped text shows the lines that fit; the last ends in "…" when more was left.
    void aWrappedTextEndsInAMarkOnItsLastLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines"); // the lines that fit the room
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("marks"); // one line of # marks
        QTest::newRow("long name, two lines") << LongName << 2 << true << false;
        QTest::newRow("long name, three lines") << LongName << 3 << true << false;
        QTest::newRow("short name") << QStringLiteral("Apple, raw") << 2 << false << false;
        QTest::newRow("one word wider than a line") << QString(200, 'W') << 2 << true << false;
        QTest::newRow("a number is never broken") << QString(200, '7') << 2 << true << true;
        QTest::newRow("a number with an exponent")
            << QStringLiteral("1.%1e+20").arg(QString(190, '5')) << 2 << true << true;
        QTest::newRow("digits and words")
            << QStringLiteral("7 ").repeated(100).trimmed() << 2 << true << false;
    }

    void aWrappedTextEndsInAMarkOnItsLastLine() {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, cut);
        QFETCH(bool, marks);
        const QFontMetrics fm(font);
        const QSize room(200, fm.height() + (lines - 1) * fm.lineSpacing());
        const nx::FittedLines fitted = nx::FitLines(font, text, room);
        QCOMPARE(fitted.cut, cut);
        QVERIFY(fitted.lines.size() <= lines);
        for (const QString& line : fitted.lines)
            QVERIFY2(QFontMetricsF(font).horizontalAdvance(line) <= room.width(), qPrintable(line));
        if (marks) {
            QCOMPARE(fitted.lines, QStringList{QString(fitted.lines[0].size(), '#')});
            return;
        }
        QString shown = fitted.lines.join(' ');
        if (cut) {
            QCOMPARE(fitted.lines.size(), lines);
            QVERIFY2(shown.endsWith(Ellipsis), qPrintable(shown));
            shown.chop(1);
        }
        // The lines are the text's start, in order, broken at blanks or inside a long word.
        QVERIFY2(QString(text).remove(' ').startsWith(shown.remove(' ')), qPrintable(shown));
        if (!cut)
            QCOMPARE(fitted.lines.join(' '), text);
    }

    // A tool tip's text: lines no wider than the room, which read as the whole text.
    void aToolTipIsBrokenIntoLinesThatFit() {
        const QString digits = QString(302, '9');
        for (const QString& text : {digits, LongName}) {
            const QStringList lines = nx::WrappedText(font, text, QSize(300, 1000)).split('\n');
            QVERIFY(lines.size() > 1);
            for (const QString& line : lines)
                QVERIFY(QFontMetricsF(font).horizontalAdvance(line) <= 300);
            QCOMPARE(lines.join(QString()).remove(' '), QString(text).remove(' '));
        }
        QCOMPARE(nx::WrappedText(font, QStringLiteral("Apple, raw"), QSize(300, 1000)),
                 QStringLiteral("Apple, raw"));
    }
};

QTEST_MAIN(TestFittedText)
#include "tst_fittedtext.moc"
