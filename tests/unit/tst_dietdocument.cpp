#include "diet/DietDocument.h"
#include "platform/files/SafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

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
    void readsUpToEachLimit_data();
    void readsUpToEachLimit();
    void takesNoMoreThanTheLimitsFromAnEndlessStream_data();
    void takesNoMoreThanTheLimitsFromAnEndlessStream();
    void refusesAFileLargerThanTheLimitBeforeItsRows();
    void splitsOffOnlyTheFiveFields_data();
    void splitsOffOnlyTheFiveFields();
    void measuresARowAsItIsWritten_data();
    void measuresARowAsItIsWritten();
    void editsPassALimitWhereTheDocumentWould_data();
    void editsPassALimitWhereTheDocumentWould();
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
    QCOMPARE(nx::ReadDiet(device).result, nx::DietReading::Result::NotADiet);
    QVERIFY2(device.served() <= 64 * 1024, qPrintable(QString::number(device.served())));
}

namespace {

// Limits with every edge a few bytes away: 3 rows; a row of 16 bytes (its line in the re-save
// form, without the line end); a document of 56 bytes, the signatures' 22 and two such rows
// with their line ends.
constexpr nx::DietLimits Small{3, 16, 56};
const QByteArray Head("Kestrelbay\nNutrofex 2\n");

// A row, and its line in the re-save form, of exactly `bytes` bytes.
nx::DietRowCells RowOf(int bytes) {
    return {"2", "gm", "A", "1", QString(bytes - 10, u'x')};
}
QByteArray LineOf(int bytes) {
    return "A\t1\t2\tgm\t" + QByteArray(bytes - 10, 'x') + "\t";
}

// Bytes read as a stream, whose size is not known beforehand.
class Stream final : public QIODevice {
  public:
    explicit Stream(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = qMin(maxSize, qint64(bytes_.size()) - served_);
        std::memcpy(data, bytes_.constData() + served_, size_t(n));
        served_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray bytes_;
    qint64 served_ = 0;
};

} // namespace

Q_DECLARE_METATYPE(nx::DietLimit)

void TestDietDocument::readsUpToEachLimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<nx::DietLimit>("passed");
    QTest::addColumn<int>("rowsOrLine"); // the rows read, or the line past the row limit
    using L = nx::DietLimit;
    QTest::newRow("rows: at the limit") << Head + "\n\n\n" << L::None << 3;
    QTest::newRow("rows: one past") << Head + "\n\n\n\n" << L::Rows << 0;
    QTest::newRow("rows: one past without a line end") << Head + "\n\n\nx" << L::Rows << 0;
    QTest::newRow("row: at the limit") << Head + LineOf(16) + "\n" << L::None << 1;
    QTest::newRow("row: at the limit, CR LF") << Head + LineOf(16) + "\r\n" << L::None << 1;
    QTest::newRow("row: one past") << Head + "\n" + LineOf(17) + "\n" << L::RowBytes << 4;
    QTest::newRow("row: one past, no line end") << Head + LineOf(17) << L::RowBytes << 3;
    // Fields after the fifth are read, though not kept.
    QTest::newRow("row: TABs after the fifth field") << Head + QByteArray(20, '\t') + "\n"
                                                     << L::RowBytes << 3;
    // Saved again, a line gets the re-save form's TAB, and a byte that is no UTF-8 the three
    // bytes of U+FFFD: neither document would open again.
    QTest::newRow("row: plain form at the limit") << Head + LineOf(16).replace("x\t", "xx") + "\n"
                                                  << L::RowBytes << 3;
    QTest::newRow("row: bytes that are no UTF-8") << Head + "A\t1\t2\tgm\t\xFF\xFF\xFF\n"
                                                  << L::RowBytes << 3;
    QTest::newRow("document: at the limit") << Head + LineOf(16) + "\n" + LineOf(16) + "\n"
                                            << L::None << 2;
    QTest::newRow("document: one past") << Head + LineOf(16) + "\n" + LineOf(16) + "\n\n"
                                        << L::DocumentBytes << 0;
    // 55 bytes, but 58 in the re-save form.
    QTest::newRow("document: plain form within, re-save form past")
        << Head + "A\t1\t2\tgm\tx\nA\t1\t2\tgm\tx\nA\t1\t2\tgm\tx\n"
        << L::DocumentBytes << 0;
}

// Each limit is judged alike on a file, whose size is known, and on a stream.
void TestDietDocument::readsUpToEachLimit() {
    QFETCH(QByteArray, bytes);
    QFETCH(nx::DietLimit, passed);
    QFETCH(int, rowsOrLine);
    QBuffer file;
    file.setData(bytes);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Stream stream(bytes);
    for (QIODevice* device : {static_cast<QIODevice*>(&file), static_cast<QIODevice*>(&stream)}) {
        const nx::DietReading reading = nx::ReadDiet(*device, Small);
        QCOMPARE(reading.limit, passed);
        if (passed == nx::DietLimit::None) {
            QCOMPARE(reading.result, nx::DietReading::Result::Read);
            QCOMPARE(reading.rows.size(), rowsOrLine);
        } else {
            QCOMPARE(reading.result, nx::DietReading::Result::PastALimit);
            QVERIFY(reading.rows.isEmpty());
            QCOMPARE(reading.line, passed == nx::DietLimit::RowBytes ? rowsOrLine : 0);
        }
    }
}

void TestDietDocument::takesNoMoreThanTheLimitsFromAnEndlessStream_data() {
    QTest::addColumn<char>("fill");
    QTest::addColumn<nx::DietLimit>("passed");
    QTest::addColumn<qint64>("needed"); // the bytes that pass the limit
    const nx::DietLimits limits = nx::DietDocumentLimits;
    QTest::newRow("one endless line") << 'x' << nx::DietLimit::RowBytes << limits.rowBytes + 2;
    QTest::newRow("endless NUL bytes") << '\0' << nx::DietLimit::RowBytes << limits.rowBytes + 2;
    QTest::newRow("an endless row of TABs")
        << '\t' << nx::DietLimit::RowBytes << limits.rowBytes + 2;
    QTest::newRow("endless empty lines") << '\n' << nx::DietLimit::Rows << qint64(limits.rows) + 1;
}

// A document is never read much past the limit it passes: a line of gigabytes is not held.
void TestDietDocument::takesNoMoreThanTheLimitsFromAnEndlessStream() {
    QFETCH(char, fill);
    QFETCH(nx::DietLimit, passed);
    QFETCH(qint64, needed);
    EndlessDevice device(Head, fill);
    const nx::DietReading reading = nx::ReadDiet(device);
    QCOMPARE(reading.limit, passed);
    QVERIFY(reading.rows.isEmpty());
    const qint64 read = device.served() - Head.size();
    QVERIFY2(read >= needed && read <= needed + 64 * 1024, qPrintable(QString::number(read)));
}

// A file past the size limit, a sparse one of 1.5 GB here, is refused without a row read.
void TestDietDocument::refusesAFileLargerThanTheLimitBeforeItsRows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath("large.nx2"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.write(Head + "A\t7\t10\tgm\tx") > 0);
    QVERIFY(file.resize(1500000000));
    QVERIFY(file.seek(0));
    const nx::DietReading reading = nx::ReadDiet(file);
    QCOMPARE(reading.limit, nx::DietLimit::DocumentBytes);
    QCOMPARE(file.pos(), Head.size());
}

void TestDietDocument::splitsOffOnlyTheFiveFields_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<DietRowCells>("row");
    const DietRowCells apple{"150", "gm", "A", "7", "Apple"};
    QTest::newRow("a million TABs after the fifth field")
        << "A\t7\t150\tgm\tApple" + QByteArray(1000000, '\t') + "end" << apple;
    QTest::newRow("a million TABs and nothing else")
        << QByteArray(1000000, '\t') << DietRowCells{"", "", "", "", ""};
    // Cut before a TAB, a character is no UTF-8, as it would be in the whole line.
    QTest::newRow("a character cut before the sixth field")
        << QByteArray("A\t7\t150\tgm\tApple\xE2\x82\tmore")
        << DietRowCells{"150", "gm", "A", "7", QStringLiteral("Apple\uFFFD\uFFFD")};
}

void TestDietDocument::splitsOffOnlyTheFiveFields() {
    QFETCH(QByteArray, line);
    QFETCH(DietRowCells, row);
    const auto rows = nx::ReadDietDocument(Head + line + "\n");
    QVERIFY(rows.has_value());
    QCOMPARE(*rows, Rows{row});
}

void TestDietDocument::measuresARowAsItIsWritten_data() {
    QTest::addColumn<DietRowCells>("row");
    const QString pair = QString::fromUtf8("\xF0\x9F\x8D\x8E"); // a surrogate pair
    QTest::newRow("ASCII") << DietRowCells{"150", "gm", "A", "7", "Apple"};
    QTest::newRow("two, three and four bytes")
        << DietRowCells{"150", "gm", "É", "7", QStringLiteral("日本 ") + pair};
    QTest::newRow("halves of surrogate pairs alone")
        << DietRowCells{"1", "gm", QString(QChar(0xD800)), QString(QChar(0xDC00)) + "x",
                        pair.left(1) + pair + pair.right(1)};
    QTest::newRow("U+FFFD and U+FEFF") << DietRowCells{"1", "gm", "A", "7", "\uFFFD\uFEFF"};
    QTest::newRow("a TAB and line ends in cells") << DietRowCells{"1\t", "gm", "A\r\n", "7", "x\n"};
    QTest::newRow("empty cells") << DietRowCells{"", "", "", "", ""};
    QTest::newRow("missing cells") << DietRowCells{"1", "gm"};
}

void TestDietDocument::measuresARowAsItIsWritten() {
    QFETCH(DietRowCells, row);
    const QByteArray written = nx::WriteDietDocument({row}, DocumentForm::Resave, "\n");
    QCOMPARE(nx::DietRowLineBytes(row), written.size() - Head.size() - 1);
}

void TestDietDocument::editsPassALimitWhereTheDocumentWould_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<int>("at");
    QTest::addColumn<DietRowCells>("row");
    QTest::addColumn<nx::DietLimit>("passed");
    using L = nx::DietLimit;
    const DietRowCells empty{"", "", "", "", ""};
    const Rows three{empty, empty, empty};
    const Rows full{RowOf(16), RowOf(16)};
    QTest::newRow("a row added to the most rows") << three << 3 << empty << L::Rows;
    QTest::newRow("a row changed in the most rows") << three << 1 << RowOf(16) << L::None;
    QTest::newRow("a row added at the row limit") << Rows{} << 0 << RowOf(16) << L::None;
    QTest::newRow("a row added past the row limit") << Rows{} << 0 << RowOf(17) << L::RowBytes;
    QTest::newRow("a row changed past the row limit") << three << 0 << RowOf(17) << L::RowBytes;
    QTest::newRow("a row added to a full document") << full << 2 << empty << L::DocumentBytes;
    QTest::newRow("a row made longer to fill the document")
        << Rows{RowOf(16), RowOf(15)} << 1 << RowOf(16) << L::None;
    QTest::newRow("a row made longer past the document")
        << Rows{RowOf(16), RowOf(10), empty} << 1 << RowOf(11) << L::DocumentBytes;
}

// What editing may do: the diet it leaves must open again.
void TestDietDocument::editsPassALimitWhereTheDocumentWould() {
    QFETCH(Rows, rows);
    QFETCH(int, at);
    QFETCH(DietRowCells, row);
    QFETCH(nx::DietLimit, passed);
    QCOMPARE(nx::DietLimitPassed(rows, at, row, Small), passed);
    // The diet the edit leaves opens within the limits exactly when the edit is allowed.
    Rows edited = rows;
    if (at < edited.size())
        edited[at] = row;
    else
        edited.append(row);
    QBuffer buffer;
    buffer.setData(nx::WriteDietDocument(edited, DocumentForm::Resave));
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(nx::ReadDiet(buffer, Small).limit, passed);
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
