// A heading too wide for its column ends in "…" and shows whole as the tool tip of a mouse
// resting on it; a heading that fits shows whole. Read from what the heading row paints.
#include "ActiveWindow.h"
#include "FixtureDatabase.h"
#include "ScriptedModals.h"
#include "TextRecorder.h"
#include "mainwindow/Nutrofex.h"
#include "platform/lists/ListBox.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

constexpr QChar Ellipsis(0x2026);

// How the heading of a column is shown, from the heading row's painting: "whole", "…" (cut,
// with the whole heading as a tool tip), or what is wrong.
QString HowHeadingShown(nx::ListBox& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    const QRectF section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                         header->height());
    QString drawn;
    for (const nx::test::DrawnText& line : nx::test::DrawnTexts(*header->viewport())) {
        if (line.box.right() <= section.left() || line.box.left() >= section.right())
            continue;
        if (!section.adjusted(-0.5, -0.5, 0.5, 0.5).contains(line.box))
            return QStringLiteral("\"%1\" drawn past the column's edge").arg(line.text);
        drawn += line.text;
    }
    const QString heading = list.Heading(column);
    if (drawn == heading)
        return QStringLiteral("whole");
    const QString tip = nx::test::ToolTipOnHover(header->viewport(), section.center().toPoint());
    if (drawn.endsWith(Ellipsis) && heading.startsWith(drawn.chopped(1)) && tip == heading)
        return QStringLiteral("…");
    return QStringLiteral("drawn as \"%1\" with the tool tip \"%2\"").arg(drawn, tip);
}

} // namespace

class TestHeadings : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    nx::test::ScriptedModals modals;
    Nutrofex* w = nullptr;

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(
            nx::test::FixtureSql() +
            "INSERT INTO Categories VALUES ('FI', 'Fresh Water Fish and Shellfish', '5');"));
        QVERIFY((w = nx::test::ActiveMainWindow()));
        w->TabPanel1->setCurrentIndex(1);
    }

    void cleanup() { QVERIFY2(modals.leftovers().isEmpty(), qPrintable(modals.leftovers())); }

    // Nutrient Data at its default widths: the code headings are cut, the others fit.
    void nutrientDataHeadings_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Amount") << 0 << "whole";
        QTest::newRow("Codeletter") << 2 << "…";
        QTest::newRow("Codenumber") << 3 << "…";
        QTest::newRow("Foodname") << 4 << "whole";
        QTest::newRow("Weight [g]") << 5 << "whole";
        for (int c = 6; c < 12; ++c)
            QTest::addRow("nutrient %d", c) << c << "whole";
    }

    void nutrientDataHeadings() {
        QFETCH(int, column);
        QFETCH(QString, shown);
        QTest::mouseClick(w->AnalyseDiet, Qt::LeftButton, Qt::KeyboardModifiers(),
                          QPoint(8, w->AnalyseDiet->height() / 2));
        QVERIFY(w->Analysis->isVisible());
        QCOMPARE(HowHeadingShown(*w->Analysis, column), shown);
    }

    void aFoodGroupTooLongForItsColumn() {
        QTest::mouseClick(w->AnalyseFoodGroupsAsAmounts, Qt::LeftButton, Qt::KeyboardModifiers(),
                          QPoint(8, w->AnalyseFoodGroupsAsAmounts->height() / 2));
        QVERIFY(w->Summary->isVisible());
        QStringList shown;
        for (int c = 2; c < w->Summary->ColumnCount(); ++c)
            shown << w->Summary->Heading(c) + ": " + HowHeadingShown(*w->Summary, c);
        QVERIFY2(shown.contains("Fresh Water Fish and Shellfish: …"),
                 qPrintable(shown.join(" | ")));
        QVERIFY2(shown.contains("Fruit: whole"), qPrintable(shown.join(" | ")));
    }
};

QTEST_MAIN(TestHeadings)
#include "tst_headings.moc"
