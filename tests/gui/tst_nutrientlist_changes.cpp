// The nutrient list as the database holds it at each action: a database installed after a
// start-up without one, or whose NutrNames change while the program runs, shows every figure
// under its own name in the food details, the row details, Nutrient Data and its export.
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "FoodSearch.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using nx::test::Bytes;
using nx::test::ColumnOf;
using nx::test::FixtureHome;
using nx::test::ScriptedModals;

namespace {

const QString NotOpened = QStringLiteral("The database couldn't be opened.");
constexpr int FirstNutrientColumn = 6;

} // namespace

class TestNutrientListChanges : public QObject {
    Q_OBJECT
    FixtureHome home{false};
    ScriptedModals modals;
    Nutrofex* w = nullptr;

    void selectFood(const QString& name) {
        QVERIFY2(nx::test::SelectFood(w, name), qPrintable(name + " is not listed"));
    }
    // Headings of the nutrient columns up to the first empty one.
    QStringList nutrientHeadings() const {
        QStringList headings;
        for (int c = FirstNutrientColumn; !w->Analysis->Heading(c).isEmpty(); ++c)
            headings << w->Analysis->Heading(c);
        return headings;
    }
    // The fields of the first two records an export of the table writes.
    QList<QStringList> exportTable() {
        const QString path = home.dataHome() + QStringLiteral("/table.csv");
        QFile::remove(path);
        modals.answerFile(path);
        QTest::mouseClick(w->ExportTable, Qt::LeftButton);
        QList<QStringList> records;
        for (QString line : QString::fromUtf8(Bytes(path)).split(u'\n', Qt::SkipEmptyParts)) {
            line.remove(u'\r');
            records << line.mid(1, line.size() - 2).split(QStringLiteral("\",\""));
        }
        return records;
    }
    // Installs the test database with its NutrNames table changed by `sql`.
    bool install(const QString& sql = {}) {
        return home.buildDatabase(nx::test::FixtureSql() + sql);
    }
    // Every food listed and a diet of 150 g of Apple, raw, whatever ran before.
    void listFoodsWithADietOfApple() {
        nx::test::SearchFoods(w, QString());
        QCOMPARE(w->FoodList->ListCount(), 9);
        if (w->DietList->ListCount() == 0) {
            selectFood(QStringLiteral("Apple, raw"));
            QTest::keyClicks(w->Amount, QStringLiteral("150"));
            QTest::mouseClick(w->Add, Qt::LeftButton);
        }
        QCOMPARE(w->DietList->ListCount(), 1);
        QCOMPARE(w->DietList->Cell(0, 0), QStringLiteral("150"));
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        w = Nutrofex::Instance();
        QCOMPARE(modals.takePrompts(), (QStringList{NotOpened, NotOpened, NotOpened}));
        modals.reset();
        QCOMPARE(w->DetailsList->ListCount(), 0);
        QCOMPARE(w->CategoryPopUp->ListCount(), 0);
    }

    void cleanup() {
        w->CategoryPopUp->hidePopup();
        w->TabPanel1->setCurrentIndex(0);
        QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers()));
    }

    // A newcomer's road: the database installed in the open window. A press on the empty
    // category chooser fills it; the details, Nutrient Data and the export name every figure.
    void databaseInstalledAfterAFailedStart() {
        // Still without a database, a press on the chooser tells nothing: it asked for no food.
        QTest::mouseClick(w->CategoryPopUp, Qt::LeftButton);
        QCOMPARE(w->CategoryPopUp->ListCount(), 0);
        w->CategoryPopUp->hidePopup();
        QVERIFY(modals.takeMessages().isEmpty());

        QVERIFY(install());
        QTest::mouseClick(w->CategoryPopUp, Qt::LeftButton);
        QCOMPARE(w->CategoryPopUp->ListCount(), 5);
        QCOMPARE(w->CategoryPopUp->List(1), QStringLiteral("FR Fruit"));
        QCOMPARE(w->CategoryPopUp->Text(), QString());
        w->CategoryPopUp->hidePopup();

        nx::test::SearchFoods(w, QString());
        QCOMPARE(w->FoodList->ListCount(), 9);
        selectFood(QStringLiteral("Apple, raw"));
        QCOMPARE(ColumnOf(w->DetailsList, 0), (QStringList{"Weight", "Energy", "Protein", "Fat",
                                                           "Vitamin C", "Sodium", "Iron"}));
        QCOMPARE(ColumnOf(w->DetailsList, 1),
                 (QStringList{"100", "218", "0.3", "0.2", "5.7", "1", "0.1"}));
        QCOMPARE(w->DetailsList->Cell(1, 2), QStringLiteral("kJ"));

        QTest::keyClicks(w->Amount, QStringLiteral("150"));
        QTest::mouseClick(w->Add, Qt::LeftButton);
        QCOMPARE(w->DietList->ListCount(), 1);
        w->TabPanel1->setCurrentIndex(1);
        const QStringList headings{"Energy [kJ]",    "Protein [g]", "Fat [g]",
                                   "Vitamin C [mg]", "Sodium [mg]", "Iron [mg]"};
        QCOMPARE(nutrientHeadings(), headings);
        QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn), QStringLiteral("327.000"));
        const QList<QStringList> records = exportTable();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].mid(FirstNutrientColumn, 7), headings + QStringList{""});
        QCOMPARE(records[1][FirstNutrientColumn], QStringLiteral("327.000"));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A nutrient renamed and another's unit changed, the number of nutrients the same: each
    // view names its figures anew, not only when the count changes.
    void sameCountRenameAndUnitChange() {
        QVERIFY(install());
        listFoodsWithADietOfApple();
        // Every view laid out from the database as it was.
        selectFood(QStringLiteral("Honey"));
        w->DietList->SetListIndex(0);
        w->TabPanel1->setCurrentIndex(1);
        w->TabPanel1->setCurrentIndex(0);

        QVERIFY(install(QStringLiteral("UPDATE NutrNames SET NutrientName = 'Energy, total' "
                                       "WHERE Tag = 'ENERC';"
                                       "UPDATE NutrNames SET Unit = 'mg' WHERE Tag = 'FAT';")));
        const QStringList names{"Weight",    "Energy, total", "Protein", "Fat",
                                "Vitamin C", "Sodium",        "Iron"};
        const QStringList units{"gm", "kJ", "g", "mg", "mg", "mg", "mg"};
        selectFood(QStringLiteral("Apple, raw"));
        QCOMPARE(ColumnOf(w->DetailsList, 0), names);
        QCOMPARE(ColumnOf(w->DetailsList, 2), units);

        selectFood(QStringLiteral("Honey"));
        w->DietList->SetListIndex(0);
        QCOMPARE(ColumnOf(w->DetailsList, 0), names);
        QCOMPARE(ColumnOf(w->DetailsList, 2).mid(1), units.mid(1));

        w->TabPanel1->setCurrentIndex(1);
        QCOMPARE(nutrientHeadings(), (QStringList{"Energy, total [kJ]", "Protein [g]", "Fat [mg]",
                                                  "Vitamin C [mg]", "Sodium [mg]", "Iron [mg]"}));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // A unit changed alone, every name the same: the rows take the new unit.
    void unitChangedAlone() {
        QVERIFY(install());
        listFoodsWithADietOfApple();
        selectFood(QStringLiteral("Apple, raw"));
        QCOMPARE(w->DetailsList->Cell(3, 2), QStringLiteral("g"));
        w->DietList->SetListIndex(0);
        QCOMPARE(w->DetailsList->Cell(3, 2), QStringLiteral("g"));

        QVERIFY(install(QStringLiteral("UPDATE NutrNames SET Unit = 'mg' WHERE Tag = 'FAT';")));
        selectFood(QStringLiteral("Honey"));
        selectFood(QStringLiteral("Apple, raw"));
        QCOMPARE(w->DetailsList->Cell(3, 0), QStringLiteral("Fat"));
        QCOMPARE(w->DetailsList->Cell(3, 2), QStringLiteral("mg"));

        QVERIFY(install());
        w->DietList->SetListIndex(0);
        QCOMPARE(w->DetailsList->Cell(3, 2), QStringLiteral("g"));
        QVERIFY(install(QStringLiteral("UPDATE NutrNames SET Unit = 'mg' WHERE Tag = 'FAT';")));
        w->DietList->SetListIndex(0);
        QCOMPARE(w->DetailsList->Cell(3, 2), QStringLiteral("mg"));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // Another program reorders, renames and drops nutrients between two actions: each view
    // lays its names out again from the reading that gives its figures.
    void nutrientListChangedBetweenActions() {
        QVERIFY(install(QStringLiteral("UPDATE NutrNames SET NutrOrder = 1000 WHERE Tag = 'ENERC';"
                                       "UPDATE NutrNames SET NutrientName = 'Protein, total' "
                                       "WHERE Tag = 'PROT';"
                                       "UPDATE NutrNames SET NutrOrder = 0 WHERE Tag = 'FE';")));
        listFoodsWithADietOfApple();
        const QStringList names{"Weight", "Protein, total", "Fat", "Vitamin C", "Sodium", "Energy"};
        selectFood(QStringLiteral("Honey"));
        selectFood(QStringLiteral("Apple, raw"));
        QCOMPARE(ColumnOf(w->DetailsList, 0), names);
        QCOMPARE(ColumnOf(w->DetailsList, 1),
                 (QStringList{"100", "0.3", "0.2", "5.7", "1", "218"}));

        w->DietList->SetListIndex(0);
        QCOMPARE(ColumnOf(w->DetailsList, 0), names);
        QCOMPARE(w->DetailsList->Cell(5, 1), QStringLiteral("327"));

        w->TabPanel1->setCurrentIndex(1);
        const QStringList headings{"Protein, total [g]", "Fat [g]", "Vitamin C [mg]", "Sodium [mg]",
                                   "Energy [kJ]"};
        QCOMPARE(nutrientHeadings(), headings);
        QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn + 4), QStringLiteral("327.000"));
        QCOMPARE(w->Analysis->Cell(0, FirstNutrientColumn + 5), QString());
        const QList<QStringList> records = exportTable();
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].mid(FirstNutrientColumn, 6), headings + QStringList{""});
        QCOMPARE(records[1][FirstNutrientColumn + 4], QStringLiteral("327.000"));
        QVERIFY(modals.takeMessages().isEmpty());
    }

    // NutrOrder is a number whatever the column's type: 0 in any spelling, negative and blank
    // are in no view, and the others are in numeric order.
    void nutrientOrderIsANumber_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("column without a type") << "";
        QTest::newRow("INTEGER column") << "INTEGER";
    }
    void nutrientOrderIsANumber() {
        QFETCH(QString, type);
        QString sql = nx::test::FixtureSql();
        sql.replace(QStringLiteral("NutrOrder INTEGER"), QStringLiteral("NutrOrder ") + type);
        QVERIFY(home.buildDatabase(sql + QStringLiteral(R"(
            UPDATE NutrNames SET NutrOrder = '10' WHERE Tag = 'ENERC';
            UPDATE NutrNames SET NutrOrder = '2' WHERE Tag = 'PROT';
            UPDATE NutrNames SET NutrOrder = '0.0' WHERE Tag = 'FAT';
            UPDATE NutrNames SET NutrOrder = '-3' WHERE Tag = 'VITC';
            UPDATE NutrNames SET NutrOrder = ' 0 ' WHERE Tag = 'NA';
            UPDATE NutrNames SET NutrOrder = '0' WHERE Tag = 'FE';
            UPDATE NutrNames SET NutrOrder = char(9) WHERE Tag = 'WATER';)")));
        nx::test::SearchFoods(w, QString());
        selectFood(QStringLiteral("Honey"));
        selectFood(QStringLiteral("Apple, raw"));
        QCOMPARE(ColumnOf(w->DetailsList, 0), (QStringList{"Weight", "Protein", "Energy"}));
        QCOMPARE(ColumnOf(w->DetailsList, 1), (QStringList{"100", "0.3", "218"}));
        QVERIFY(modals.takeMessages().isEmpty());
    }
};

QTEST_MAIN(TestNutrientListChanges)
#include "tst_nutrientlist_changes.moc"
