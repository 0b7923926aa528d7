// Texts of megabytes, in the database and in a diet, through the real window: each gesture (the
// window's start, the category chooser opened and an entry chosen, a list scrolled, a food or a
// diet row selected, an analysis shown, a tool tip, a column sized to its contents) hands the
// font engine no more than a few screens of text, counted where Qt hands text to HarfBuzz; and
// every long text shows its start cut with "…", its tool tip too.
#include "ActiveWindow.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "ShapedText.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

constexpr QChar Ellipsis(0x2026);

// Under the 4 MB a database text may take; a diet row may hold more.
constexpr int LongText = 39 * (1 << 20) / 10;
constexpr int MegabyteText = 1 << 20;
constexpr int DietText = 4 << 20;

const QString Words = QStringLiteral("Pear, raw, peeled and sliced, ");

// `start`, then words up to `length` characters.
QString Text(const QString& start, int length) {
    QString text = start + Words.repeated((length - start.size()) / Words.size() + 1);
    text.truncate(length);
    return text;
}

// The same text made by SQLite, so the fixture's SQL stays short.
QString SqlText(const QString& start, int length) {
    return QStringLiteral("substr('%1' || replace(printf('%.*c', %2, '!'), '!', '%3'), 1, %4)")
        .arg(start)
        .arg(length / Words.size() + 1)
        .arg(Words)
        .arg(length);
}

const QString ZucchiniA = QStringLiteral("Zucchini A, ");
const QString ZucchiniB = QStringLiteral("Zucchini B, ");
const QString Yam = QStringLiteral("Yam, ");
const QString CategoryA = QStringLiteral("Long category A, ");
const QString Nutrient = QStringLiteral("Long nutrient, ");

// Three categories of long names; the first holds thirty foods of short names and, at the end
// of the list, two of 3.9 MB and one of 1 MB. A long nutrient name, a long portion and a long
// density of digits.
QString LongTextsSql() {
    QString sql;
    for (const char* code : {"A", "B", "C"})
        sql += QStringLiteral("INSERT INTO Categories VALUES ('L%1', %2, '%3');\n")
                   .arg(QLatin1String(code),
                        SqlText(QStringLiteral("Long category %1, ").arg(QLatin1String(code)),
                                LongText))
                   .arg(code[0] - 'A' + 5);
    for (int n = 1; n <= 30; ++n)
        sql += QStringLiteral("INSERT INTO FoodNames VALUES ('L%1', 'L', '%1', 'Leek %2', 'LA');\n")
                   .arg(n)
                   .arg(n, 2, 10, QLatin1Char('0'));
    const auto food = [](const char* code, const QString& name) {
        return QStringLiteral("INSERT INTO FoodNames VALUES ('%1', 'Z', '%2', %3, 'LA');\n")
            .arg(QLatin1String(code), QLatin1String(code + 1), name);
    };
    sql += food("Z1", SqlText(ZucchiniA, LongText)) + food("Z2", SqlText(ZucchiniB, LongText)) +
           food("Z3", SqlText(Yam, MegabyteText));
    sql += QStringLiteral("INSERT INTO CSM VALUES ('Z1', '1' || replace(printf('%.*c', %1, '!'), "
                          "'!', '7'), 'USDA', %2, '100', '', '');\n")
               .arg(MegabyteText)
               .arg(SqlText(QStringLiteral("1 slice, "), LongText));
    sql += QStringLiteral("INSERT INTO NutrNames VALUES (%1, 'mg', 'LONGN', '1', 7);\n")
               .arg(SqlText(Nutrient, LongText));
    sql += QStringLiteral("INSERT INTO Nutrients VALUES ('Z1', 'ENERC', '80');\n"
                          "INSERT INTO Nutrients VALUES ('Z1', 'LONGN', '2.5');\n");
    return sql;
}

// A few screens of text, at a character a pixel: a gesture lays out what the window shows a few
// times over (measured, cut, drawn; a tool tip's label sized and painted again), never a text of
// megabytes.
qint64 GestureBudget() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return 4 * qint64(screen.width()) *
           (screen.height() / QFontMetrics(QApplication::font()).lineSpacing());
}

// Runs `gesture` within the budget, with the repaint it leads to.
template <typename Gesture> void Within(const char* what, QWidget* window, Gesture gesture) {
    const nx::test::ShapingBudget budget(QString::fromLatin1(what), GestureBudget());
    gesture();
    window->repaint();
}

// Whether `start`, blanks and line breaks aside (a line of a wrapped text or a tip ends where a
// blank was), is the start of `text`.
bool StartsAs(const QString& text, QString start) {
    start.remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    return QStringView(text).left(start.size() * 2).toString().remove(' ').startsWith(start);
}

// Whether `shown` is the start of `text`, cut with "…".
bool CutStartOf(const QString& text, const QString& shown) {
    return shown.endsWith(Ellipsis) && StartsAs(text, shown.chopped(1));
}

// Whether `shown` is the start and the end of `text` with "…" between.
bool CutMiddleOf(const QString& text, const QString& shown) {
    const qsizetype mark = shown.indexOf(Ellipsis);
    return mark > 0 && StartsAs(text, shown.left(mark)) && text.endsWith(shown.mid(mark + 1));
}

// The tool tip of a mouse resting on `at` of `widget`, within the budget.
QString TipWithin(const char* what, QWidget* widget, QPoint at) {
    const nx::test::ShapingBudget budget(QString::fromLatin1(what), GestureBudget());
    return nx::test::ToolTipOnHover(widget, at);
}

// A tool tip of a long text stays within the screen's lines and shows its start cut with "…".
bool TipOfLongText(const QString& text, const QString& tip) {
    const int lines = QGuiApplication::primaryScreen()->availableSize().height() /
                      QFontMetrics(QToolTip::font()).lineSpacing();
    return tip.size() < text.size() && tip.count(QLatin1Char('\n')) < lines &&
           CutStartOf(text, tip);
}

// The point in the middle of the part of a cell in view.
QPoint CellPoint(nx::ListBox* list, int row, int column) {
    return list->visualRect(list->model().index(row, column))
        .intersected(list->viewport()->rect())
        .center();
}

int RowNamed(nx::ListBox* list, int column, const QString& start) {
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Cell(r, column).startsWith(start))
            return r;
    return -1;
}

// Whether the list, laid out once its rows came, has the row in view.
bool RowInView(nx::ListBox* list, int row) {
    return list->viewport()->rect().contains(CellPoint(list, row, 0));
}

} // namespace

class TestLongTexts : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    QTemporaryDir folder;
    Nutrofex* w = nullptr;

    // The category of long food names, chosen as a user's choice reaches the chooser.
    void chooseLongCategory() {
        w->CategoryPopUp->setCurrentIndex(w->CategoryPopUp->ListCount() - 3);
        emit w->CategoryPopUp->activated(w->CategoryPopUp->currentIndex());
        QCOMPARE(w->FoodList->ListCount(), 33);
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid() && folder.isValid());
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + LongTextsSql()));
        const nx::test::ShapingBudget budget(QStringLiteral("the start"), GestureBudget());
        QVERIFY((w = nx::test::ActiveMainWindow()));
        w->repaint();
        // The count must see the window's own texts, or every budget below would hold by itself.
        QVERIFY2(budget.used() > 0, "no text reached the counted font engine call");
    }

    void cleanup() {
        w->CategoryPopUp->hidePopup();
        w->TabPanel1->setCurrentIndex(0);
        // A tool tip shows over the active window only.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    // The chooser's pop-up shows each long category cut in its middle, as Qt's pop-up cuts an
    // entry; the one chosen lists its foods, since its whole text is kept; the chooser shows it
    // cut with "…", never through a letter.
    void aLongCategoryIsChosenFromThePopup() {
        nx::PopupMenu* chooser = w->CategoryPopUp;
        const int entry = chooser->ListCount() - 3;
        const QString whole = chooser->List(entry);
        QCOMPARE(whole, "LA " + Text(CategoryA, LongText));

        QAbstractItemView* popup = chooser->view();
        Within("opening the chooser", w, [&] {
            QTest::mouseClick(chooser, Qt::LeftButton);
            popup->window()->repaint();
        });
        QVERIFY(QTest::qWaitForWindowExposed(popup->window()));
        QStringList drawn;
        for (const nx::test::DrawnText& d : nx::test::DrawnTexts(*popup->viewport()))
            if (d.text.startsWith(QLatin1String("LA ")))
                drawn << d.text;
        QCOMPARE(drawn.size(), 1);
        QVERIFY2(CutMiddleOf(whole, drawn[0]), qPrintable(drawn[0]));

        Within("choosing a long category", w, [&] {
            for (int i = chooser->ListIndex(); i < entry; ++i)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
        });
        QCOMPARE(chooser->ListIndex(), entry);
        QCOMPARE(chooser->Text(), whole);
        QCOMPARE(w->FoodList->ListCount(), 33);
        const QList<nx::test::DrawnText> label = nx::test::DrawnTexts(*chooser);
        QCOMPARE(label.size(), 1);
        QVERIFY2(CutStartOf(whole, label[0].text), qPrintable(label[0].text));
        QVERIFY(QRectF(chooser->rect()).contains(label[0].box));
    }

    // Scrolled by the wheel to the long names, the list shows each cut, with its start as the tip.
    void longFoodNamesScrollIntoViewCut() {
        chooseLongCategory();
        nx::ListBox* list = w->FoodList;
        QScrollBar* bar = list->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        while (bar->value() < bar->maximum()) {
            const int before = bar->value();
            Within("scrolling", w, [&] {
                const QPoint at = list->viewport()->rect().center();
                QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, {0, -120},
                                  Qt::NoButton, {}, Qt::NoScrollPhase, false);
                QApplication::sendEvent(list->viewport(), &wheel);
            });
            QVERIFY(bar->value() > before);
        }
        for (const QString& start : {ZucchiniA, ZucchiniB, Yam}) {
            const int row = RowNamed(list, 2, start);
            const QString shown = nx::test::DrawnCell(*list, row, 2).text;
            QVERIFY2(CutStartOf(list->Cell(row, 2), shown), qPrintable(shown));
        }
        const int row = RowNamed(list, 2, ZucchiniB);
        const QString tip =
            TipWithin("a long name's tip", list->viewport(), CellPoint(list, row, 2));
        QVERIFY2(TipOfLongText(list->Cell(row, 2), tip), qPrintable(tip.left(200)));
    }

    // A food of long texts selected: its name and portions cut on their last line, its density
    // of digits as "#", the long nutrient's name cut in the details list.
    void aFoodOfLongTextsShowsItsDetailsCut() {
        chooseLongCategory();
        nx::ListBox* list = w->FoodList;
        const int row = RowNamed(list, 2, ZucchiniA);
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        list->scrollTo(list->model().index(row, 0));
        QTRY_VERIFY(RowInView(list, row));
        Within("selecting a food of long texts", w, [&] {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, row, 0));
        });
        QCOMPARE(w->FoodNameDisplay->Caption(), Text(ZucchiniA, LongText));

        for (nx::Label* label : {w->FoodNameDisplay, w->CSMDisplay}) {
            QStringList lines;
            for (const nx::test::DrawnText& d : nx::test::DrawnLines(*label))
                lines << d.text;
            QVERIFY2(lines.size() >= 2 && CutStartOf(label->Caption(), lines.join(' ')),
                     qPrintable(lines.join('|')));
        }
        const QString density = nx::test::DrawnTexts(*w->DensityDisplay).value(0).text;
        QVERIFY2(!density.isEmpty() && density == QString(density.size(), '#'),
                 qPrintable(density));
        const int nutrient = RowNamed(w->DetailsList, 0, Nutrient);
        QVERIFY(nutrient > 0);
        const QString name = nx::test::DrawnCell(*w->DetailsList, nutrient, 0).text;
        QVERIFY2(CutStartOf(w->DetailsList->Cell(nutrient, 0), name), qPrintable(name));

        const QString tip = TipWithin("a long label's tip", w->FoodNameDisplay,
                                      w->FoodNameDisplay->rect().center());
        QVERIFY2(TipOfLongText(w->FoodNameDisplay->Caption(), tip), qPrintable(tip.left(200)));
    }

    // A diet row of 4 MB: the diet list, the row's details, Nutrient Data with the long nutrient's
    // heading, a column sized to its contents and the food groups' headings of long categories.
    void aDietRowOfFourMegabytesShowsCut() {
        const QString name = Text(QStringLiteral("Apple, "), DietText);
        const QString path = folder.filePath(QStringLiteral("long.nx2"));
        QVERIFY(nx::test::WriteBytes(path, "Kestrelbay\r\nNutrofex 2\r\nA\t7\t150\tgm\t" +
                                               name.toLatin1() + "\r\n"));
        Within("opening a diet of a long row", w, [&] {
            modals.answerFile(path);
            w->OpenDiet();
        });
        modals.takeDialogs();
        QCOMPARE(w->DietList->Cell(0, 4), name);
        QString shown = nx::test::DrawnCell(*w->DietList, 0, 4).text;
        QVERIFY2(CutStartOf(name, shown), qPrintable(shown));
        Within("selecting the long row", w, [&] {
            QTest::mouseClick(w->DietList->viewport(), Qt::LeftButton, {},
                              CellPoint(w->DietList, 0, 0));
        });
        QCOMPARE(w->DietList->ListIndex(), 0);

        QTabBar* tabs = w->TabPanel1->tabBar();
        Within("showing Nutrient Data", w,
               [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center()); });
        nx::ListBox* analysis = w->Analysis;
        const int food = 4;
        QCOMPARE(analysis->Cell(0, food), name);
        shown = nx::test::DrawnCell(*analysis, 0, food).text;
        QVERIFY2(CutStartOf(name, shown), qPrintable(shown));
        int column = 0;
        while (column < analysis->ColumnCount() && !analysis->Heading(column).startsWith(Nutrient))
            ++column;
        QVERIFY(column < analysis->ColumnCount());
        analysis->scrollTo(analysis->model().index(0, column));
        QHeaderView* header = analysis->horizontalHeader();
        const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                            header->height());
        const QString tip = TipWithin("a long heading's tip", header->viewport(),
                                      section.intersected(header->viewport()->rect()).center());
        QVERIFY2(TipOfLongText(analysis->Heading(column), tip), qPrintable(tip.left(200)));

        // A double click on the edge of the food names' heading sizes the column to its contents.
        analysis->scrollTo(analysis->model().index(0, 0));
        const int edge = header->sectionViewportPosition(food) + header->sectionSize(food) - 1;
        Within("sizing a column to a long name", w, [&] {
            QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                               {edge, header->height() / 2});
        });
        QVERIFY(header->sectionSize(food) > header->sectionSize(food - 1));

        Within("showing the food groups", w,
               [&] { QTest::mouseClick(w->AnalyseFoodGroupsAsAmounts, Qt::LeftButton); });
        nx::ListBox* summary = w->Summary;
        column = 0;
        while (column < summary->ColumnCount() && !summary->Heading(column).startsWith(CategoryA))
            ++column;
        QVERIFY(column < summary->ColumnCount());
        QStringList headings;
        for (const nx::test::DrawnText& d :
             nx::test::DrawnTexts(*summary->horizontalHeader()->viewport()))
            if (d.text.startsWith(QStringLiteral("Long category")))
                headings << d.text;
        QVERIFY(!headings.isEmpty());
        for (const QString& heading : headings)
            QVERIFY2(CutStartOf(summary->Heading(column), heading.left(14) + Ellipsis) &&
                         heading.endsWith(Ellipsis),
                     qPrintable(heading));
    }
};

QTEST_MAIN(TestLongTexts)
#include "tst_longtexts.moc"
