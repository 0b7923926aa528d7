// Every seed and every input a fuzzer once failed on, run through the fuzz targets' checks in
// the ordinary and the sanitizer builds.
#include "../../fuzz/FuzzChecks.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString FuzzDir = QStringLiteral(NX_FIXTURE_DIR "/../../fuzz");

using Check = QString (*)(QByteArrayView);

Check CheckOf(const QString& target) {
    if (target == u"dietdocument")
        return nx::fuzz::CheckDietDocument;
    if (target == u"textnumber")
        return nx::fuzz::CheckTextNumber;
    return nx::fuzz::CheckCsv;
}

} // namespace

class TestFuzzRegressions : public QObject {
    Q_OBJECT

  private slots:
    void everyKeptInputPasses_data();
    void everyKeptInputPasses();
    void rowStartingWithByteOrderMarkReadsBack_data();
    void rowStartingWithByteOrderMarkReadsBack();
};

void TestFuzzRegressions::everyKeptInputPasses_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    int count = 0;
    for (const char* target : {"dietdocument", "textnumber", "csvline"}) {
        for (const char* kind : {"corpus", "regressions"}) {
            const QDir dir(QStringLiteral("%1/%2/%3").arg(FuzzDir, kind, target));
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                QTest::addRow("%s/%s/%s", kind, target, qPrintable(name))
                    << QString::fromLatin1(target) << dir.filePath(name);
                ++count;
            }
        }
    }
    QVERIFY2(count > 0, "no fuzz inputs found");
}

void TestFuzzRegressions::everyKeptInputPasses() {
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString failure = CheckOf(target)(bytes);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// QString::fromUtf8 drops a U+FEFF at the start of the text it decodes, so every open and
// save took one off a row whose code letter began with one.
void TestFuzzRegressions::rowStartingWithByteOrderMarkReadsBack_data() {
    QTest::addColumn<nx::DietRowCells>("row");
    const QString bom(QChar(0xFEFF));
    QTest::newRow("code letter") << nx::DietRowCells{"100", "gm", bom + "A", "1", "Apple"};
    QTest::newRow("two marks, nothing else") << nx::DietRowCells{"", "", bom + bom, "", ""};
}

void TestFuzzRegressions::rowStartingWithByteOrderMarkReadsBack() {
    QFETCH(nx::DietRowCells, row);
    for (nx::DocumentForm form : {nx::DocumentForm::Plain, nx::DocumentForm::Resave}) {
        const auto rows = nx::ReadDietDocument(nx::WriteDietDocument({row}, form));
        QVERIFY(rows);
        QCOMPARE(*rows, QList<nx::DietRowCells>{row});
    }
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
