// The food browser started without a food database, which then appears, whole or damaged.
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/PopupMenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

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
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QVERIFY(w);
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void windowOpensWithoutDatabase() {
        // Two messages laying out the lists, without a beep; one filling the category chooser.
        QCOMPARE(modals.takePrompts(), (QStringList{notOpened, notOpened, notOpened}));
        QCOMPARE(modals.takeBeeps(), 1);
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
        const QString sql = nx::test::FixtureSql();
        const qsizetype nutrients = sql.indexOf(QStringLiteral("CREATE TABLE Nutrients"));
        QVERIFY(nutrients > 0);
        QVERIFY(home.buildDatabase(sql.left(nutrients)));

        markPanel();
        w->FoodList->selectRow(rowNamed(w->FoodList, QStringLiteral("Milk, whole")));
        // The nutrient list read after the failure does not hide its reason.
        expectFailureWithBeep(notRead + "no such table: Nutrients");
        expectPanelUnchanged();

        // Without FoodNames a search keeps the list it had.
        QVERIFY(home.buildDatabase(
            QStringLiteral("CREATE TABLE Categories (Category, CategoryName, CatColumn);")));
        search(QStringLiteral("honey"));
        expectFailureWithBeep(notRead + "no such table: FoodNames");
        QCOMPARE(w->FoodList->ListCount(), 9);
    }

    void damagedFileIsReported() {
        QVERIFY(home.removeDatabase());
        QFile file(home.databasePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
        file.close();
        search(QString());
        expectFailureWithBeep();
        QCOMPARE(w->FoodList->ListCount(), 9);
    }

    void categoryChooserWithoutCategoriesTable() {
        QVERIFY(home.buildDatabase(QStringLiteral("CREATE TABLE FoodNames (FoodCode);")));
        w->CategoryPopUp_Open();
        expectFailureWithBeep(notRead + "no such table: Categories");
        // It keeps the entries filled when the database first opened.
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
        QCOMPARE(w->FoodList->ListCount(), 9);
    }
};

QTEST_MAIN(TestBrowserNoDatabase)
#include "tst_browser_nodb.moc"
