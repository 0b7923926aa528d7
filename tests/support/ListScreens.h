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
#include "ListRows.h"
#include "OrdinaryDiet.h"
#include "ScreenConfig.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/window/PopupMenu.h"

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

// Whether a pixel of a list's viewport lies on its grid: Qt draws a dotted grid line from the top
// of the area it paints, so a line painted in two parts may have its dots elsewhere.
inline bool OnGrid(const nx::ListBox* list, QPoint at) {
    const int column = list->columnAt(at.x());
    const int row = list->rowAt(at.y());
    return (column >= 0 &&
            at.x() == list->columnViewportPosition(column) + list->columnWidth(column) - 1) ||
           (row >= 0 && at.y() == list->rowViewportPosition(row) + list->rowHeight(row) - 1);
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
        QRect stale;
        int pixels = 0;
        for (const QPoint& at : part->isVisible() ? StalePixels(part) : QList<QPoint>())
            if (part != list->viewport() || !OnGrid(list, at)) {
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

// The main window on the ordinary food database, its lists filled, on the screen of a data row.
class ListsOnScreen : public QObject {
  protected:
    bool setUp() {
        return home.isValid() && configs.isValid() &&
               home.buildDatabase(QString::fromLatin1(OrdinarySql)) &&
               (w = ActiveMainWindow()) != nullptr;
    }

    FixtureHome home{false};
    ScriptedModals modals;
    QTemporaryDir configs;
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

    // Runs `function` of this test in a child on the screen of the data row.
    void runOnTheScreen(const char* function) {
        QFETCH(QSize, screen);
        QFETCH(int, dpi);
        const QString config = configs.filePath(QStringLiteral("screen.json"));
        QVERIFY(WriteScreenConfig(config, screen));
        const ChildRun run = RunOnScreen(QString::fromLatin1(function), config, dpi);
        QVERIFY2(Passed(run), qPrintable(run.Report()));
    }

    // The screens the tests run on, as data rows.
    static void screens() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("dpi");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 0;
        QTest::newRow("1024x768") << QSize(1024, 768) << 0;
        QTest::newRow("1366x768, 144 dpi") << QSize(1366, 768) << 144;
    }
};

} // namespace nx::test
