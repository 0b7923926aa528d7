// The portions text of the food details, for the layouts the test food database lacks.
#include "browser/PortionCaption.h"

#include <QTest>

using nx::RecordSet;

Q_DECLARE_METATYPE(nx::RecordSet)

namespace {

// CSM rows of one food: DeeBee, Portion1, Weight1, Portion2, Weight2.
RecordSet measures(const QList<QStringList>& rows) {
    QVector<QStringList> full;
    for (const QStringList& r : rows)
        full << (QStringList{"F1", ""} + r);
    return RecordSet(
        {"FoodCode", "Density", "DeeBee", "Portion1", "Weight1", "Portion2", "Weight2"}, full);
}

} // namespace

class TestPortionCaption : public QObject {
    Q_OBJECT

  private slots:
    void caption_data() {
        QTest::addColumn<RecordSet>("rows");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no rows") << measures({}) << "";
        QTest::newRow("two in one row, both empty") << measures({{"NZFfL", "", "", "", ""}}) << "";
        QTest::newRow("two in one row, the second empty")
            << measures({{"NZFfL", "1 cup", "240", "", "9"}}) << "1 cup = 240 gm";
        QTest::newRow("two in one row, further rows never shown")
            << measures(
                   {{"NZFfL", "1 cup", "240", "1 mug", "300"}, {"NZFfL", "1 jar", "500", "", ""}})
            << "1 cup = 240 gm; 1 mug = 300 gm";
        QTest::newRow("one row of another kind, empty")
            << measures({{"USDA", "", "", "1 mug", "300"}}) << "";
        QTest::newRow("one row of another kind, its second portion ignored")
            << measures({{"USDA", "1 cup", "240", "1 mug", "300"}}) << "1 cup = 240 gm";
        QTest::newRow("a later empty portion still adds its entry")
            << measures({{"USDA", "1 cup", "240", "", ""}, {"USDA", "", "", "", ""}})
            << "1 cup = 240 gm;  =  gm";
        QTest::newRow("the first row decides the kind")
            << measures({{"USDA", "1 cup", "240", "", ""}, {"NZFfL", "1 mug", "300", "1 jar", "5"}})
            << "1 cup = 240 gm; 1 mug = 300 gm";
        QTest::newRow("kind compared exactly")
            << measures({{"nzffl", "1 cup", "240", "1 mug", "300"}, {"x", "1 jar", "500", "", ""}})
            << "1 cup = 240 gm; 1 jar = 500 gm";
    }
    void caption() {
        QFETCH(RecordSet, rows);
        QFETCH(QString, caption);
        QCOMPARE(nx::PortionCaption(rows), caption);
    }
};

QTEST_APPLESS_MAIN(TestPortionCaption)
#include "tst_portioncaption.moc"
