#pragma once

// What the screen shows wrong of a list: pixels that a fresh paint in place draws otherwise, and
// numbers or headings cut by the edge of the part of the list on screen; and the main window
// with the ordinary foods and a diet of large amounts on the screens these are tested on.
#include "EdgeFaults.h"
#include "ScreenPixels.h"
#include "platform/lists/ListBox.h"

#include "ActiveWindow.h"
#include "ChildRun.h"
#include "FixtureDatabase.h"
#include "FontFamily.h"
#include "ListRows.h"
#include "OrdinaryDiet.h"
#include "ScreenConfig.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/window/PopupMenu.h"

#include <QApplication>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace nx::test {

inline QString Text(const QRect& r) {
    return QStringLiteral("x %1 to %2, y %3 to %4")
        .arg(r.left())
        .arg(r.right())
        .arg(r.top())
        .arg(r.bottom());
}

// Whether a pixel where the screen shows the rows otherwise than a fresh paint is a dot of the
// grid drawn elsewhere: Qt draws a dotted grid line from the top of the area it paints, so a line
// painted in two parts may have its dots in other places. Such a pixel shows what the fresh paint
// shows a dot or two along the same line; a frame or a mark left on a grid line shows another
// colour.
inline bool GridDotElsewhere(const nx::ListBox* list, const ShownAndFresh& rows, QPoint at) {
    const int column = list->columnAt(at.x());
    const int row = list->rowAt(at.y());
    QList<QPoint> along;
    if (column >= 0 &&
        at.x() == list->columnViewportPosition(column) + list->columnWidth(column) - 1)
        along << QPoint(0, 1);
    if (row >= 0 && at.y() == list->rowViewportPosition(row) + list->rowHeight(row) - 1)
        along << QPoint(1, 0);
    const QRgb shown = rows.shown.pixel(at);
    // The dots are one pixel long with gaps of two.
    for (const QPoint& step : along)
        for (const int by : {-2, -1, 1, 2})
            if (const QPoint near = at + step * by;
                rows.fresh.valid(near) && rows.fresh.pixel(near) == shown)
                return true;
    return false;
}

// A glyph painted in two parts, on either side of the edge of a strip a scroll brought into view,
// may have a pixel of its edge shaded otherwise; a stale mark, digit or frame differs in more.
constexpr int SeamPixels = 3;

// What is wrong with what the screen shows of the list: pixels a fresh paint draws otherwise
// (its grid's dots and a glyph's seam aside), a number or heading cut by the edge of the part on
// screen.
inline QStringList ScreenFaults(nx::ListBox* list, const QString& when) {
    QStringList faults;
    for (QWidget* part : {list->viewport(), list->horizontalHeader()->viewport()}) {
        if (!part->isVisible())
            continue;
        const ShownAndFresh both = PaintedAgain(part);
        QRect stale;
        int pixels = 0;
        for (const QPoint& at : Differences(both))
            if (part != list->viewport() || !GridDotElsewhere(list, both, at)) {
                stale |= QRect(at, QSize(1, 1));
                ++pixels;
            }
        if (pixels > SeamPixels)
            faults << QStringLiteral("%1 stale pixels in the %2 at %3")
                          .arg(pixels)
                          .arg(part == list->viewport() ? "rows" : "headings", Text(stale));
    }
    faults << NumbersCutByTheEdges(*list) << HeadingsCutByTheEdges(*list);
    for (QString& fault : faults)
        fault = QStringLiteral("%1, %2: %3").arg(list->objectName(), when, fault);
    return faults;
}

// The name of the setting that tells a child the font family it draws with.
constexpr const char* FamilySetting = "NX_TEST_FONT_FAMILY";

// The checks a child runs: the main window on the ordinary food database, its lists filled, on
// the screen of a data row, with the font family of the row as the only font.
class ListsOnScreen : public QObject {
  protected:
    bool setUp() {
        // A child started with one font family draws with it, or fails here.
        const QString family = qEnvironmentVariable(FamilySetting);
        if (!family.isEmpty() && !DrawsWith(family)) {
            qWarning("The window's font is %s, not %s",
                     qPrintable(QFontInfo(QApplication::font()).family()), qPrintable(family));
            return false;
        }
        return home.isValid() && home.buildDatabase(QString::fromLatin1(OrdinarySql)) &&
               (w = ActiveMainWindow()) != nullptr;
    }

    FixtureHome home{false};
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    // The first page with the diet of large amounts, the foods of a category and a diet row's
    // details.
    void fillTheFirstPage() {
        w->TabPanel1->setCurrentIndex(0);
        SetRows(w->DietList, DietOfLargeAmounts());
        w->CategoryPopUp->SetListIndex(1);
        w->DietList->SetListIndex(1);
    }

    // The analysis a radio button chooses, shown.
    nx::ListBox* analysis(const char* button) {
        w->TabPanel1->setCurrentIndex(1);
        auto* choice = w->findChild<QRadioButton*>(QString::fromLatin1(button));
        if (!choice)
            return nullptr;
        choice->click();
        return w->Summary->isHidden() ? w->Analysis : w->Summary;
    }
};

// The test itself: each data row starts a child that runs a check on the row's screen.
class ScreenRows : public QObject {
  protected:
    QTemporaryDir configs;

    // Runs the check `function` in a child on the screen of the data row, with the row's font
    // family as its only font.
    void runOnTheScreen(const char* function) {
        QFETCH(QSize, screen);
        QFETCH(int, dpi);
        QFETCH(QString, family);
        QVERIFY(configs.isValid());
        const QString config = configs.filePath(QStringLiteral("screen.json"));
        QVERIFY(WriteScreenConfig(config, screen));
        const QString fonts = configs.filePath(QStringLiteral("fonts.conf"));
        QVERIFY2(
            WriteFontConfig(fonts, family, configs.filePath(QStringLiteral("cache ") + family)),
            qPrintable(QStringLiteral("No font of the family %1 is installed").arg(family)));
        QProcessEnvironment settings = ScreenSettings(config, dpi);
        settings.insert(QStringLiteral("FONTCONFIG_FILE"), fonts);
        settings.insert(QString::fromLatin1(FamilySetting), family);
        // A busy machine may take long over a screen's check: ctest's time limit stands over it.
        const ChildRun run = RunInChild(QString::fromLatin1(function), settings, -1);
        QVERIFY2(Passed(run), qPrintable(run.Report()));
    }

    // The screens the lists are tested on, as data rows.
    static void screens() {
        columns();
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 0 << DejaVu;
        QTest::newRow("1024x768") << QSize(1024, 768) << 0 << DejaVu;
        QTest::newRow("1366x768, 144 dpi") << QSize(1366, 768) << 144 << DejaVu;
    }

    // Screens on which the window's content scrolls both ways and its edges cut lists at their
    // top and bottom, at growing sizes of the font and with a second family, whose texts have
    // other widths.
    static void screensCuttingListsAtBothEnds() {
        columns();
        QTest::newRow("1366x600, 144 dpi") << QSize(1366, 600) << 144 << DejaVu;
        QTest::newRow("1366x768, 168 dpi") << QSize(1366, 768) << 168 << DejaVu;
        QTest::newRow("1366x768, 192 dpi") << QSize(1366, 768) << 192 << DejaVu;
        QTest::newRow("1366x768, 144 dpi, Nimbus Sans") << QSize(1366, 768) << 144 << Nimbus;
        QTest::newRow("1366x768, 192 dpi, Nimbus Sans") << QSize(1366, 768) << 192 << Nimbus;
    }

    // Screens on which the window's content scrolls both ways: those and one at the default
    // font.
    static void windowScreens() {
        screensCuttingListsAtBothEnds();
        QTest::newRow("1024x600") << QSize(1024, 600) << 0 << DejaVu;
    }

  private:
    static inline const QString DejaVu = QStringLiteral("DejaVu Sans");
    static inline const QString Nimbus = QStringLiteral("Nimbus Sans");

    static void columns() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("family");
    }
};

// The main() of a screen test: a child started for a check of `Checks` runs that check, anything
// else runs the test `Rows`, which starts the children.
template <class Rows, class Checks> int ScreenTestMain(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    if (argc > 1 && Checks::staticMetaObject.indexOfSlot(QByteArray(argv[1]) + "()") >= 0) {
        Checks checks;
        return QTest::qExec(&checks, argc, argv);
    }
    Rows rows;
    return QTest::qExec(&rows, argc, argv);
}

} // namespace nx::test
