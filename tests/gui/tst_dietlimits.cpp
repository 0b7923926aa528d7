// A diet the program saves opens again: Add, Duplicate and Update refuse an edit that would take
// the diet past a document's limit, with a message that names it, and leave the diet as it was.
// A diet grown to a limit is saved and opens again.
#include "ActiveWindow.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"
#include "platform/window/PopupMenu.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using nx::test::ClickRow;
using nx::test::RowsOf;
using nx::test::ScriptedModals;
using Rows = QList<QStringList>;

namespace {

const QStringList Apple{"A", "7", "Apple, raw"};
const QStringList Milk{"AB", "7", "Milk, whole"};
const QStringList AppleRow{"150", "gm", "A", "7", "Apple, raw"};

// A food whose name is 4 MB less 4 KB (what a food list sorted by name can read) of bytes that
// are no UTF-8, each read as U+FFFD: three bytes in a diet document. Its category comes fifth.
constexpr int LongNameBytes = (4 << 20) - (4 << 10);
const QString LongFoodSql =
    QStringLiteral("INSERT INTO Categories VALUES ('LO', 'Long names', '5');\n"
                   "INSERT INTO FoodNames VALUES ('L1', 'L', '1', "
                   "replace(printf('%.*c', %1, 'x'), 'x', CAST(x'FF' AS TEXT)), 'LO');\n");

const QString TooManyRows = QStringLiteral("The diet has 100,000 rows, the most a diet can have.");

QVector<nx::ListModel::Row> Copies(const QStringList& row, int count) {
    return QVector<nx::ListModel::Row>(count, row);
}

} // namespace

class TestDietLimits : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home{false};
    ScriptedModals modals;
    QTemporaryDir dir;
    Nutrofex* w = nullptr;

    // Saved under a new name and opened again: no message, and the same rows.
    void savedDietOpensAgain(const Rows& rows) {
        const QString path = dir.filePath(QStringLiteral("grown.nx2"));
        modals.answerFile(path);
        w->SaveDietAs();
        QVERIFY(!w->SaveDietAsCancelled);
        w->DietList->DeleteAllRows();
        modals.answerFile(path);
        w->OpenDiet();
        modals.takeDialogs();
        QCOMPARE(modals.takePrompts(), QStringList());
        QCOMPARE(w->DietList->ListCount(), rows.size());
        QVERIFY(RowsOf(w->DietList, 5) == rows);
        QVERIFY(QFile::remove(path));
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(home.isValid() &&
                home.buildDatabase(nx::test::FixtureSql() + LongFoodSql.arg(LongNameBytes)));
        w = nx::test::ActiveMainWindow();
        QVERIFY(w);
        modals.takeMessages();
    }

    void init() {
        w->Amount->SetText(QString());
        w->gm->setChecked(true);
        w->SetDirtyLaundry(false);
    }

    // Each test starts from empty lists, and rows of tens of megabytes are never left for a
    // later paint.
    void cleanup() {
        w->DietList->DeleteAllRows();
        w->FoodList->DeleteAllRows();
        const QString leftovers = modals.leftovers();
        modals.reset();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    // By the mouse and the keys: the last row a diet can have is added; the next Add, by Return,
    // and a Duplicate are refused, and the diet is saved and opens again.
    void addAndDuplicateStopAtTheRowLimit() {
        w->DietList->SetRows(Copies(AppleRow, 99999));
        nx::test::SetRows(w->FoodList, {Apple, Milk});
        ClickRow(w->FoodList, 0);
        QTest::keyClicks(w->Amount, QStringLiteral("150"));
        QTest::mouseClick(w->Add, Qt::LeftButton);
        QCOMPARE(modals.takePrompts(), QStringList());
        QCOMPARE(w->DietList->ListCount(), 100000);
        QVERIFY(w->DirtyLaundry());

        ClickRow(w->FoodList, 1);
        QTest::keyClicks(w->Amount, QStringLiteral("250"));
        QTest::keyClick(w->Amount, Qt::Key_Return);
        QCOMPARE(modals.takePrompts(), QStringList{TooManyRows});
        QCOMPARE(w->DietList->ListCount(), 100000);
        QCOMPARE(w->Amount->text(), QStringLiteral("250"));

        // The last row is still highlighted: a click on it would choose nothing.
        ClickRow(w->DietList, w->DietList->LastIndex() - 1);
        QTest::mouseClick(w->Duplicate, Qt::LeftButton);
        QCOMPARE(modals.takePrompts(), QStringList{TooManyRows});
        QCOMPARE(w->DietList->ListCount(), 100000);

        // Update adds no row.
        w->DietList->SetListIndex(0);
        w->Amount->SetText(QStringLiteral("200"));
        QTest::mouseClick(w->Update, Qt::LeftButton);
        QCOMPARE(modals.takePrompts(), QStringList());
        QCOMPARE(w->DietList->Cell(0, 0), QStringLiteral("200"));

        Rows rows(100000, AppleRow);
        rows[0][0] = QStringLiteral("200");
        savedDietOpensAgain(rows);
    }

    // The longest names a food database can give, each three times longer in the document than
    // in the database: Add and Duplicate fill the diet until its document would pass 64 MB.
    // The handlers are run as they are, since painting names of megabytes is not tested here.
    void theLongestNamesStopAtTheDocumentLimit() {
        w->CategoryPopUp->SetListIndex(5);
        QCOMPARE(w->FoodList->ListCount(), 1);
        w->FoodList->SetListIndex(0);
        const QString name = w->FoodList->Cell(0, 2);
        QCOMPARE(name, QString(LongNameBytes, QChar::ReplacementCharacter));
        w->Amount->SetText(QStringLiteral("100"));
        w->Add_Action();
        // Each row writes 12 MB less 12 KB, the amount, the unit, the code and TABs: five fit.
        for (int duplicate = 1; duplicate < 5; ++duplicate)
            w->Duplicate_Action();
        QCOMPARE(modals.takePrompts(), QStringList());
        QCOMPARE(w->DietList->ListCount(), 5);
        w->Duplicate_Action();
        w->Amount->SetText(QStringLiteral("100"));
        w->FoodList->SetListIndex(0);
        w->Add_Action();
        const QString tooLarge =
            QStringLiteral("The diet would hold more than 64 MB, the most a diet file can hold.");
        QCOMPARE(modals.takePrompts(), (QStringList{tooLarge, tooLarge}));
        QCOMPARE(w->DietList->ListCount(), 5);
        savedDietOpensAgain(Rows(5, QStringList{"100", "gm", "L", "1", name}));
    }

    // A row at its limit of 40 MB takes an amount two digits longer, and no more.
    void updateStopsAtTheRowLimit() {
        const qint64 written = 3 + 2 + 1 + 1 + 5; // amount, unit, code, TABs
        const QStringList row{"150", "gm", "A", "7", QString((40 << 20) - written - 2, u'x')};
        w->DietList->SetRows({row});
        w->DietList->SetListIndex(0);
        w->Amount->SetText(QStringLiteral("15000"));
        w->Update_Action();
        QCOMPARE(modals.takePrompts(), QStringList());
        QCOMPARE(w->DietList->Cell(0, 0), QStringLiteral("15000"));

        w->DietList->SetListIndex(0);
        w->Amount->SetText(QStringLiteral("150000"));
        w->Update_Action();
        QCOMPARE(modals.takePrompts(),
                 QStringList{"The row would be longer than 40 MB, the most a diet row can hold."});
        QCOMPARE(w->DietList->Cell(0, 0), QStringLiteral("15000"));
        QVERIFY(w->DirtyLaundry());
    }
};

QTEST_MAIN(TestDietLimits)
#include "tst_dietlimits.moc"
