// Looking a diet's foods up in one go must give exactly what looking each food up alone gives.
#include "FixtureDatabase.h"
#include "fooddb/FoodLookup.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QTest>

using namespace nx;

namespace {

// Every food of the fixture, a key the database lacks, an empty key, and keys that differ from
// a stored one only in letter case or in how a number is written.
const QStringList askedCodes{"A7", "A007", "AB007", "AB1234", "57",    "12007", "B1",
                             "C9", "D3",   "ZZ9",   "",       "ab007", "057",   "12007.0"};

QString describe(const std::optional<RecordSet>& rows) {
    if (!rows)
        return QStringLiteral("failed");
    QStringList lines{rows->ColumnNames().join(u'|')};
    for (int r = 0; r < rows->RecordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->ColumnCount(); ++c)
            cells << rows->Value(r, c);
        lines << cells.join(u'|');
    }
    return lines.join(u'\n');
}

QString describe(const FoodFacts& food) {
    QStringList tags = food.valueByTag.keys();
    tags.sort();
    QStringList values;
    for (const QString& tag : tags)
        values << tag + u'=' + food.valueByTag.value(tag);
    return QStringList{describe(food.names), describe(food.measures), describe(food.values),
                       QString::number(food.density, 'g', 17), values.join(u',')}
        .join(QStringLiteral("\n--\n"));
}

} // namespace

class TestFoodLookupPrefetch : public QObject {
    Q_OBJECT

  private slots:
    void prefetchGivesWhatFindGives_data() {
        QTest::addColumn<QString>("extraSql");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("no index") << QString() << askedCodes;
        QTest::newRow("indexes on FoodCode")
            << QStringLiteral("CREATE INDEX n ON Nutrients (FoodCode);"
                              "CREATE INDEX c ON CSM (FoodCode);"
                              "CREATE INDEX f ON FoodNames (FoodCode);")
            << askedCodes;
        // "ab007" then finds the rows of "AB007": the batch can't tell whose rows they are.
        QTest::newRow("keys compared without case")
            << QStringLiteral("CREATE TABLE Nocase (FoodCode TEXT COLLATE NOCASE, Tag TEXT,"
                              " Nutrient TEXT); INSERT INTO Nocase SELECT * FROM Nutrients;"
                              "DROP TABLE Nutrients; ALTER TABLE Nocase RENAME TO Nutrients;")
            << askedCodes;
        QTest::newRow("numeric keys")
            << QStringLiteral("CREATE TABLE Numeric (FoodCode NUMERIC, Tag TEXT, Nutrient TEXT);"
                              "INSERT INTO Numeric SELECT * FROM Nutrients;"
                              "DROP TABLE Nutrients; ALTER TABLE Numeric RENAME TO Nutrients;")
            << askedCodes;
        QStringList many = askedCodes;
        for (int i = 0; i < 1000; ++i)
            many << QStringLiteral("X%1").arg(i);
        many << "A7"
             << "12007";
        QTest::newRow("more codes than one statement takes, repeated codes") << QString() << many;
        QTest::newRow("a table missing") << QStringLiteral("DROP TABLE CSM;") << askedCodes;
    }

    void prefetchGivesWhatFindGives() {
        QFETCH(QString, extraSql);
        QFETCH(QStringList, codes);
        test::FixtureHome home(false);
        QVERIFY(home.isValid());
        QVERIFY(home.buildDatabase(test::FixtureSql() + u'\n' + extraSql));

        SqliteDatabase oneByOne, together;
        QVERIFY(oneByOne.Connect(home.databasePath()));
        QVERIFY(together.Connect(home.databasePath()));
        FoodLookup plain(oneByOne);
        FoodLookup batched(together);
        batched.prefetch(codes);
        for (const QString& code : codes)
            QCOMPARE(describe(batched.find(code)), describe(plain.find(code)));
        // A failing batch statement fails for the same reason as the lookups one by one.
        QCOMPARE(together.FirstFailure(), oneByOne.FirstFailure());
    }
};

QTEST_GUILESS_MAIN(TestFoodLookupPrefetch)
#include "tst_foodlookup_prefetch.moc"
