// The amount a user may type and the amount text a selected diet row shows.
#include "details/RowDetails.h"
#include "platform/window/AmountValidator.h"

#include <QTest>

class TestAmountRules : public QObject {
    Q_OBJECT

  private slots:
    // Digits and one point, nine digits at most on each side; a comma is the point. Only the text
    // the program wrote passes beyond that.
    void typedText_data() {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("result"); // null: refused
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("digits") << ""
                                << "0150"
                                << "0150";
        QTest::newRow("point alone") << ""
                                     << "."
                                     << ".";
        QTest::newRow("nine and nine") << ""
                                       << "123456789.123456789"
                                       << "123456789.123456789";
        QTest::newRow("comma") << ""
                               << "1,5"
                               << "1.5";
        QTest::newRow("comma alone") << ""
                                     << ","
                                     << ".";
        QTest::newRow("two commas") << ""
                                    << "1,5," << QString();
        QTest::newRow("comma and point") << ""
                                         << "1.5," << QString();
        QTest::newRow("two points") << ""
                                    << "1..5" << QString();
        QTest::newRow("ten digits") << ""
                                    << "1234567890" << QString();
        QTest::newRow("ten decimals") << ""
                                      << ".1234567890" << QString();
        QTest::newRow("sign") << ""
                              << "-5" << QString();
        QTest::newRow("blank") << ""
                               << "5 " << QString();
        QTest::newRow("exponent") << ""
                                  << "1e5" << QString();
        QTest::newRow("other digits") << "" << QString::fromUtf8("\u0665") << QString();
        QTest::newRow("as written") << "1e400"
                                    << "1e400"
                                    << "1e400";
        QTest::newRow("written, with a comma") << "1,5"
                                               << "1,5"
                                               << "1,5";
        QTest::newRow("written, then typed at") << "1e400"
                                                << "1e4005" << QString();
        QTest::newRow("written, then cut") << "1e400"
                                           << "1e40" << QString();
        QTest::newRow("written, cut to the mask") << "1e400"
                                                  << "1"
                                                  << "1";
    }

    void typedText() {
        QFETCH(QString, written);
        QFETCH(QString, input);
        QFETCH(QString, result);
        nx::AmountValidator validator;
        validator.setWritten(written);
        QString text = input;
        int pos = int(text.size());
        const QValidator::State state = validator.validate(text, pos);
        if (result.isNull()) {
            QCOMPARE(state, QValidator::Invalid);
            return;
        }
        QCOMPARE(state, QValidator::Acceptable);
        QCOMPARE(text, result);
        QCOMPARE(pos, int(input.size()));
    }

    // A number as Str writes it, or the cell as written where no number's text can stand for it.
    void amountShown_data() {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "250"
                               << "250";
        QTest::newRow("leading zeros") << "0080"
                                       << "80";
        QTest::newRow("trailing zeros") << "1.50"
                                        << "1.5";
        QTest::newRow("exponent within range") << "1e3"
                                               << "1000";
        QTest::newRow("negative") << "-5"
                                  << "-5";
        QTest::newRow("marker") << "-"
                                << "0";
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("no number") << "abc"
                                   << "0";
        QTest::newRow("nan") << "nan"
                             << "0";
        QTest::newRow("below the smallest") << "1e-400"
                                            << "0";
        QTest::newRow("beyond the largest") << "1e400"
                                            << "1e400";
        QTest::newRow("beyond, negative") << "-1E400"
                                          << "-1E400";
        QTest::newRow("beyond, with text after") << "1e400 g"
                                                 << "1e400 g";
        QTest::newRow("inf") << "inf"
                             << "inf";
        QTest::newRow("SQLite's Inf") << "-Inf"
                                      << "-Inf";
    }

    void amountShown() {
        QFETCH(QString, cell);
        QFETCH(QString, shown);
        QCOMPARE(nx::AmountShown(cell), shown);
    }
};

QTEST_MAIN(TestAmountRules)
#include "tst_amountrules.moc"
