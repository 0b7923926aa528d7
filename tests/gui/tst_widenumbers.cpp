// A number too wide for its column, in the diet list, the details list and in Nutrient Data, is
// never drawn as its leading digits, which would read as another number: it shows as "#" marks,
// with the whole value as a tool tip, which stays within the screen however long the value. A
// number is any form the figures are read in, exponents among them.
#include "ActiveWindow.h"
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

namespace {

// How each cell wholly in view is drawn, as "row,column how": "whole", "#" (a number shown as
// "#" marks with its value as a tool tip), "…" (a text cut with its value as a tool tip), or
// what is wrong.
QStringList HowCellsAreDrawn(nx::ListBox& list) {
    QStringList how;
    const QRect shown = list.viewport()->rect();
    for (int r = 0; r < list.ListCount(); ++r)
        for (int c = 0; c < list.ColumnCount(); ++c) {
            const QRect cell = list.visualRect(list.model().index(r, c));
            const QString text = list.Cell(r, c);
            if (text.isEmpty() || !shown.contains(cell))
                continue;
            const QString drawn = nx::test::DrawnCell(list, r, c).text;
            bool number = false;
            text.toDouble(&number);
            const bool tip = nx::test::ToolTipOf(list, r, c) == text;
            QString shownAs = QStringLiteral("%1 drawn as %2").arg(text, drawn);
            if (drawn == text)
                shownAs = QStringLiteral("whole");
            else if (number && !drawn.isEmpty() && drawn.count('#') == drawn.size() && tip)
                shownAs = QStringLiteral("#");
            else if (!number && drawn.endsWith(QChar(0x2026)) && tip)
                shownAs = QStringLiteral("…");
            how << QStringLiteral("%1,%2 %3").arg(r).arg(c).arg(shownAs);
        }
    return how;
}

// A food whose values a database writer put in exponent form.
const char ExponentFoodSql[] =
    "INSERT INTO FoodNames VALUES ('E1', 'E', '1', 'Exponent cheese', 'DA');"
    "INSERT INTO Nutrients VALUES ('E1', 'ENERC', '1e-05');"
    "INSERT INTO Nutrients VALUES ('E1', 'PROT', '1.23456789012346e+20');"
    "INSERT INTO Nutrients VALUES ('E1', 'FAT', '2.5E+20');"
    "INSERT INTO Nutrients VALUES ('E1', 'NA', '+4.56789012345678e-300');";

} // namespace

class TestWideNumbers : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    Nutrofex* w = nullptr;

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + ExponentFoodSql));
        QVERIFY((w = nx::test::ActiveMainWindow()));
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void aNumberTooWideIsNeverDrawnAsItsLeadingDigits() {
        nx::test::SetRows(w->DietList, {{"999999999.999999999", "gm", "A", "7", "Apple, raw"},
                                        {"123456789012345678", "gm", "A", "7", "Apple, raw"},
                                        {"150", "gm", "A", "7", "Apple, raw"}});
        const QStringList diet = HowCellsAreDrawn(*w->DietList);
        for (const char* amount : {"0,0 #", "1,0 #", "2,0 whole"})
            QVERIFY2(diet.contains(amount), qPrintable(diet.join(" | ")));
        QVERIFY2(diet.filter("drawn as").isEmpty(), qPrintable(diet.join(" | ")));

        w->DietList->setFocus();
        QTest::keyClick(w->DietList, Qt::Key_Tab, Qt::ControlModifier); // to Nutrient Data
        QVERIFY(!w->Analysis->isHidden());
        QCOMPARE(w->Analysis->ListCount(), 3);
        const QStringList data = HowCellsAreDrawn(*w->Analysis);
        const QString all = data.join(" | ");
        QVERIFY2(data.contains("0,0 #") && data.contains("1,0 #"), qPrintable(all));
        // Weights and figures of the two large amounts.
        QVERIFY2(data.filter(QRegularExpression("^[01],([5-9]|\\d\\d) #$")).size() >= 4,
                 qPrintable(all));
        QVERIFY2(data.filter("drawn as").isEmpty(), qPrintable(all));
        w->TabPanel1->setCurrentIndex(0);
    }

    void aNumberInExponentFormIsANumber() {
        nx::test::SearchFoods(w, QStringLiteral("Exponent"));
        QVERIFY(nx::test::SelectFood(w, QStringLiteral("Exponent cheese")));
        const QStringList details = HowCellsAreDrawn(*w->DetailsList);
        for (const char* value : {"1,1 whole", "2,1 #", "3,1 whole", "5,1 #"})
            QVERIFY2(details.contains(value), qPrintable(details.join(" | ")));
        QVERIFY2(details.filter("drawn as").isEmpty(), qPrintable(details.join(" | ")));

        nx::test::SetRows(w->DietList, {{"1.2345678901234e+300", "gm", "A", "7", "Apple, raw"},
                                        {"2.5E+20", "gm", "A", "7", "Apple, raw"}});
        const QStringList diet = HowCellsAreDrawn(*w->DietList);
        QVERIFY2(diet.contains("0,0 #"), qPrintable(diet.join(" | ")));
        QVERIFY2(diet.filter("drawn as").isEmpty(), qPrintable(diet.join(" | ")));
    }

    // The tool tip of a 302-digit value breaks into lines that stay on the screen.
    void theToolTipOfAVeryLongValueStaysOnTheScreen() {
        const QString value = QString(302, '9');
        nx::test::SetRows(w->DietList, {{value, "gm", "A", "7", "Apple, raw"}});
        const QPoint at = w->DietList->visualRect(w->DietList->model().index(0, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, w->DietList->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w->DietList->viewport(), &help);
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text().remove('\n'), value);
        QWidget* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        QVERIFY(tip);
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY2(screen.contains(tip->frameGeometry()),
                 qPrintable(QStringLiteral("tip %1 px wide at %2 on a screen %3 px wide")
                                .arg(tip->width())
                                .arg(tip->x())
                                .arg(screen.width())));
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestWideNumbers)
#include "tst_widenumbers.moc"
