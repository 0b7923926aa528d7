#include "diet/DietDocument.h"
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using nx::DietRowCells;
using nx::DocumentForm;
using Rows = QList<DietRowCells>;

Q_DECLARE_METATYPE(DocumentForm)

namespace {

const Rows SampleDiet{
    {"150", "gm", "A", "12", "Apple"},           {"0150", "ml", "AB", "007", "Milk, whole"},
    {"150.", "gm", "1", "2", "Bread \"white\""}, {"0", "gm", "C", "3", "Crème brûlée"},
    {"-", "-", "$", "-20", "End of Breakfast"},  {"-", "-", "#", "-100", "End of Day 1"},
};

// A stream that never ends: its head, then the same byte for ever. Counts what was taken.
class EndlessDevice final : public QIODevice {
  public:
    EndlessDevice(QByteArray head, char fill) : head_(std::move(head)), fill_(fill) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 served() const { return served_; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        for (qint64 i = 0; i < maxSize; ++i, ++served_)
            data[i] = served_ < head_.size() ? head_[served_] : fill_;
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray head_;
    char fill_;
    qint64 served_ = 0;
};

} // namespace

class TestDietDocument : public QObject {
    Q_OBJECT

  private slots:
    void writesTheDocumentLineByLine_data();
    void writesTheDocumentLineByLine();
    void roundTrip_data();
    void roundTrip();
    void refuses_data();
    void refuses();
    void reads_data();
    void reads();
    void writesLineBreaksAndTabsInCellsAsBlanks_data();
    void writesLineBreaksAndTabsInCellsAsBlanks();
    void survivesJunk_data();
    void survivesJunk();
    void judgesTheSignaturesOnABoundedRead_data();
    void judgesTheSignaturesOnABoundedRead();
    void savedFileOpensAgain();
    void failedWriteReportsAndKeepsTheOldFile();
    void readingAMissingFileOrAFolderFails();
    void savingThroughALinkWritesTheFileItNames();
};

void TestDietDocument::writesTheDocumentLineByLine_data() {
    QTest::addColumn<DocumentForm>("form");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain, CRLF") << DocumentForm::Plain << QByteArray("\r\n")
                                 << QByteArray("Kestrelbay\r\nNutrofex 2\r\n"
                                               "A\t12\t150\tgm\tApple\r\n"
                                               "$\t-20\t-\t-\tEnd of Breakfast\r\n");
    QTest::newRow("re-save, LF") << DocumentForm::Resave << QByteArray("\n")
                                 << QByteArray("Kestrelbay\nNutrofex 2\n"
                                               "A\t12\t150\tgm\tApple\t\n"
                                               "$\t-20\t-\t-\tEnd of Breakfast\t\n");
}

void TestDietDocument::writesTheDocumentLineByLine() {
    QFETCH(DocumentForm, form);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, expected);
    const Rows diet{{"150", "gm", "A", "12", "Apple"}, {"-", "-", "$", "-20", "End of Breakfast"}};
    QCOMPARE(nx::WriteDietDocument(diet, form, lineEnd), expected);
}

void TestDietDocument::roundTrip_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<DocumentForm>("form");
    QTest::addColumn<QByteArray>("lineEnd");

    for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
        const char* end = lineEnd.size() == 2 ? "CRLF" : "LF";
        QTest::addRow("foods and markers, plain, %s", end)
            << SampleDiet << DocumentForm::Plain << lineEnd;
        QTest::addRow("foods and markers, re-save, %s", end)
            << SampleDiet << DocumentForm::Resave << lineEnd;
        QTest::addRow("empty diet, re-save, %s", end) << Rows{} << DocumentForm::Resave << lineEnd;
    }
    QTest::newRow("row of empty cells") << Rows{{"", "", "", "", ""}, {"1", "gm", "A", "1", ""}}
                                        << DocumentForm::Plain << QByteArray(nx::PlatformLineEnd);
}

void TestDietDocument::roundTrip() {
    QFETCH(Rows, rows);
    QFETCH(DocumentForm, form);
    QFETCH(QByteArray, lineEnd);
    const auto read = nx::ReadDietDocument(nx::WriteDietDocument(rows, form, lineEnd));
    QVERIFY(read.has_value());
    QCOMPARE(*read, rows);
}

void TestDietDocument::refuses_data() {
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("first line alone") << QByteArray("Kestrelbay");
    QTest::newRow("first line alone, ended") << QByteArray("Kestrelbay\r\n");
    QTest::newRow("blank after first line") << QByteArray("Kestrelbay \r\nNutrofex 2\r\n");
    QTest::newRow("blank before first line") << QByteArray(" Kestrelbay\r\nNutrofex 2\r\n");
    QTest::newRow("TAB after second line") << QByteArray("Kestrelbay\r\nNutrofex 2\t\r\n");
    QTest::newRow("lines swapped") << QByteArray("Nutrofex 2\r\nKestrelbay\r\n");
    QTest::newRow("other letter case") << QByteArray("kestrelbay\r\nNutrofex 2\r\n");
    QTest::newRow("blank line first") << QByteArray("\r\nKestrelbay\r\nNutrofex 2\r\n");
    QTest::newRow("CR line ends only") << QByteArray("Kestrelbay\rNutrofex 2\rA\t1\t2\tgm\tX\r");
    QTest::newRow("two CRs before LF") << QByteArray("Kestrelbay\r\r\nNutrofex 2\r\n");
    QTest::newRow("byte-order mark twice")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFKestrelbay\nNutrofex 2\n");
    QTest::newRow("UTF-16 document") << QByteArray::fromRawData(
        reinterpret_cast<const char*>(u"Kestrelbay\nNutrofex 2\n"), 2 * 22);
    QTest::newRow("NUL inside signature") << QByteArray("Kestrel\0bay\nNutrofex 2\n", 23);
}

void TestDietDocument::refuses() {
    QFETCH(QByteArray, bytes);
    QVERIFY(!nx::ReadDietDocument(bytes).has_value());
}

void TestDietDocument::reads_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("expected");

    const Rows apple{{"150", "gm", "A", "12", "Apple"}};
    QTest::newRow("signature lines alone") << QByteArray("Kestrelbay\r\nNutrofex 2\r\n") << Rows{};
    QTest::newRow("no line end after the signature")
        << QByteArray("Kestrelbay\r\nNutrofex 2") << Rows{};
    QTest::newRow("CRLF") << QByteArray("Kestrelbay\r\nNutrofex 2\r\nA\t12\t150\tgm\tApple\r\n")
                          << apple;
    QTest::newRow("LF") << QByteArray("Kestrelbay\nNutrofex 2\nA\t12\t150\tgm\tApple\n") << apple;
    QTest::newRow("last line without line end")
        << QByteArray("Kestrelbay\r\nNutrofex 2\r\nA\t12\t150\tgm\tApple") << apple;
    QTest::newRow("byte-order mark before line 1")
        << QByteArray("\xEF\xBB\xBFKestrelbay\r\nNutrofex 2\r\nA\t12\t150\tgm\tApple\r\n") << apple;
    QTest::newRow("re-save form") << QByteArray("Kestrelbay\nNutrofex 2\nA\t12\t150\tgm\tApple\t\n")
                                  << apple;
    QTest::newRow("three fields") << QByteArray("Kestrelbay\nNutrofex 2\nA\t12\t150\n")
                                  << Rows{{"150", "", "A", "12", ""}};
    QTest::newRow("seven fields") << QByteArray(
                                         "Kestrelbay\nNutrofex 2\nA\t12\t150\tgm\tApple\tx\ty\n")
                                  << apple;
    QTest::newRow("empty line in the middle")
        << QByteArray("Kestrelbay\nNutrofex 2\n\nA\t12\t150\tgm\tApple\n")
        << Rows{{"", "", "", "", ""}, apple[0]};
    QTest::newRow("empty line at the end")
        << QByteArray("Kestrelbay\nNutrofex 2\nA\t12\t150\tgm\tApple\n\n")
        << Rows{apple[0], {"", "", "", "", ""}};
    QTest::newRow("blanks kept") << QByteArray(
                                        "Kestrelbay\nNutrofex 2\n A \t 12\t150 \tgm\t Apple \n")
                                 << Rows{{"150 ", "gm", " A ", " 12", " Apple "}};
    QTest::newRow("invalid UTF-8 in a name")
        << QByteArray("Kestrelbay\nNutrofex 2\nA\t12\t150\tgm\tAp\xFF\xC3ple\n")
        << Rows{{"150", "gm", "A", "12", QString::fromUtf8("Ap\xFF\xC3ple")}};
}

void TestDietDocument::reads() {
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, expected);
    const auto rows = nx::ReadDietDocument(bytes);
    QVERIFY(rows.has_value());
    QCOMPARE(*rows, expected);
    for (const DietRowCells& row : *rows)
        QCOMPARE(row.size(), 5);
}

void TestDietDocument::writesLineBreaksAndTabsInCellsAsBlanks_data() {
    QTest::addColumn<DietRowCells>("row");
    QTest::addColumn<DietRowCells>("readBack");

    QTest::newRow("TAB in a food name") << DietRowCells{"1", "gm", "A", "1", "Ham\tcooked"}
                                        << DietRowCells{"1", "gm", "A", "1", "Ham cooked"};
    QTest::newRow("LF in a food name") << DietRowCells{"1", "gm", "A", "1", "Ham\ncooked"}
                                       << DietRowCells{"1", "gm", "A", "1", "Ham cooked"};
    QTest::newRow("CRLF in a code") << DietRowCells{"1", "gm", "A\r\n", "1", "Ham"}
                                    << DietRowCells{"1", "gm", "A  ", "1", "Ham"};
    QTest::newRow("CR at the end of a name")
        << DietRowCells{"1", "gm", "A", "1", "Ham\r"} << DietRowCells{"1", "gm", "A", "1", "Ham "};
}

void TestDietDocument::writesLineBreaksAndTabsInCellsAsBlanks() {
    QFETCH(DietRowCells, row);
    QFETCH(DietRowCells, readBack);
    const DietRowCells after{"2", "ml", "B", "2", "Tea"};
    for (DocumentForm form : {DocumentForm::Plain, DocumentForm::Resave}) {
        for (const QByteArray& lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
            const auto rows =
                nx::ReadDietDocument(nx::WriteDietDocument({row, after}, form, lineEnd));
            QVERIFY(rows.has_value());
            QCOMPARE(*rows, (Rows{readBack, after}));
        }
    }
}

void TestDietDocument::survivesJunk_data() {
    QTest::addColumn<QByteArray>("body");

    QRandomGenerator random(20240501);
    QByteArray junk(64 * 1024, Qt::Uninitialized);
    for (char& byte : junk)
        byte = char(random.bounded(256));
    QTest::newRow("random bytes") << junk;
    QTest::newRow("very long line") << QByteArray(4 * 1024 * 1024, 'x');
    QTest::newRow("NUL bytes") << QByteArray(1000, '\0');
    QTest::newRow("lone UTF-8 lead bytes") << QByteArray("\xE2\x82\t\xF0\t\xC3\n\xE2");
}

void TestDietDocument::survivesJunk() {
    QFETCH(QByteArray, body);
    QVERIFY(!nx::ReadDietDocument(body).has_value());
    const auto rows = nx::ReadDietDocument("Kestrelbay\r\nNutrofex 2\r\n" + body);
    QVERIFY(rows.has_value());
    QCOMPARE(rows->size(), body.count('\n') + (body.endsWith('\n') ? 0 : 1));
    for (const DietRowCells& row : *rows)
        QCOMPARE(row.size(), 5);
}

void TestDietDocument::judgesTheSignaturesOnABoundedRead_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<char>("fill");
    QTest::newRow("endless first line") << QByteArray() << 'x';
    QTest::newRow("endless NUL bytes") << QByteArray() << '\0';
    QTest::newRow("first signature, then an endless line") << QByteArray("Kestrelbay\r\n") << 'y';
    QTest::newRow("first signature, its blank endless")
        << QByteArray("\xEF\xBB\xBFKestrelbay") << ' ';
}

// A file that is not a diet is refused after a few bytes, however long it is.
void TestDietDocument::judgesTheSignaturesOnABoundedRead() {
    QFETCH(QByteArray, head);
    QFETCH(char, fill);
    EndlessDevice device(head, fill);
    QVERIFY(!nx::ReadDietDocument(device).has_value());
    QVERIFY2(device.served() <= 64 * 1024, qPrintable(QString::number(device.served())));
}

void TestDietDocument::savedFileOpensAgain() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("Lunch.nx2");
    QVERIFY(nx::WriteFileSafely(path, "old and longer content"));
    QString error;
    QVERIFY(
        nx::WriteFileSafely(path, nx::WriteDietDocument(SampleDiet, DocumentForm::Resave), &error));
    QVERIFY(error.isEmpty());

    const auto bytes = nx::ReadWholeFile(path);
    QVERIFY(bytes.has_value());
    QVERIFY(!bytes->startsWith("\xEF\xBB\xBF"));
    const auto rows = nx::ReadDietDocument(*bytes);
    QVERIFY(rows.has_value());
    QCOMPARE(*rows, SampleDiet);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Lunch.nx2"});
}

void TestDietDocument::failedWriteReportsAndKeepsTheOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    QVERIFY(!nx::WriteFileSafely(dir.filePath("missing/Lunch.nx2"), "x", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath("missing/Lunch.nx2")));

    // A file nobody may write is refused, also for root, and keeps its content and mode.
    const QString path = dir.filePath("Lunch.nx2");
    QVERIFY(nx::WriteFileSafely(path, "kept"));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser));
    error.clear();
    QVERIFY(!nx::WriteFileSafely(path, "replaced", &error));
    QCOMPARE(error, QString::fromLatin1(nx::ReadOnlyFileReason));
    QCOMPARE(nx::ReadWholeFile(path).value_or("?"), QByteArray("kept"));
    const QFile::Permissions ownerGroupOther(0x7077); // not what this user may do
    QCOMPARE(QFileInfo(path).permissions() & ownerGroupOther, QFile::ReadOwner);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lunch.nx2"});
}

void TestDietDocument::readingAMissingFileOrAFolderFails() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(!nx::ReadWholeFile(dir.filePath("absent.nx2")).has_value());
    QVERIFY(!nx::ReadWholeFile(dir.path()).has_value());
}

// A symbolic link stays a link, for a new file and an existing one alike.
void TestDietDocument::savingThroughALinkWritesTheFileItNames() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("real.nx2");
    const QString link = dir.filePath("link.nx2");
    QVERIFY(QFile::link(target, link));
    for (const QByteArray& content : {QByteArray("first"), QByteArray("second")}) {
        QString error;
        QVERIFY2(nx::WriteFileSafely(link, content, &error), qPrintable(error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(nx::ReadWholeFile(target).value_or("?"), content);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"link.nx2", "real.nx2"}));
}

QTEST_GUILESS_MAIN(TestDietDocument)
#include "tst_dietdocument.moc"
