// Quitting before "Continue": the main window is never created and no database is touched.
#include "ScriptedModals.h"
#include "app/Nutrofex2.h"
#include "app/Splash.h"
#include "mainwindow/Nutrofex.h"

#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT
    QTemporaryDir emptyHome; // no food database anywhere
    nx::test::ScriptedModals modals;

  private slots:
    void initTestCase() { qputenv("XDG_DATA_HOME", emptyHome.path().toLocal8Bit()); }

    void closingTheSplashQuitsWithoutTheMainWindow() {
        Splash* splash = Splash::Instance();
        QVERIFY(splash->isVisible());
        // A window manager's close (not "Continue") quits rather than leaving no window.
        splash->close();
        QVERIFY(Nutrofex2::Instance().Quitting());
        QVERIFY(!Nutrofex::Exists());
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
        QCOMPARE(modals.takeBeeps(), 0);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
