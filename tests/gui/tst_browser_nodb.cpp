// The food browser started without a food database, which then appears, whole or damaged.
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "ProgramConnections.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <utility>

using nx::ColumnAlign;
using nx::test::FixtureHome;
using nx::test::ScriptedModals;

namespace {

const QString notOpened = QStringLiteral("The database couldn't be opened.");
const QString notRead = QStringLiteral("The database couldn't be read.\n\n");

void choose(nx::PopupMenu* popup, int index) {
    popup->setCurrentIndex(index);
    emit popup->activated(index);
}

// Categories as a view that gives no row and never ends.
const char NeverEndingCategories[] =
    "DROP TABLE Categories; CREATE VIEW Categories AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
    "SELECT n + 1 FROM r) SELECT 'X' AS Category, 'Never' AS CategoryName, '1' AS CatColumn "
    "FROM r WHERE n < 0;";

// Categories as a view that sorts more rows than SQLite's memory limit in a test holds.
const char HugeSortedCategories[] =
    "DROP TABLE Categories; CREATE VIEW Categories AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
    "SELECT n + 1 FROM r WHERE n < 300000) SELECT 'C' || n AS Category, 'c' AS CategoryName, n "
    "AS CatColumn FROM r ORDER BY hex(randomblob(40));";

// The database limits as they were, back when the test ends.
class SavedLimits {
  public:
    SavedLimits() : saved_(nx::SqliteDatabase::Limits()) {}
    ~SavedLimits() { nx::SqliteDatabase::Limits() = saved_; }
    SavedLimits(const SavedLimits&) = delete;
    SavedLimits& operator=(const SavedLimits&) = delete;

  private:
    nx::SqliteLimits saved_;
};

int rowNamed(const nx::ListBox* list, const QString& name) {
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Cell(r, 2) == name)
            return r;
    return -1;
}

} // namespace

class TestBrowserNoDatabase : public QObject {
    Q_OBJECT
    FixtureHome home{false};
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    void search(const QString& text) { nx::test::SearchFoods(w, text); }
    // A window started on the database as it is now, in place of any earlier one.
    void startWindow() {
        delete w;
        w = Nutrofex::Instance();
    }
    // A window started without a database: two messages laying out the lists, without a beep,
    // and one filling the category chooser.
    void startWithoutDatabase() {
        QVERIFY(home.removeDatabase());
        startWindow();
        QCOMPARE(modals.takePrompts(), (QStringList{notOpened, notOpened, notOpened}));
        QCOMPARE(modals.takeBeeps(), 1);
    }
    // A window started on the fixture database, its food list holding every food.
    void startWithFixture() {
        QVERIFY(home.buildFixtureDatabase());
        startWindow();
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
        search(QString());
        QCOMPARE(w->FoodList->ListCount(), 9);
    }
    void expectFailureWithBeep(const QString& prompt = notOpened) {
        QCOMPARE(modals.takePrompts(), QStringList{prompt});
        QCOMPARE(modals.takeBeeps(), 1);
    }
    // Sets the panel to known texts, the buttons to the editing state and the focus away.
    void markPanel() {
        for (nx::Label* l : {w->CodeLetterDisplay, w->CodeNumberDisplay, w->FoodNameDisplay,
                             w->DensityDisplay, w->CSMDisplay})
            l->SetCaption(QStringLiteral("kept"));
        w->EditMode();
        w->SearchBox->setFocus();
    }
    void expectPanelUnchanged() {
        for (nx::Label* l : {w->CodeLetterDisplay, w->CodeNumberDisplay, w->FoodNameDisplay,
                             w->DensityDisplay, w->CSMDisplay})
            QCOMPARE(l->Caption(), QStringLiteral("kept"));
        QVERIFY(!w->Add->isEnabled());
        QVERIFY(w->Update->isEnabled());
        QCOMPARE(w->focusWidget(), w->SearchBox);
    }

  private slots:
    void initTestCase() { QVERIFY(home.isValid()); }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void windowOpensWithoutDatabase() {
        QVERIFY(QDir(home.dataHome()).removeRecursively() && QDir().mkpath(home.dataHome()));
        startWithoutDatabase();
        QVERIFY(!QFileInfo::exists(home.databasePath()));
        QVERIFY(!QFileInfo::exists(QFileInfo(home.databasePath()).absolutePath()));

        QCOMPARE(w->Analysis->Heading(5), QStringLiteral("Weight [g]"));
        QCOMPARE(w->Analysis->Heading(6), QString());
        QCOMPARE(w->Analysis->ColumnAlignment(199), ColumnAlign::Right);
        QCOMPARE(w->Analysis->ColumnAlignment(2), ColumnAlign::Left);
        QCOMPARE(w->DetailsList->ListCount(), 0);
        QCOMPARE(w->DetailsList->ColumnAlignment(1), ColumnAlign::Decimal);
        QCOMPARE(w->DietList->ColumnAlignment(0), ColumnAlign::Right);
        QVERIFY(!w->Summary->isVisibleTo(w));

        QCOMPARE(w->CategoryPopUp->ListCount(), 0);
        QCOMPARE(w->BreakPopUp->ListIndex(), 0);
        QVERIFY(!w->SwapPopUp);
    }

    void searchAndSelectionReportTheMissingDatabase() {
        QVERIFY(QDir(home.dataHome()).removeRecursively() && QDir().mkpath(home.dataHome()));
        startWithoutDatabase();
        choose(w->BreakPopUp, 2); // markers need no database
        QCOMPARE(w->FoodList->ListCount(), 50);
        QVERIFY(!w->SwapPopUp);

        search(QStringLiteral("apple"));
        expectFailureWithBeep();
        QCOMPARE(w->FoodList->ListCount(), 50);

        markPanel();
        w->FoodList->selectRow(0);
        expectFailureWithBeep();
        expectPanelUnchanged();
        QVERIFY(!QFileInfo::exists(QFileInfo(home.databasePath()).absolutePath()));
    }

    // An empty file, as a database being written from a dump starts, opens without tables: a
    // search tells the categories it can't read, once, and the chooser stays empty until an
    // action can read them.
    void chooserIsFilledOnceItsCategoriesCanBeRead() {
        startWithoutDatabase();
        choose(w->BreakPopUp, 2);
        QVERIFY(QDir().mkpath(QFileInfo(home.databasePath()).path()));
        QFile file(home.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        search(QStringLiteral("apple"));
        expectFailureWithBeep(notRead + "no such table: Categories");
        QCOMPARE(w->CategoryPopUp->ListCount(), 0);
        QCOMPARE(w->FoodList->ListCount(), 50);

        QVERIFY(home.buildFixtureDatabase());
        search(QStringLiteral("apple"));
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
        QCOMPARE(w->CategoryPopUp->List(4), QStringLiteral("SU Sugars"));
        QCOMPARE(w->FoodList->ListCount(), 1);
        QVERIFY(home.removeDatabase());
    }

    void databaseAppearingLaterLaysOutTheDetails() {
        startWithoutDatabase();
        QVERIFY(home.buildFixtureDatabase());
        search(QString());
        QCOMPARE(w->FoodList->ListCount(), 9);
        w->FoodList->selectRow(rowNamed(w->FoodList, QStringLiteral("Honey")));
        QCOMPARE(w->FoodNameDisplay->Caption(), QStringLiteral("Honey"));
        QCOMPARE(w->CodeNumberDisplay->Caption(), QStringLiteral("1234"));
        QCOMPARE(w->DensityDisplay->Caption(), QStringLiteral("1.5"));
        // The list, laid out without the database, gets the rows of its nutrients.
        QCOMPARE(w->DetailsList->ListCount(), 7);
        QCOMPARE(w->DetailsList->Cell(0, 0), QStringLiteral("Weight"));
        QVERIFY(w->Add->isEnabled());
        QCOMPARE(w->focusWidget(), w->Amount);
    }

    void failedStatementLeavesTheViews() {
        startWithFixture();
        const QString sql = nx::test::FixtureSql();
        const qsizetype nutrients = sql.indexOf(QStringLiteral("CREATE TABLE Nutrients"));
        QVERIFY(nutrients > 0);
        QVERIFY(home.buildDatabase(sql.left(nutrients)));

        markPanel();
        w->FoodList->selectRow(rowNamed(w->FoodList, QStringLiteral("Milk, whole")));
        // The nutrient list read after the failure does not hide its reason.
        expectFailureWithBeep(notRead + "no such table: Nutrients");
        expectPanelUnchanged();

        // Without FoodNames a search keeps the list it had; the chooser follows the categories,
        // none now.
        QVERIFY(home.buildDatabase(
            QStringLiteral("CREATE TABLE Categories (Category, CategoryName, CatColumn);")));
        search(QStringLiteral("honey"));
        expectFailureWithBeep(notRead + "no such table: FoodNames");
        QCOMPARE(w->FoodList->ListCount(), 9);
        QCOMPARE(w->CategoryPopUp->ListCount(), 1);
    }

    void damagedFileIsReported() {
        startWithFixture();
        QFile file(home.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        search(QString());
        expectFailureWithBeep();
        QCOMPARE(w->FoodList->ListCount(), 9);
    }

    // A chooser with entries keeps them while the categories can't be read, without a word:
    // the action that tried them did what it was asked.
    void categoryChooserWithoutCategoriesTable() {
        startWithFixture();
        QVERIFY(home.buildDatabase(nx::test::FixtureSql() + "DROP TABLE Categories;"));
        search(QStringLiteral("apple"));
        QCOMPARE(w->FoodList->ListCount(), 1);
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
    }

    // The chooser's look at categories that never come takes neither the action's time nor its
    // statements: after the look that failed at start-up, a search lists its foods without
    // looking again; once the file has changed, the look stops after its own short time and
    // the search still lists its foods.
    void categoriesThatNeverComeCostNoSearchItsFoods() {
        const SavedLimits saved;
        nx::SqliteDatabase::Limits().statementTime = std::chrono::milliseconds(500);
        const QString sql = nx::test::FixtureSql() + NeverEndingCategories;
        QVERIFY(home.buildDatabase(sql));
        startWindow();
        expectFailureWithBeep(notRead +
                              "the statement ran longer than 0.5 seconds and was stopped");
        QCOMPARE(w->CategoryPopUp->ListCount(), 0);

        const nx::test::ProgramConnections connections;
        search(QStringLiteral("apple"));
        QCOMPARE(w->FoodList->ListCount(), 1);
        QCOMPARE(connections.started("FROM Categories"), 0);

        QVERIFY(home.buildDatabase(sql));
        search(QString());
        expectFailureWithBeep(notRead +
                              "the statement ran longer than 0.05 seconds and was stopped");
        QCOMPARE(w->FoodList->ListCount(), 9);
        QCOMPARE(connections.started("FROM Categories"), 1);

        search(QStringLiteral("honey"));
        QCOMPARE(w->FoodList->ListCount(), 1);
        QCOMPARE(connections.started("FROM Categories"), 1);
    }

    // A look at categories that take more of SQLite's memory than it may have fails alone. Its
    // sort takes real work before it runs out: the time it may take is made far longer than a
    // busy machine needs, so the memory is what stops it.
    void categoriesTakingTooMuchMemoryCostNoSearchItsFoods() {
        const SavedLimits saved;
        nx::SqliteDatabase::Limits().heapBytes = 8 << 20;
        nx::SqliteDatabase::Limits().statementTime = std::chrono::minutes(10);
        const QString sql = nx::test::FixtureSql() + HugeSortedCategories;
        const QString tooMuch =
            notRead + "reading it takes more memory than a food database needs (over 8 MB)";
        QVERIFY(home.buildDatabase(sql));
        startWindow();
        expectFailureWithBeep(tooMuch);
        // The database changed: the chooser looks again, first.
        QVERIFY(home.buildDatabase(sql));
        search(QStringLiteral("apple"));
        expectFailureWithBeep(tooMuch);
        QCOMPARE(w->FoodList->ListCount(), 1);
        QCOMPARE(w->CategoryPopUp->ListCount(), 0);
    }

    // A database installed by a script that commits statement by statement: the chooser takes
    // the categories there are at each action, keeping the chosen entry.
    void chooserFollowsTheCategoriesOfADatabaseBeingInstalled() {
        startWithoutDatabase();
        const QString sql = nx::test::FixtureSql();
        const qsizetype second = sql.indexOf(QStringLiteral("INSERT INTO Categories VALUES ('DA'"));
        QVERIFY(second > 0);
        QVERIFY(home.buildDatabase(sql.left(second)));
        search(QStringLiteral("apple"));
        expectFailureWithBeep(notRead + "no such table: FoodNames");
        QCOMPARE(w->CategoryPopUp->ListCount(), 2);
        QCOMPARE(w->CategoryPopUp->List(1), QStringLiteral("FR Fruit"));

        QVERIFY(home.buildFixtureDatabase());
        search(QStringLiteral("apple"));
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
        QCOMPARE(w->CategoryPopUp->List(4), QStringLiteral("SU Sugars"));
        QCOMPARE(w->CategoryPopUp->ListIndex(), 0);

        choose(w->CategoryPopUp, 2);
        QCOMPARE(w->CategoryPopUp->Text(), QStringLiteral("DA Dairy"));
        QVERIFY(home.buildDatabase(sql + "INSERT INTO Categories VALUES ('AA', 'Added', '5');"));
        search(QStringLiteral("apple"));
        QCOMPARE(w->FoodList->ListCount(), 1);
        QCOMPARE(w->CategoryPopUp->ListCount(), 6);
        QCOMPARE(w->CategoryPopUp->List(5), QStringLiteral("AA Added"));
        QCOMPARE(w->CategoryPopUp->Text(), QStringLiteral("DA Dairy"));
    }
};

QTEST_MAIN(TestBrowserNoDatabase)
#include "tst_browser_nodb.moc"
