/*
 * Checks the text-number helpers Val, Str, Format, IsNumeric and TextEquals with Qt Test
 * data-driven slots. Each _data slot builds a table of named rows, and Qt Test runs the matching
 * slot once per row, reading the columns with QFETCH. Val reads text into a double, Str writes a
 * short decimal, and Format rounds to a pattern. The round-trip slot ties the three together, so a
 * change to one must keep the others' output readable.
 */
#include "platform/text/TextNumber.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace nx;

class TestTextNumber : public QObject {
    Q_OBJECT

  private slots:
    void val_data();
    void val();
    void str_data();
    void str();
    void format_data();
    void format();
    void roundTrip_data();
    void roundTrip();
    void isNumeric_data();
    void isNumeric();
    void textEqualsIsExact();
};

// Val reads the longest leading number after blanks and stops at a comma or a bare exponent
// letter, so "12abc" gives 12, "1,5" gives 1 and "2e" gives 2. Text with no number, words like inf
// and nan, and an overflow such as 1e999 all give 0 rather than a non-finite value.
void TestTextNumber::val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank") << " " << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("whole") << "75" << 75.0;
    QTest::newRow("decimal") << "2.25" << 2.25;
    QTest::newRow("leading blanks") << "  1.5" << 1.5;
    QTest::newRow("trailing text") << "12abc" << 12.0;
    QTest::newRow("zero-padded") << "007" << 7.0;
    QTest::newRow("no leading digit") << ".5" << 0.5;
    QTest::newRow("negative") << "-10" << -10.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("comma is no point") << "1,5" << 1.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("bare exponent letter") << "2e" << 2.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("overflow") << "1e999" << 0.0;
    QTest::newRow("infinity word") << "inf" << 0.0;
    QTest::newRow("nan word") << "nan" << 0.0;
    QTest::newRow("hex") << "0x10" << 0.0;
}

void TestTextNumber::val() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = Val(text);
    // The finite check holds for every row. The "-0" check does not depend on the row: Val must
    // not hand back a negative zero.
    QVERIFY(std::isfinite(value));
    QCOMPARE(value, expected);
    QVERIFY(!std::signbit(Val("-0")));
}

// Str trims binary noise, so 0.1 + 0.2 prints "0.3" and 200 * 1.03 prints "206". Up to fifteen
// significant digits survive, as in 123456789.123456. Negative zero, infinity and NaN all print as
// "0".
void TestTextNumber::str_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 75.0 << "75";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("two decimals") << 2.25 << "2.25";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
    QTest::newRow("weight noise") << 200 * 1.03 << "206";
    QTest::newRow("nine and nine") << 123456789.123456 << "123456789.123456";
    QTest::newRow("nine decimals") << 0.000000001 << "0.000000001";
    QTest::newRow("large") << 1e15 << "1000000000000000";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "0";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0";
}

void TestTextNumber::str() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(Str(value), expected);
}

// The count of # after the point sets the decimals. A run of 0 sets a minimum width padded with
// zeros, so 7 in "000" is "007" and 1234 stays "1234". Halves round away from zero on the decimal
// text, so 1.005 gives 1.01 and -1.25 gives -1.3. A result that rounds to zero loses its minus
// sign, and NaN prints as zero.
void TestTextNumber::format_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 75.4 << "######"
                           << "75";
    QTest::newRow("whole rounds half up") << 2.5 << "######"
                                          << "3";
    QTest::newRow("whole zero") << 0.0 << "######"
                                << "0";
    QTest::newRow("below one keeps zero") << 0.5 << "######.#"
                                          << "0.5";
    QTest::newRow("fixed decimals") << 2.0 << "######.##"
                                    << "2.00";
    QTest::newRow("round two") << 1.2345 << "######.##"
                               << "1.23";
    QTest::newRow("round three") << 1.2345 << "######.###"
                                 << "1.235";
    QTest::newRow("decimal half is not binary") << 1.005 << "######.##"
                                                << "1.01";
    QTest::newRow("carry") << 9.9996 << "######.###"
                           << "10.000";
    QTest::newRow("many digits") << 12345678.9 << "######.#"
                                 << "12345678.9";
    QTest::newRow("no minus zero") << -0.0001 << "######.#"
                                   << "0.0";
    QTest::newRow("no minus zero whole") << -0.4 << "######"
                                         << "0";
    QTest::newRow("negative") << -1.25 << "######.#"
                              << "-1.3";
    QTest::newRow("three digits") << 7.0 << "000"
                                  << "007";
    QTest::newRow("three digits wide") << 1234.0 << "000"
                                       << "1234";
    QTest::newRow("three digits rounds") << 41.6 << "000"
                                         << "042";
    QTest::newRow("two digits") << 5.0 << "00"
                                << "05";
    QTest::newRow("two digits zero") << 0.0 << "00"
                                     << "00";
    QTest::newRow("negative filled") << -5.0 << "000"
                                     << "-005";
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "######.#"
                         << "0.0";
}

void TestTextNumber::format() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Format(value, pattern), expected);
}

// What Str and the patterns write must read back through Val as the number written.
void TestTextNumber::roundTrip_data() {
    QTest::addColumn<double>("value");
    QTest::newRow("small") << 0.04;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("typed amount") << 123456789.123456;
    QTest::newRow("negative") << -2.675;
    QTest::newRow("tiny") << 0.0004;
    QTest::newRow("large") << 987654.3215;
}

void TestTextNumber::roundTrip() {
    QFETCH(double, value);
    QCOMPARE(Val(Str(value)), value);
    const struct {
        const char* pattern;
        int decimals;
    } patterns[] = {{"######", 0}, {"######.#", 1}, {"######.##", 2}, {"######.###", 3}};
    for (const auto& p : patterns) {
        const QString text = Format(value, p.pattern);
        const double scale = std::pow(10.0, p.decimals);
        // The written text may be off by half a unit in its last place, plus a relative slack of
        // 1e-9 for large values. For example, 1/3 in "######.##" reads back as 0.33, which is off
        // by about 0.0033, under the 0.005 allowed.
        QVERIFY2(std::fabs(Val(text) - value) <= 0.5 / scale + 1e-9 * std::fabs(value),
                 qPrintable(text));
        // Formatting the read-back value again must give the same text, and passing it through Str
        // must not change the number.
        QCOMPARE(Format(Val(text), p.pattern), text);
        QCOMPARE(Val(text), Val(Str(Val(text))));
    }
}

// IsNumeric accepts a whole or decimal number, possibly signed, with blanks around it. It rejects
// any letter or symbol and text with no digit at all, so "1A" is false even though Val would read
// it as 1.
void TestTextNumber::isNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("digit") << "5" << true;
    QTest::newRow("two digits") << "12" << true;
    QTest::newRow("decimal") << "-1.5" << true;
    QTest::newRow("blanks around") << " 5 " << true;
    QTest::newRow("letter") << "A" << false;
    QTest::newRow("letters") << "AB" << false;
    QTest::newRow("digit then letter") << "1A" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("marker symbol") << "$" << false;
}

void TestTextNumber::isNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsNumeric(text), expected);
}

// The comparison is exact: case and a trailing blank count as differences, while an empty string
// and a null QString are equal.
void TestTextNumber::textEqualsIsExact() {
    QVERIFY(TextEquals("gm", "gm"));
    QVERIFY(!TextEquals("gm", "GM"));
    QVERIFY(!TextEquals("gm", "gm "));
    QVERIFY(TextEquals("", QString()));
}

QTEST_APPLESS_MAIN(TestTextNumber)
#include "tst_textnumber.moc"
