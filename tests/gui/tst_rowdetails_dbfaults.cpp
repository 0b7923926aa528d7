// Selecting a diet row when the food database is missing, broken or larger than the panel.
// Its own process: the window is laid out from the fixture, then the database is changed.
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using nx::test::ScriptedModals;

namespace {
const QStringList Apple{"100", "gm", "A", "7", "Apple, raw"};
const QStringList Breakfast{"-", "-", "$", "-20", "End of Breakfast"};
const QString CouldNotOpen = QStringLiteral("The database couldn't be opened.");
const QString CouldNotRead = QStringLiteral("The database couldn't be read.\n\n");
} // namespace

class TestRowDetailsDatabaseFaults : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    QStringList column(int c) const { return nx::test::ColumnOf(w->DetailsList, c); }
    QStringList labels() const { return nx::test::DetailsLabels(w); }
    // The fixture plus some SQL, in one transaction: statement by statement takes seconds.
    bool rebuild(const QString& extraSql = QString()) {
        return home.buildDatabase(QStringLiteral("BEGIN;") + nx::test::FixtureSql() + extraSql +
                                  QStringLiteral("COMMIT;"));
    }
    // A diet of a food, a meal marker and a food, with the milk shown in the panel.
    void showMilkFirst() {
        QVERIFY(rebuild());
        w->DietList->DeleteAllRows();
        w->DietList->AddRow(Apple);
        w->DietList->AddRow(Breakfast);
        w->DietList->AddRow(QStringList{"200", "gm", "AB", "7", "Milk, whole"});
        w->DietList->SetListIndex(2);
        QCOMPARE(w->FoodNameDisplay->Caption(), QStringLiteral("Milk, whole"));
        w->AddMode();
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QCOMPARE(w->DetailsList->ListCount(), 7);
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    void missingDatabaseBeepsAndKeepsThePanel_data() {
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("file missing") << false;
        QTest::newRow("folder missing") << true;
    }
    void missingDatabaseBeepsAndKeepsThePanel() {
        QFETCH(bool, folderToo);
        showMilkFirst();
        const QStringList shown = column(1), shownLabels = labels();
        QVERIFY(home.removeDatabase());
        if (folderToo)
            QVERIFY(QDir(home.dataHome() + QStringLiteral("/Nutrofex2")).removeRecursively());

        // Each selection tries again and fails again.
        for (int row : {1, 0}) {
            w->DietList->SetListIndex(row);
            QCOMPARE(modals.takeBeeps(), 1);
            QCOMPARE(modals.takePrompts(), QStringList{CouldNotOpen});
            // The editor shows the new row all the same.
            QCOMPARE(w->Amount->Text(), row == 0 ? QStringLiteral("100") : QStringLiteral("0"));
            QCOMPARE(w->gm->isChecked(), row == 0);
            QVERIFY(!w->Add->isEnabled());
            QVERIFY(w->Update->isEnabled() && w->Duplicate->isEnabled() && w->Delete->isEnabled());
            QCOMPARE(column(1), shown);
            QCOMPARE(labels(), shownLabels);
        }
        QVERIFY(!QFile::exists(home.databasePath()));
    }

    void failingStatementIsReportedNotShown_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("reported");
        QTest::newRow("total without Nutrients") << "Nutrients" << 1 << true;
        QTest::newRow("total without CSM") << "CSM" << 1 << true;
        QTest::newRow("total without NutrNames") << "NutrNames" << 1 << true;
        QTest::newRow("total does not need FoodNames") << "FoodNames" << 1 << false;
        QTest::newRow("item without Nutrients") << "Nutrients" << 0 << true;
        QTest::newRow("item without CSM") << "CSM" << 0 << true;
        QTest::newRow("item without NutrNames") << "NutrNames" << 0 << true;
        QTest::newRow("item without FoodNames") << "FoodNames" << 0 << true;
    }
    void failingStatementIsReportedNotShown() {
        QFETCH(QString, table);
        QFETCH(int, row);
        QFETCH(bool, reported);
        showMilkFirst();
        const QStringList shown = column(1), shownLabels = labels();
        QVERIFY(rebuild(QStringLiteral("DROP TABLE %1;").arg(table)));

        w->DietList->SetListIndex(row);
        QVERIFY(!w->Add->isEnabled());
        if (reported) {
            QCOMPARE(modals.takeBeeps(), 1);
            // The reason is the first failure's, not that of a statement run after it.
            QCOMPARE(modals.takePrompts(), QStringList{CouldNotRead + "no such table: " + table});
            QCOMPARE(column(1), shown);
            QCOMPARE(labels(), shownLabels);
        } else {
            QCOMPARE(modals.takeBeeps(), 0);
            QCOMPARE(column(1).mid(0, 3), (QStringList{" ", "218", "0.3"}));
        }
    }

    void nutrientAddedLaterGetsItsRow() {
        // The database gained a nutrient after the window was laid out.
        QVERIFY(rebuild(QStringLiteral("INSERT INTO NutrNames VALUES ('Zinc', 'mg', 'ZN', '1', 7);"
                                       "INSERT INTO Nutrients VALUES ('A7', 'ZN', '5');")));
        w->DietList->DeleteAllRows();
        w->DietList->AddRow(Apple);
        w->DietList->AddRow(Breakfast);
        for (int row : {0, 1}) {
            w->DietList->SetListIndex(row);
            QCOMPARE(w->DetailsList->ListCount(), 8);
            QCOMPARE(w->DetailsList->Cell(1, 1), QStringLiteral("218"));
            QCOMPARE(w->DetailsList->Cell(6, 1), QStringLiteral("0.100"));
            QCOMPARE(w->DetailsList->Cell(7, 0), QStringLiteral("Zinc"));
            QCOMPARE(w->DetailsList->Cell(7, 1), QStringLiteral("5.0"));
        }
        QCOMPARE(modals.takeBeeps(), 0);
    }

    // Update, Add and Duplicate select a row after another: the database's failure is told
    // with one beep and one message per click, not once per selection.
    void oneMessagePerClick_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        for (const char* button : {"Update", "Add", "Duplicate"}) {
            QTest::addRow("%s, database removed", button) << button << "remove" << CouldNotOpen;
            QTest::addRow("%s, nutrient list missing", button)
                << button << "DROP TABLE NutrNames;" << CouldNotRead + "no such table: NutrNames";
        }
    }
    void oneMessagePerClick() {
        QFETCH(QString, button);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        showMilkFirst();
        w->DietList->SetListIndex(1); // the middle row
        if (button == u"Add") {
            w->SearchBox->SetText(QStringLiteral("apple"));
            w->Search_Action();
            w->FoodList->SetListIndex(0);
        }
        w->Amount->SetText(QStringLiteral("50"));
        QVERIFY(modals.takeMessages().isEmpty());
        if (damage == u"remove")
            QVERIFY(home.removeDatabase());
        else
            QVERIFY(rebuild(damage));

        auto* pushButton = w->findChild<QPushButton*>(button);
        QVERIFY(pushButton && pushButton->isEnabled());
        QTest::mouseClick(pushButton, Qt::LeftButton);
        QCOMPARE(modals.takePrompts(), QStringList{message});
        QCOMPARE(modals.takeBeeps(), 1);
        QCOMPARE(w->DietList->ListCount(), button == u"Update" ? 3 : 4);
    }
};

QTEST_MAIN(TestRowDetailsDatabaseFaults)
#include "tst_rowdetails_dbfaults.moc"
