#include "FixtureDatabase.h"
#include "fooddb/DatabaseAction.h"
#include "fooddb/FoodDatabase.h"
#include "fooddb/FoodLookup.h"
#include "platform/sqlite/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace nx;

namespace {

QStringList column(RecordSet rows, const QString& name) {
    QStringList texts;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        texts << rows.Field(name);
    return texts;
}

const QStringList allFoods{
    "Apple, raw",  "Apricot, dried",  "Baker's bread roll", "Bread, white", "Honey",
    "Milk, whole", "Oat bran_flakes", "Orange juice, 100%", "Rice, boiled"};

// The fixture's SQL without the Nutrients table.
QString sqlWithoutNutrients() {
    QStringList kept;
    for (const QString& statement : test::FixtureSql().split(u';'))
        if (!statement.contains("TABLE Nutrients") && !statement.contains("INTO Nutrients"))
            kept << statement;
    return kept.join(u';');
}

} // namespace

class TestFoodDatabase : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void pathFollowsDataHome();
    void recordSetNavigation();
    void fieldsReadAsText();
    void onlyBoundReadingStatements();
    void nutrientSequence();
    void nutrientSequenceLeavesOutEmptyOrders();
    void categories();
    void foodsOfCategory_data();
    void foodsOfCategory();
    void foodsByWords_data();
    void foodsByWords();
    void likeMatchesSqlite();
    void searchWithoutWords();
    void lookupsByFoodCode();
    void foodLookupMatchesStatements_data();
    void foodLookupMatchesStatements();
    void missingDatabaseIsNotCreated();
    void fileThatIsNoDatabase();
    void missingTableFailsTheStatement();
    void firstFailureIsKeptForTheReport();

  private:
    std::unique_ptr<test::FixtureHome> home_;
    std::optional<SqliteDatabase> db_;
};

void TestFoodDatabase::initTestCase() {
    home_ = std::make_unique<test::FixtureHome>();
    QVERIFY(home_->isValid());
    db_ = OpenFoodDatabase();
    QVERIFY(db_);
}

void TestFoodDatabase::pathFollowsDataHome() {
    QCOMPARE(FoodDatabasePath(), home_->databasePath());
    QVERIFY(QFile::exists(FoodDatabasePath()));
}

void TestFoodDatabase::recordSetNavigation() {
    auto rows = SelectMeasures(*db_, "AB007");
    QVERIFY(rows);
    QCOMPARE(rows->RecordCount(), 3);
    QCOMPARE(rows->Field("Portion1"), QString("1 cup"));
    QCOMPARE(rows->Field("portion1"), QString("1 cup")); // column names ignore case
    QCOMPARE(rows->Field("NoSuchColumn"), QString());
    rows->MoveNext();
    rows->MoveNext();
    QCOMPARE(rows->Field("Portion1"), QString("1 tbsp"));
    rows->MoveNext();
    QVERIFY(rows->Eof());
    QCOMPARE(rows->Field("Portion1"), QString());
    rows->MoveNext(); // stays at the end
    QVERIFY(rows->Eof());
    rows->MoveFirst();
    QCOMPARE(rows->Field("Portion1"), QString("1 cup"));
    const int weight = rows->ColumnIndex("Weight1");
    QCOMPARE(rows->Value(1, weight), QString("200"));
    QCOMPARE(rows->Value(3, weight), QString());
    QCOMPARE(rows->Value(0, -1), QString());
}

void TestFoodDatabase::fieldsReadAsText() {
    auto rows = db_->SQLSelect("SELECT NULL AS Empty, 1.5 AS Real, 42 AS Whole, ?1 AS Bound",
                               {QString::fromUtf8("Crème brûlée")});
    QVERIFY2(rows, qPrintable(db_->ErrorMessage()));
    QCOMPARE(rows->Field("Empty"), QString(""));
    QCOMPARE(rows->Field("Real"), QString("1.5"));
    QCOMPARE(rows->Field("Whole"), QString("42"));
    QCOMPARE(rows->Field("Bound"), QString::fromUtf8("Crème brûlée"));
}

void TestFoodDatabase::onlyBoundReadingStatements() {
    QVERIFY(!db_->SQLSelect("DELETE FROM FoodNames"));
    QVERIFY(!db_->SQLSelect("SELECT * FROM FoodNames WHERE FoodCode = ?")); // value missing
    QVERIFY(!db_->SQLSelect("SELECT * FROM FoodNames", {"A7"}));            // one too many
    const auto food = SelectFood(*db_, "A7' OR '1'='1");
    QVERIFY(food);
    QCOMPARE(food->RecordCount(), 0);
}

void TestFoodDatabase::nutrientSequence() {
    const auto rows = SelectNutrientSequence(*db_);
    QVERIFY(rows);
    QCOMPARE(column(*rows, "NutrientName"),
             QStringList({"Energy", "Protein", "Fat", "Vitamin C", "Sodium", "Iron"}));
    QCOMPARE(column(*rows, "DecPlaces"), QStringList({"0", "1", "2", "", "3", "4"}));
}

// In a column without a type every value keeps its own kind: an empty or blank text, 0, a
// negative number and NULL are in no view; numbers and numeric texts above 0 are.
void TestFoodDatabase::nutrientSequenceLeavesOutEmptyOrders() {
    test::FixtureHome typeless(false);
    QVERIFY(typeless.buildDatabase(
        "CREATE TABLE NutrNames (NutrientName, Unit, Tag, DecPlaces, NutrOrder);"
        "INSERT INTO NutrNames VALUES ('Empty', 'g', 'E', '1', ''), ('Blank', 'g', 'B', '1', ' '),"
        "  ('Zero', 'g', 'Z', '1', 0), ('Negative', 'g', 'N', '1', -1),"
        "  ('Null', 'g', 'U', '1', NULL), ('Second', 'g', 'S', '1', 2),"
        "  ('First', 'g', 'F', '1', 1.5), ('Third', 'g', 'T', '1', '3');"));
    auto db = OpenFoodDatabase();
    QVERIFY(db);
    const auto rows = SelectNutrientSequence(*db);
    QVERIFY(rows);
    QCOMPARE(column(*rows, "NutrientName"), QStringList({"First", "Second", "Third"}));
}

void TestFoodDatabase::categories() {
    const auto inOrder = SelectCategories(*db_);
    QVERIFY(inOrder);
    QCOMPARE(column(*inOrder, "Category"), QStringList({"FR", "DA", "CE", "SU"}));
    const auto byCode = SelectCategoriesByCode(*db_);
    QVERIFY(byCode);
    QCOMPARE(column(*byCode, "Category"), QStringList({"CE", "DA", "FR", "SU"}));
    const auto dairy = SelectCategory(*db_, "DA");
    QVERIFY(dairy);
    QCOMPARE(dairy->Field("CatColumn"), QString("2"));
    const auto none = SelectCategory(*db_, "XX");
    QVERIFY(none);
    QCOMPARE(none->Field("CatColumn"), QString());
}

void TestFoodDatabase::foodsOfCategory_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("fruit by name")
        << "FR" << QStringList{"Apple, raw", "Apricot, dried", "Orange juice, 100%"};
    QTest::newRow("letter case") << "fr"
                                 << QStringList{"Apple, raw", "Apricot, dried",
                                                "Orange juice, 100%"};
    QTest::newRow("cereals") << "CE"
                             << QStringList{"Baker's bread roll", "Bread, white", "Oat bran_flakes",
                                            "Rice, boiled"};
    QTest::newRow("the code is the whole pattern") << "F" << QStringList{};
    QTest::newRow("blank entry") << "" << QStringList{};
    QTest::newRow("wildcard code") << "%" << allFoods;
}

void TestFoodDatabase::foodsOfCategory() {
    QFETCH(QString, code);
    QFETCH(QStringList, names);
    const auto rows = SelectFoodsOfCategory(*db_, code);
    QVERIFY(rows);
    QCOMPARE(column(*rows, "FoodName"), names);
}

void TestFoodDatabase::foodsByWords_data() {
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty text lists all") << "" << allFoods;
    QTest::newRow("blank lists all") << " " << allFoods;
    QTest::newRow("one word, any case")
        << "BREAD" << QStringList{"Baker's bread roll", "Bread, white"};
    QTest::newRow("two words") << "milk whole" << QStringList{"Milk, whole"};
    QTest::newRow("word order") << "whole milk" << QStringList{"Milk, whole"};
    QTest::newRow("two blanks") << "whole  milk" << QStringList{"Milk, whole"};
    QTest::newRow("every word must match") << "milk bread" << QStringList{};
    QTest::newRow("apostrophe") << "baker's" << QStringList{"Baker's bread roll"};
    QTest::newRow("percent") << "100%" << QStringList{"Orange juice, 100%"};
    QTest::newRow("underscore") << "bran_" << QStringList{"Oat bran_flakes"};
    QTest::newRow("underscore is a wildcard") << "r_w" << QStringList{"Apple, raw"};
    QTest::newRow("statement text stays text") << "x'); DROP TABLE FoodNames; --" << QStringList{};
    QTest::newRow("nothing found") << "zzz" << QStringList{};
    // Beyond what one statement can take: a thousand words, and words over SQLite's limit of
    // 50,000 bytes for a LIKE pattern.
    QStringList manyWords;
    for (int i = 1; i <= 1000; ++i)
        manyWords << "a" + QString(i, u'%') + "w";
    QTest::newRow("a thousand words")
        << manyWords.join(u' ') << QStringList{"Apple, raw", "Bread, white"};
    QTest::newRow("a thousand words, the last one failing")
        << manyWords.join(u' ') + " zzz" << QStringList{};
    QTest::newRow("a long word") << QString(16700, QChar(0x65E5)) << QStringList{};
    QTest::newRow("a long word of wildcards") << QString(20000, u'%') << allFoods;
    QTest::newRow("a long word of wildcards, then a word")
        << QString(20000, u'_') + " " + "milk" << QStringList{};
    QTest::newRow("long and short wildcards")
        << QString(20000, u'%') + "_ milk" << QStringList{"Milk, whole"};
}

void TestFoodDatabase::foodsByWords() {
    QFETCH(QString, searchText);
    QFETCH(QStringList, names);
    const auto rows = SelectFoodsByWords(*db_, SearchWords(searchText));
    QVERIFY(rows);
    QCOMPARE(column(*rows, "FoodName"), names);
}

// The words a statement can't take are matched as SQLite's LIKE would: compared with SQLite on
// random patterns and texts of letters in both cases, wildcards, and characters beyond ASCII
// and beyond the BMP (whose case SQLite does not fold).
void TestFoodDatabase::likeMatchesSqlite() {
    const QList<uint> alphabet{'a', 'A',  'b',  'Z',  'z',    '%',    '_',
                               ' ', 0xDF, 0xC4, 0xE4, 0x65E5, 0x1F600};
    auto randomText = [&alphabet](int length) {
        QList<uint> points;
        for (int i = 0; i < length; ++i)
            points << alphabet[QRandomGenerator::global()->bounded(int(alphabet.size()))];
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()),
                                 points.size());
    };
    for (int i = 0; i < 3000; ++i) {
        const QString pattern = randomText(QRandomGenerator::global()->bounded(6));
        const QString text = randomText(QRandomGenerator::global()->bounded(8));
        const auto row = db_->SQLSelect("SELECT ?1 LIKE ?2 AS Matches", {text, pattern});
        QVERIFY(row);
        QVERIFY2(SqlLike(pattern, text) == (row->Field("Matches") == u"1"),
                 qPrintable(pattern + " / " + text));
    }
}

void TestFoodDatabase::searchWithoutWords() {
    QCOMPARE(SearchWords(""), QStringList{""});
    QCOMPARE(SearchWords("a  b"), QStringList({"a", "", "b"}));
    const auto rows = SelectFoodsByWords(*db_, {});
    QVERIFY(rows);
    QCOMPARE(column(*rows, "FoodName"), allFoods);
}

void TestFoodDatabase::lookupsByFoodCode() {
    const auto milk = SelectFood(*db_, "AB007");
    QVERIFY(milk);
    QCOMPARE(milk->Field("CodeLetter"), QString("AB"));
    QCOMPARE(milk->Field("CodeNumber"), QString("7"));
    QCOMPARE(milk->Field("FoodName"), QString("Milk, whole"));
    const auto honey = SelectMeasures(*db_, "AB1234");
    QVERIFY(honey);
    QCOMPARE(honey->RecordCount(), 8);
    const auto rice = SelectValues(*db_, "12007");
    QVERIFY(rice);
    QCOMPARE(column(*rice, "Tag"), QStringList({"ENERC", "PROT", "FAT", "PROT", "NA"}));
    // A marker's code finds no food: every field reads as "".
    const auto marker = SelectFood(*db_, "$-20");
    QVERIFY(marker);
    QCOMPARE(marker->RecordCount(), 0);
    QCOMPARE(marker->Field("FoodName"), QString());
}

void TestFoodDatabase::foodLookupMatchesStatements_data() {
    QTest::addColumn<QString>("foodCode");
    QTest::addColumn<double>("density");
    QTest::addColumn<QString>("protein"); // "none": no PROT row
    QTest::newRow("empty density") << "A7" << 1.0 << "0.3";
    QTest::newRow("density 1.5") << "AB1234" << 1.5 << "0.3";
    QTest::newRow("density 0") << "57" << 0.0 << "8.9";
    QTest::newRow("no CSM row") << "B1" << 1.0 << "9";
    QTest::newRow("first tag wins") << "12007" << 1.0 << "2.7";
    QTest::newRow("no values") << "D3" << 1.0 << "none";
    QTest::newRow("marker") << "$-20" << 1.0 << "none";
}

void TestFoodDatabase::foodLookupMatchesStatements() {
    QFETCH(QString, foodCode);
    QFETCH(double, density);
    QFETCH(QString, protein);
    FoodLookup lookup(*db_);
    const FoodFacts& facts = lookup.find(foodCode);
    QCOMPARE(&lookup.find(foodCode), &facts); // asked twice, read once
    QVERIFY(!facts.anyFailed());
    QCOMPARE(facts.density, density);
    const QString* value = facts.value("PROT");
    QCOMPARE(value ? *value : QString("none"), protein);
    QVERIFY(!facts.value("WATER") || foodCode == "A7");

    // The cached facts are exactly what the statements give.
    QCOMPARE(facts.nameField("FoodName"), SelectFood(*db_, foodCode)->Field("FoodName"));
    QCOMPARE(column(*facts.measures, "Portion1"),
             column(*SelectMeasures(*db_, foodCode), "Portion1"));
    QCOMPARE(column(*facts.values, "Nutrient"), column(*SelectValues(*db_, foodCode), "Nutrient"));
    QVERIFY(lookup.nutrientSequence());
    QCOMPARE(lookup.nutrientSequence()->RecordCount(), 6);
}

void TestFoodDatabase::missingDatabaseIsNotCreated() {
    test::FixtureHome empty(false);
    QVERIFY(empty.isValid());
    QVERIFY(!OpenFoodDatabase()); // the folder is missing
    QVERIFY(!QFile::exists(empty.databasePath()));
    QVERIFY(QDir().mkpath(empty.dataHome() + "/Nutrofex2"));
    QVERIFY(!OpenFoodDatabase()); // the folder exists, the file does not
    QVERIFY(!QFile::exists(empty.databasePath()));
    SqliteDatabase db;
    QVERIFY(!db.Connect(QString()));
    QVERIFY(!db.Connect(empty.dataHome())); // a folder
    QVERIFY(!db.IsConnected());
}

void TestFoodDatabase::fileThatIsNoDatabase() {
    test::FixtureHome broken(false);
    QVERIFY(QDir().mkpath(broken.dataHome() + "/Nutrofex2"));
    QFile file(broken.databasePath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    QVERIFY(!OpenFoodDatabase());
}

void TestFoodDatabase::missingTableFailsTheStatement() {
    test::FixtureHome broken(false);
    QVERIFY(broken.buildDatabase(sqlWithoutNutrients()));
    auto db = OpenFoodDatabase();
    QVERIFY(db);
    QVERIFY(!SelectValues(*db, "A7"));
    QVERIFY(!db->ErrorMessage().isEmpty());
    QVERIFY(SelectNutrientSequence(*db)); // the connection goes on working

    FoodLookup lookup(*db);
    const FoodFacts& apple = lookup.find("A7");
    QVERIFY(apple.anyFailed());
    QVERIFY(apple.names && apple.measures && !apple.values);
    QVERIFY(apple.valueByTag.isEmpty());
    QCOMPARE(apple.density, 1.0);
    QCOMPARE(apple.nameField("FoodName"), QString("Apple, raw"));

    QVERIFY(broken.removeDatabase());
    QVERIFY(!OpenFoodDatabase());
}

// A handler runs on after a failing statement and closes the connection before it reports; the
// report must still give the reason of a statement that failed.
void TestFoodDatabase::firstFailureIsKeptForTheReport() {
    test::FixtureHome broken(false);
    QVERIFY(broken.buildDatabase(sqlWithoutNutrients()));
    SqliteDatabase db;
    QVERIFY(db.Connect(broken.databasePath()));
    QCOMPARE(db.FirstFailure(), QString());

    FoodLookup lookup(db);
    lookup.prefetch({"A7", "AB007"}); // fails, then find() fails again one by one
    QVERIFY(lookup.find("A7").anyFailed());
    QVERIFY(lookup.nutrientSequence());
    QCOMPARE(db.ErrorMessage(), QString()); // cleared by the success
    QVERIFY(!db.SQLSelect("SELECT * FROM Nowhere"));
    db.Close();
    QCOMPARE(db.FirstFailure(), QString("no such table: Nutrients"));
    QCOMPARE(DatabaseNotReadText(db.FirstFailure()),
             QString("The database couldn't be read.\n\nno such table: Nutrients"));
    QCOMPARE(DatabaseNotReadText(QString()), QString("The database couldn't be read."));

    QVERIFY(db.Connect(broken.databasePath()));
    QCOMPARE(db.FirstFailure(), QString()); // each connection starts afresh
}

QTEST_GUILESS_MAIN(TestFoodDatabase)
#include "tst_fooddatabase.moc"
