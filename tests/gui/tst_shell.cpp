// Start-up, the splash, the shared File menu and the main window's frame.
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "app/NXMenuBar.h"
#include "app/Nutrofex2.h"
#include "app/Splash.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QGroupBox>
#include <QMenuBar>
#include <QRadioButton>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>

using nx::test::ScriptedModals;

// Qt Test runs the private slots in the order they are declared, so these tests share state:
// escapeDoesNothingAndReturnContinues creates the main window that the later window tests fetch
// through Nutrofex::Instance.
class TestShell : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    // Holds the scripted answers for modal calls. cleanup fails any test that leaves something
    // behind in it.
    ScriptedModals modals;

    // The splash as at start-up: open, and no main window yet.
    static Splash* SplashAlone() {
        // Deleting any main window first returns the app to its start-up state, so each splash
        // test begins the same way no matter which test ran before it.
        if (Nutrofex::Exists())
            delete Nutrofex::Instance();
        return Splash::Instance();
    }

  private slots:
    void initTestCase() { QVERIFY(home.isValid()); }
    // Runs after every test function. It passes the leftover report as the failure message, so an
    // unexpected or unused modal call names itself.
    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void offscreenScreenIsLargeEnough() {
        // The geometry test below resizes the window to 1000 and then 1200 pixels wide, and the
        // screen must hold those widths.
        QVERIFY(QGuiApplication::primaryScreen()->geometry().width() >= 1280);
    }

    void splashShowsVersionAndWaits() {
        Splash* splash = SplashAlone();
        QVERIFY(splash->isVisible());
        QCOMPARE(splash->VersionDisplay->text(), QStringLiteral("Version 2.0"));
        QCOMPARE(splash->BevelButton1->text(), QStringLiteral("Continue"));
        QVERIFY(splash->StaticText2->text().startsWith(
            QStringLiteral("Developed by\nKestrelbay Software\n\n")));
        // The splash only waits here, so no main window exists until Continue is chosen.
        QVERIFY(!Nutrofex::Exists());
        // The logo is our own picture from the resources.
        QVERIFY(!Splash::kbsw_small2().isNull());
    }

    void visitWebsiteKeepsTheSplash() {
        Splash* splash = SplashAlone();
        splash->BevelButton2->click();
        // Clicking twice and counting two recorded URLs shows the button can be used again while
        // the splash stays open.
        splash->BevelButton2->click();
        const QStringList urls = modals.takeUrls();
        QCOMPARE(urls.size(), 2);
        // section with start index 3 returns the text from the fourth line onward. For "Developed
        // by\nX\n\nrest" the fields are "Developed by", "X", "" and "rest", so the URL must end
        // with "rest".
        QVERIFY(urls[0].endsWith(splash->StaticText2->text().section(QLatin1Char('\n'), 3)));
        QVERIFY(Splash::IsOpen());
        // The caption is drawn whole in the room the style gives it, and the button stands in
        // the middle of the splash.
        QPushButton* button = splash->BevelButton2;
        // Filling the option from the button itself lets subElementRect report the same contents
        // area the style uses when it paints this button.
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) <= room.width());
        // A tolerance of one pixel allows for integer halving when the widths are odd.
        QVERIFY(qAbs(button->geometry().center().x() - splash->width() / 2) <= 1);
    }

    void menuIsBuiltAsSpecified() {
        const QList<QAction*> items = NXMenuBar::Instance().FileMenu()->actions();
        QCOMPARE(NXMenuBar::Instance().FileMenu()->title(), QStringLiteral("&File"));
        QStringList texts, keys;
        for (QAction* a : items) {
            // Writing separators as "-" lets one list comparison check both the item order and
            // where the separators sit.
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // PortableText spells modifiers as "Ctrl" and "Shift" whatever the platform, so the
            // expected strings stay fixed.
            keys << a->shortcut().toString(QKeySequence::PortableText);
        }
        QCOMPARE(texts, (QStringList{"&New Diet", "&Open Diet", "-", "&Save Diet", "Save Diet &As",
                                     "-", "E&xit"}));
        QCOMPARE(keys,
                 (QStringList{"Ctrl+N", "Ctrl+O", "", "Ctrl+S", "Ctrl+Shift+S", "", "Ctrl+Q"}));
        QVERIFY(!NXMenuBar::Instance().FileSaveDiet()->isEnabled());
    }

    void escapeDoesNothingAndReturnContinues() {
        Splash* splash = SplashAlone();
        // Escape must be ignored. QTRY_VERIFY below polls until its timeout, because the splash
        // may close only after pending events run.
        QTest::keyClick(splash, Qt::Key_Escape);
        QVERIFY(Splash::IsOpen());
        QVERIFY(!Nutrofex::Exists());
        QTest::keyClick(splash, Qt::Key_Return);
        QTRY_VERIFY(!Splash::IsOpen());
        QVERIFY(Nutrofex::Exists());
        Nutrofex* w = Nutrofex::Instance();
        QVERIFY(w->isVisible());
        QVERIFY(w->isMaximized());
        // Repeated calls to Instance return the same object while the window exists.
        QCOMPARE(w, Nutrofex::Instance());
        QCOMPARE(w->windowTitle(), QStringLiteral("Nutrofex 2"));
        QVERIFY(w->minimumWidth() >= 1000);
        // The main window shows the one shared File menu.
        QVERIFY(w->menuBar()->actions().contains(NXMenuBar::Instance().FileMenu()->menuAction()));
    }

    void controlsAreInPlaceAndNamed() {
        Nutrofex* w = Nutrofex::Instance();
        const char* names[] = {"TabPanel1",
                               "FoodList",
                               "DietList",
                               "DetailsList",
                               "Amount",
                               "CategoryPopUp",
                               "gm",
                               "ml",
                               "GroupBox1",
                               "FoodNameDisplay",
                               "CSMDisplay",
                               "CodeLetterDisplay",
                               "CodeNumberDisplay",
                               "DensityDisplay",
                               "DensityLabel",
                               "StaticText1",
                               "Add",
                               "Summary",
                               "SearchBox",
                               "Search",
                               "AnalyseMealSummary",
                               "AnalyseMealAverages",
                               "AnalyseDaySummary",
                               "AnalyseDailyAverage",
                               "AnalyseFoodGroupsAsAmounts",
                               "AnalyseFoodGroupsAsPercentages",
                               "ExportData",
                               "Duplicate",
                               "DietPath",
                               "BreakPopUp",
                               "CategoryLabel",
                               "MarkerLabel",
                               "Update",
                               "Delete",
                               "Analysis",
                               "AnalyseDiet",
                               "ExportTable",
                               "SearchLabel"};
        for (const char* name : names)
            QVERIFY2(w->findChild<QWidget*>(QString::fromLatin1(name)), name);
        QVERIFY(w->gm->isChecked());
        QVERIFY(w->AnalyseDiet->isChecked());
        for (QPushButton* b : {w->Add, w->Update, w->Duplicate, w->Delete})
            QVERIFY(!b->isEnabled());
        QCOMPARE(w->Analysis->ColumnCount(), 200);
        QCOMPARE(w->FoodList->ColumnCount(), 3);
        QCOMPARE(w->DietList->ColumnCount(), 5);
        QVERIFY(w->DietList->DragReorder());
        QVERIFY(!w->FoodList->DragReorder());
    }

    void anchorsFollowTheWindow() {
        Nutrofex* w = Nutrofex::Instance();
        // The window is restored to normal before the explicit resizes below, and showMaximized at
        // the end puts it back for the tests that follow.
        w->showNormal();
        // Adding the menu bar height makes the area below the menu bar 600 pixels tall.
        w->resize(1000, 600 + w->menuBar()->height());
        // processEvents delivers the resize so the children are repositioned before their geometry
        // is read.
        QApplication::processEvents();
        const QRect food = w->FoodList->geometry();
        const QRect diet = w->DietList->geometry();
        const QRect box = w->GroupBox1->geometry();
        const QRect add = w->Add->geometry();
        const QRect search = w->SearchBox->geometry();
        w->resize(w->width() + 200, w->height() + 100);
        QApplication::processEvents();
        // Growing the window by 200 by 100 moves each edge according to its anchors. FoodList
        // grows by 200 by 100. DietList moves down 100 and widens 200. GroupBox1 shifts right 200.
        // Add shifts down 100. SearchBox stays put.
        QCOMPARE(w->FoodList->geometry(), food.adjusted(0, 0, 200, 100));
        QCOMPARE(w->DietList->geometry(), diet.adjusted(0, 100, 200, 100));
        QCOMPARE(w->GroupBox1->geometry(), box.translated(200, 0));
        QCOMPARE(w->Add->geometry(), add.translated(0, 100));
        QCOMPARE(w->SearchBox->geometry(), search);
        w->showMaximized();
    }

    void saveDietFollowsDirtyLaundryAtOnce() {
        Nutrofex* w = Nutrofex::Instance();
        QAction* save = NXMenuBar::Instance().FileSaveDiet();
        QVERIFY(!save->isEnabled());
        w->SetDirtyLaundry(true);
        // The check comes straight after the call with no event processing, so the action must
        // update synchronously.
        QVERIFY(save->isEnabled());
        QVERIFY(NXMenuBar::Instance().FileSaveDietAs()->isEnabled());
        w->SetDirtyLaundry(false);
        QVERIFY(!save->isEnabled());
    }

    void unexpectedModalCallIsReported() {
        ScriptedModals local;
        // With nothing scripted, MsgBox is expected to answer Cancel and the open dialog to return
        // an empty path. Each call is expected to be reported in this local object's leftovers.
        QCOMPARE(nx::MsgBox(QStringLiteral("Sure?"), nx::MsgYesNoCancel), int(nx::AnswerCancel));
        QVERIFY(local.leftovers().contains(QStringLiteral("unexpected question")));
        QVERIFY(nx::GetOpenFolderItem(QStringLiteral("Diet (*.nx2)")).isEmpty());
        QVERIFY(local.leftovers().contains(QStringLiteral("unexpected open dialog")));
        local.reset();
    }
};

// The .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
