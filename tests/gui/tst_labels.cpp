// The labels the program fills at run time show their text whole, or, where it can't fit, a
// form that can't be read as another value (a number as # marks, a name cut with "…" on the
// last line that fits, a path cut in its middle so the file name stays), with the whole text as
// a tool tip. Read from what the labels paint, with a mouse resting on them for the tip.
#include "ActiveWindow.h"
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/window/Controls.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QChar Ellipsis(0x2026);

// About 160 characters, as the longest names of real food tables.
const QString LongName = QStringLiteral(
    "Zander, freshwater, fillet, skin on, baked without added fat or salt, served with lemon "
    "juice and chopped parsley, from a supermarket pack of four, frozen");

// A food whose texts are too long for their labels: a density worked out as weight over
// volume, a code number of twelve digits, seven long portions.
QString LongFoodSql() {
    QString sql = QStringLiteral("INSERT INTO FoodNames VALUES ('Z123456789012', 'Z', "
                                 "'123456789012', '%1', 'FR');\n")
                      .arg(LongName);
    for (int n = 1; n <= 7; ++n)
        sql += QStringLiteral("INSERT INTO CSM VALUES ('Z123456789012', '1.03337811305157', "
                              "'USDA', '%1 fillet of a large fish, baked', '1%1.5', '', '');\n")
                   .arg(n);
    return sql;
}

// How much of the text the lines read as, in order, with only blanks between them; -1 when
// they read as something else.
qsizetype ReadAs(const QStringList& lines, const QString& text) {
    qsizetype at = 0;
    for (const QString& line : lines) {
        while (at < text.size() && text[at].isSpace())
            ++at;
        if (QStringView(text).mid(at).left(line.size()) != line)
            return -1;
        at += line.size();
    }
    return at;
}

bool ReadsAsStartOf(const QStringList& lines, const QString& text) {
    return ReadAs(lines, text) >= 0;
}

bool ReadsAsWhole(const QStringList& lines, const QString& text) {
    return ReadAs(lines, text) >= 0 && text.mid(ReadAs(lines, text)).trimmed().isEmpty();
}

// How the label shows its caption, from its painting: "whole", "#" (a number shown as # marks),
// "… at the end" or "… in the middle", or what is wrong. A cut caption must show whole as the
// tool tip of a mouse resting on the label.
QString HowShown(nx::Label* label) {
    const QString caption = label->Caption();
    const QList<nx::test::DrawnText> drawn = nx::test::DrawnTexts(*label);
    QStringList lines;
    for (const nx::test::DrawnText& line : drawn) {
        // Half a pixel of rounding, no more.
        if (!QRectF(label->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box))
            return QStringLiteral("\"%1\" drawn past the label's edge").arg(line.text);
        lines << line.text;
    }
    if (lines.join(' ') == caption)
        return QStringLiteral("whole");
    const QString tip = nx::test::ToolTipOnHover(label, label->rect().center());
    if (tip.isEmpty() || !ReadsAsWhole(tip.split('\n'), caption))
        return QStringLiteral("%1 with the tool tip \"%2\"").arg(lines.join('|'), tip);
    const QString last = lines.last();
    if (lines.size() == 1 && last.count('#') == last.size())
        return QStringLiteral("#");
    if (last.endsWith(Ellipsis) &&
        ReadsAsStartOf(lines.mid(0, lines.size() - 1) << last.chopped(1), caption))
        return QStringLiteral("… at the end");
    const qsizetype mark = last.indexOf(Ellipsis);
    if (lines.size() == 1 && mark > 0 && caption.startsWith(last.left(mark)) &&
        caption.endsWith(last.mid(mark + 1)))
        return QStringLiteral("… in the middle");
    return QStringLiteral("drawn as %1").arg(lines.join('|'));
}

} // namespace

class TestLabels : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    QTemporaryDir folder;
    Nutrofex* w = nullptr;

    nx::Label* label(const QString& name) { return w->findChild<nx::Label*>(name); }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid() && folder.isValid());
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + LongFoodSql()));
        QVERIFY((w = nx::test::ActiveMainWindow()));
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void aLabelShowsItsTextWholeOrInACutFormThatReadsAsNoOtherValue_data() {
        QTest::addColumn<QString>("food"); // the food selected
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("density") << LongName << "DensityDisplay"
                                 << "#";
        QTest::newRow("code number") << LongName << "CodeNumberDisplay"
                                     << "#";
        QTest::newRow("code letter") << LongName << "CodeLetterDisplay"
                                     << "whole";
        QTest::newRow("long name") << LongName << "FoodNameDisplay"
                                   << "… at the end";
        QTest::newRow("seven long portions") << LongName << "CSMDisplay"
                                             << "… at the end";
        QTest::newRow("short name") << "Milk, whole"
                                    << "FoodNameDisplay"
                                    << "whole";
        QTest::newRow("short density") << "Milk, whole"
                                       << "DensityDisplay"
                                       << "whole";
        QTest::newRow("three portions") << "Milk, whole"
                                        << "CSMDisplay"
                                        << "whole";
    }

    void aLabelShowsItsTextWholeOrInACutFormThatReadsAsNoOtherValue() {
        QFETCH(QString, food);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        nx::test::SearchFoods(w, food.section(',', 0, 0));
        QVERIFY(nx::test::SelectFood(w, food));
        QCOMPARE(HowShown(this->label(label)), shown);
    }

    // The path of a diet saved deep in folders keeps its file name in view.
    void aLongDietPathKeepsItsFileName() {
        QString path = folder.path();
        while (path.size() < 216)
            path += QStringLiteral("/Nutrition plans of the clinic");
        QVERIFY(QDir().mkpath(path));
        path += QStringLiteral("/Week plan.nx2");
        QVERIFY(path.size() >= 230);
        nx::test::SearchFoods(w, QStringLiteral("Apple"));
        QVERIFY(nx::test::SelectFood(w, QStringLiteral("Apple, raw")));
        QTest::keyClicks(w->Amount, QStringLiteral("150"));
        QTest::mouseClick(w->Add, Qt::LeftButton);
        modals.answerFile(path);
        QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        modals.takeDialogs();
        QCOMPARE(w->DietPath->Caption(), QDir::toNativeSeparators(path));
        QCOMPARE(HowShown(w->DietPath), QStringLiteral("… in the middle"));
        const QString drawn = nx::test::DrawnTexts(*w->DietPath).value(0).text;
        QVERIFY2(drawn.endsWith(QStringLiteral("/Week plan.nx2")), qPrintable(drawn));
    }
};

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
