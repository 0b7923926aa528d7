#include "fooddb/FoodRules.h"
#include "fooddb/RunningTotal.h"
#include "platform/text/TextNumber.h"

#include <QTest>

#include <limits>

using namespace nx;

namespace {

// CSM rows with the given Density texts.
RecordSet measures(const QStringList& densities) {
    QVector<QStringList> rows;
    for (const QString& d : densities)
        rows << QStringList{"X1", d, "USDA"};
    return RecordSet({"FoodCode", "Density", "DeeBee"}, rows);
}

} // namespace

class TestFoodRules : public QObject {
    Q_OBJECT

  private slots:
    void foodCode_data();
    void foodCode();
    void nutrientDataViewCode_data();
    void nutrientDataViewCode();
    void factorAndWeight_data();
    void factorAndWeight();
    void firstValueByTag();
    void contribution();
    void storedNumber_data();
    void storedNumber();
    void displayPattern_data();
    void displayPattern();
    void runningTotal_data();
    void runningTotal();
    void runningTotalWithoutContribution();
};

void TestFoodRules::foodCode_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("key");
    QTest::newRow("one letter") << "A"
                                << "7"
                                << "A7";
    QTest::newRow("one letter keeps zeros") << "A"
                                            << "007"
                                            << "A007";
    QTest::newRow("two letters pad") << "AB"
                                     << "7"
                                     << "AB007";
    QTest::newRow("two letters 42") << "AB"
                                    << "42"
                                    << "AB042";
    QTest::newRow("two letters 123") << "AB"
                                     << "123"
                                     << "AB123";
    QTest::newRow("two letters wide") << "AB"
                                      << "1234"
                                      << "AB1234";
    QTest::newRow("numeric letter") << "5"
                                    << "7"
                                    << "57";
    QTest::newRow("two numeric letters") << "12"
                                         << "7"
                                         << "12007";
    QTest::newRow("marker") << "$"
                            << "-20"
                            << "$-20";
}

void TestFoodRules::foodCode() {
    QFETCH(QString, letters);
    QFETCH(QString, number);
    QFETCH(QString, key);
    QCOMPARE(FoodCode(letters, number), key);
}

void TestFoodRules::nutrientDataViewCode_data() {
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("shownLetters");
    QTest::addColumn<QString>("shownNumber");
    QTest::newRow("numeric letter") << "5"
                                    << "7"
                                    << "05"
                                    << "007";
    QTest::newRow("two numeric letters") << "12"
                                         << "7"
                                         << "12"
                                         << "007";
    QTest::newRow("two letters unchanged") << "AB"
                                           << "7"
                                           << "AB"
                                           << "7";
    QTest::newRow("one letter unchanged") << "A"
                                          << "007"
                                          << "A"
                                          << "007";
}

void TestFoodRules::nutrientDataViewCode() {
    QFETCH(QString, letters);
    QFETCH(QString, number);
    QFETCH(QString, shownLetters);
    QFETCH(QString, shownNumber);
    const NutrientDataCode code = NutrientDataViewCode(letters, number);
    QCOMPARE(code.codeLetters, shownLetters);
    QCOMPARE(code.codeNumber, shownNumber);
    QCOMPARE(code.foodCode, shownLetters + shownNumber);
}

void TestFoodRules::factorAndWeight_data() {
    QTest::addColumn<QStringList>("densities"); // Density of each CSM row; none: no row
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("weight");
    QTest::newRow("empty density ml") << QStringList{""} << "50"
                                      << "ml" << 0.5 << "50";
    QTest::newRow("density ml") << QStringList{"1.5"} << "50"
                                << "ml" << 0.75 << "75";
    QTest::newRow("density gm") << QStringList{"1.5"} << "50"
                                << "gm" << 0.5 << "50";
    QTest::newRow("empty unit") << QStringList{"1.5"} << "50"
                                << "" << 0.75 << "50";
    QTest::newRow("other unit") << QStringList{"1.03"} << "200"
                                << "oz" << 2.06 << "200";
    QTest::newRow("noise-free weight") << QStringList{"1.03"} << "200"
                                       << "ml" << 2.06 << "206";
    QTest::newRow("zero density") << QStringList{"0"} << "50"
                                  << "ml" << 0.0 << "0";
    QTest::newRow("blank density is 0") << QStringList{" "} << "50"
                                        << "ml" << 0.0 << "0";
    QTest::newRow("no CSM row") << QStringList{} << "50"
                                << "ml" << 0.5 << "50";
    QTest::newRow("first row counts") << QStringList{"2", "3"} << "10"
                                      << "ml" << 0.2 << "20";
    QTest::newRow("empty amount") << QStringList{"1.5"} << ""
                                  << "ml" << 0.0 << "0";
    QTest::newRow("unit is exact") << QStringList{"2"} << "100"
                                   << "GM" << 2.0 << "100";
    // Beyond a double's range a density or an amount is no number: 0 would pass for one.
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("density beyond range") << QStringList{"1e400"} << "50"
                                          << "ml" << inf << "overflow";
    QTest::newRow("amount beyond range") << QStringList{""} << "1e309"
                                         << "gm" << inf << "overflow";
    QTest::newRow("amount inf") << QStringList{"2"} << "inf"
                                << "ml" << inf << "overflow";
    QTest::newRow("amount as typed") << QStringList{"2"} << "0150."
                                     << "ml" << 3.0 << "300";
}

void TestFoodRules::factorAndWeight() {
    QFETCH(QStringList, densities);
    QFETCH(QString, amount);
    QFETCH(QString, unit);
    QFETCH(double, factor);
    QFETCH(QString, weight);
    const double density = FoodDensity(measures(densities));
    QCOMPARE(PortionFactor(AmountFromText(amount), unit, density), factor);
    QCOMPARE(StrFigure(WeightInGrams(AmountFromText(amount), unit, density)), weight);
}

void TestFoodRules::firstValueByTag() {
    const RecordSet values(
        {"FoodCode", "Tag", "Nutrient"},
        {{"R1", "PROT", "2.7"}, {"R1", "FAT", ""}, {"R1", "PROT", "9.9"}, {"R1", "prot", "5"}});
    const QHash<QString, QString> byTag = FirstValueByTag(values);
    QCOMPARE(byTag.value("PROT"), QString("2.7"));
    QVERIFY(byTag.contains("FAT")); // an empty text is a value, not "no value"
    QCOMPARE(byTag.value("FAT"), QString());
    QVERIFY(!byTag.contains("FE"));
    QCOMPARE(byTag.value("prot"), QString("5")); // tags compare exactly
    QVERIFY(FirstValueByTag(RecordSet({"FoodCode"}, {{"R1"}})).isEmpty());
}

void TestFoodRules::contribution() {
    // 200 ml of a food with density 1.5 and 10 per 100 g adds 30.
    QCOMPARE(NutrientContribution("10", PortionFactor(200, "ml", 1.5)), 30.0);
    QCOMPARE(NutrientContribution("2", PortionFactor(250, "gm", 1.5)), 5.0);
    QCOMPARE(NutrientContribution("", 2.0), 0.0);
}

// Only a number beyond a double's range reads otherwise than Val reads it.
void TestFoodRules::storedNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("1e400") << "1e400" << inf;
    QTest::newRow("-1e400 after blanks") << "  -1e400" << -inf;
    QTest::newRow("1.5e999kg") << "1.5e999kg" << inf;
    QTest::newRow("SQLite's Inf") << "Inf" << inf;
    QTest::newRow("SQLite's -Inf") << "-Inf" << -inf;
    QTest::newRow("inf as C writes it") << " inf " << inf;
    QTest::newRow("-INF") << "-INF" << -inf;
    QTest::newRow("too small") << "1e-400" << 0.0;
    QTest::newRow("zero") << "0.000" << 0.0;
    QTest::newRow("a word") << "Info" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("plain") << " 2.5e3" << 2500.0;
    QTest::newRow("exponent without digits") << "2e" << 2.0;
}

void TestFoodRules::storedNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(nx::StoredNumber(text), value);
}

void TestFoodRules::displayPattern_data() {
    QTest::addColumn<QString>("decPlaces");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown"); // 1.2345 written with the pattern
    QTest::newRow("0") << "0"
                       << "######"
                       << "1";
    QTest::newRow("1") << "1"
                       << "######.#"
                       << "1.2";
    QTest::newRow("2") << "2"
                       << "######.##"
                       << "1.23";
    QTest::newRow("3") << "3"
                       << "######.###"
                       << "1.235";
    QTest::newRow("4") << "4"
                       << "######.###"
                       << "1.235";
    QTest::newRow("empty") << ""
                           << "######.###"
                           << "1.235";
    QTest::newRow("blank before digit") << " 2"
                                        << "######.###"
                                        << "1.235";
    QTest::newRow("1.0") << "1.0"
                         << "######.###"
                         << "1.235";
}

void TestFoodRules::displayPattern() {
    QFETCH(QString, decPlaces);
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    QCOMPARE(DisplayPattern(decPlaces), pattern);
    QCOMPARE(Format(1.2345, DisplayPattern(decPlaces)), shown);
}

void TestFoodRules::runningTotal_data() {
    QTest::addColumn<double>("contribution");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("decPlaces");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten times 0.04, one decimal") << 0.04 << 10 << "1"
                                                 << "0.4";
    QTest::newRow("three times 0.4, no decimals") << 0.4 << 3 << "0"
                                                  << "1";
    QTest::newRow("two times 0.6, no decimals") << 0.6 << 2 << "0"
                                                << "1";
    QTest::newRow("two times 0.04, one decimal") << 0.04 << 2 << "1"
                                                 << "0.1";
    QTest::newRow("zero still writes") << 0.0 << 1 << "2"
                                       << "0.00";
}

// The total is kept exact; only the shown text is rounded.
void TestFoodRules::runningTotal() {
    QFETCH(double, contribution);
    QFETCH(int, times);
    QFETCH(QString, decPlaces);
    QFETCH(QString, shown);
    RunningTotal total;
    for (int i = 0; i < times; ++i)
        total.add(contribution);
    QVERIFY(total.any);
    QCOMPARE(total.text(DisplayPattern(decPlaces)), shown);
    QCOMPARE(total.textOr(DisplayPattern(decPlaces), "-"), shown);
}

void TestFoodRules::runningTotalWithoutContribution() {
    RunningTotal total;
    QVERIFY(!total.any);
    QCOMPARE(total.textOr("######", "-"), QString("-"));
    total.add(2.5);
    total.reset();
    QCOMPARE(total.textOr("######", " "), QString(" "));
}

QTEST_APPLESS_MAIN(TestFoodRules)
#include "tst_foodrules.moc"
