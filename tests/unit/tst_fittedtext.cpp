// What a text shows in a room too small for it: a number as # marks, any other text cut with
// "…" at its end, in its middle (a path) or on the last line that fits (a wrapped text); and a
// tool tip's text broken into lines no wider than the screen. A text of megabytes is laid out
// only as far as its room reaches, and shows as the whole text would.
#include "ShapedText.h"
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

// Whether `shown`, blanks aside, is the start of `text`.
bool StartsAs(const QString& text, QString shown) {
    return QString(text).remove(' ').startsWith(shown.remove(' '));
}

// `piece` repeated to `length` characters or one more, so that no surrogate pair is split.
QString Repeated(const QString& piece, qsizetype length) {
    QString text = piece.repeated(length / piece.size() + 1);
    text.truncate(length);
    if (text.back().isHighSurrogate())
        text += piece[text.size() % piece.size()];
    return text;
}

// Four megabytes: the longest text a food database may hold, and more.
constexpr qsizetype Megabytes4 = 4 << 20;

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

    // Cut from its start (and end) alone, a long text shows what Qt cuts the whole text to, in
    // every script: joined letters, pairs of surrogates, marks over letters, both directions.
    void aLongTextShowsAsTheWholeTextWould_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<Qt::TextElideMode>("elide");
        const qsizetype length = 20000;
        QTest::newRow("words") << Repeated("Pear, raw, peeled and sliced, ", length) << 300
                               << Qt::ElideRight;
        QTest::newRow("one word") << QString(length, 'W') << 300 << Qt::ElideRight;
        QTest::newRow("narrow letters") << Repeated("il.", length) << 1000 << Qt::ElideRight;
        QTest::newRow("a path in its middle")
            << "/home/user" + Repeated("/Nutrition plans", length) + "/Week plan.nx2" << 500
            << Qt::ElideMiddle;
        QTest::newRow("Arabic") << Repeated(u"تفاح أحمر طازج "_qs, length) << 300 << Qt::ElideRight;
        QTest::newRow("Chinese") << Repeated(u"苹果生的"_qs, length) << 300 << Qt::ElideRight;
        QTest::newRow("surrogate pairs") << Repeated(u"🍎🍐 𝔸𝔹"_qs, length) << 300 << Qt::ElideRight;
        QTest::newRow("surrogate pairs in the middle")
            << Repeated(u"🍎🍐 𝔸𝔹"_qs, length) << 300 << Qt::ElideMiddle;
        QTest::newRow("marks over letters")
            << Repeated(u"Tie\u0302\u0301ng Vie\u0323\u0302t "_qs, length) << 300 << Qt::ElideRight;
        QTest::newRow("both directions")
            << Repeated(u"Apple تفاح "_qs, length) << 300 << Qt::ElideRight;
    }

    void aLongTextShowsAsTheWholeTextWould() {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(Qt::TextElideMode, elide);
        const QString whole = QFontMetricsF(font).elidedText(text, elide, room);
        QVERIFY(whole.size() < text.size());
        QCOMPARE(nx::FittedText(font, text, room, elide), whole);
        QCOMPARE(nx::ElidedText(font, text, room, elide), whole);
    }

    // However long a text, what shows it lays out no more than its room could show a few times
    // over, at a character a pixel; and it shows cut, never as the whole text.
    void aTextOfMegabytesIsLaidOutAsFarAsItsRoomReaches_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::newRow("words") << Repeated("Pear, raw, peeled and sliced, ", Megabytes4) << false;
        QTest::newRow("one word") << QString(Megabytes4, 'W') << false;
        QTest::newRow("digits") << QString(Megabytes4, '7') << true;
        QTest::newRow("blanks between two words")
            << "Pear" + QString(Megabytes4, ' ') + "raw" << false;
        QTest::newRow("characters of no width") << QString(Megabytes4, QChar(0x200B)) << false;
    }

    void aTextOfMegabytesIsLaidOutAsFarAsItsRoomReaches() {
        QFETCH(QString, text);
        QFETCH(bool, number);
        const QFontMetrics fm(font);
        const QSize room(300, fm.height() + 3 * fm.lineSpacing());
        const qint64 most = 4 * room.width() * 4;

        const auto shown = [&](const char* what, auto call) {
            const nx::test::ShapingBudget budget(QString::fromLatin1(what), most);
            return call();
        };
        const QString line = shown("a line", [&] { return nx::FittedText(font, text, 300); });
        const QString path =
            shown("a path", [&] { return nx::FittedText(font, text, 300, Qt::ElideMiddle); });
        const nx::FittedLines lines =
            shown("lines", [&] { return nx::FitLines(font, text, room); });
        const QStringList tip =
            shown("a tool tip", [&] { return nx::WrappedText(font, text, room); }).split('\n');
        const QString entry = shown("an entry", [&] { return nx::ScreenLine(text); });

        QVERIFY(lines.cut);
        if (number) {
            QCOMPARE(line, QString(line.size(), '#'));
            QCOMPARE(lines.lines, QStringList{line});
        } else {
            QVERIFY2(line.endsWith(Ellipsis) && StartsAs(text, line.chopped(1)), qPrintable(line));
            const qsizetype mark = path.indexOf(Ellipsis);
            QVERIFY2(mark >= 0 && StartsAs(text, path.left(mark)) &&
                         text.endsWith(path.mid(mark + 1)),
                     qPrintable(path));
            QVERIFY(lines.lines.size() <= 4);
            QVERIFY2(lines.lines.last().endsWith(Ellipsis), qPrintable(lines.lines.last()));
            QVERIFY(StartsAs(text, lines.lines.join(QString()).chopped(1)));
        }
        // The tip breaks a number too, and holds as many lines as its room.
        QCOMPARE(tip.size(), number ? 4 : lines.lines.size());
        QVERIFY2(tip.last().endsWith(Ellipsis), qPrintable(tip.last()));
        for (const QString& l : tip)
            QVERIFY2(QFontMetricsF(font).horizontalAdvance(l) <= room.width(), qPrintable(l));
        const qsizetype mark = entry.indexOf(Ellipsis);
        QVERIFY(entry.size() < text.size() && mark > 0);
        QVERIFY(StartsAs(text, entry.left(mark)) && text.endsWith(entry.mid(mark + 1)));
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
