// Diet documents through the real commands: Save, Save As, Open, New, the save prompt and quit.
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "app/NXMenuBar.h"
#include "app/Nutrofex2.h"
#include "diet/DietDocument.h"
#include "diet/SavePrompts.h"
#include "mainwindow/Nutrofex.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using nx::test::ScriptedModals;
using nx::test::SetRows;
using Rows = QList<QStringList>;

using nx::test::Bytes;
using nx::test::WriteBytes;

namespace {

const QString EmptyDiet = QStringLiteral("The Diet is empty");
const QString NotSaved = QStringLiteral("The diet was not saved.");
const QString NotOpened = QStringLiteral("The diet file could not be opened.");
const QString NotNutrofex = QStringLiteral("This does not appear to be a Nutrofex File.");
const QString SavePrompt = QStringLiteral("Do you want to save the current diet?");

const Rows Saved{{"150", "gm", "A", "7", "Apple, raw"}, {"-", "-", "$", "-20", "End of Breakfast"}};
const Rows Unsaved = Saved + Rows{{"250", "ml", "AB", "7", "Milk, whole"}};
const Rows Other{{"0150", "gm", "B", "1", "Baker's bread roll"},
                 {"-", "-", "#", "-100", "End of Day 1"}};

// The five cells of every diet row.
Rows RowsOf(const nx::ListBox* list) {
    return nx::test::RowsOf(list, 5);
}

QByteArray Document(const Rows& rows) {
    return nx::WriteDietDocument(QList<nx::DietRowCells>(rows.begin(), rows.end()),
                                 nx::DocumentForm::Plain);
}

int ModeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Files named by bytes that are not UTF-8, which a QString can't hold.
bool WriteRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written =
        fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

QByteArray ReadRaw(const QByteArray& path) {
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray();
    return file.readAll();
}

// What this process has read so far, in bytes, whichever way it read them.
qint64 BytesReadByThisProcess() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// A reader waiting on a named pipe would wait for ever: after a while this opens the pipe for
// writing and closes it, which lets the reader go on, and tells the test it had to.
class PipeWatchdog {
  public:
    PipeWatchdog(const QString& pipe, std::chrono::seconds patience)
        : thread_([this, name = QFile::encodeName(pipe), patience] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, patience, [this] { return stopped_; }))
                  return;
              fired_ = true;
              const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          }) {}
    ~PipeWatchdog() { stop(); }
    // True when the reader had to be let go.
    bool stop() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        done_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool stopped_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// The document state a command may change, for comparing before and after.
struct DocumentState {
    Rows rows;
    bool dirty;
    QString dietFile;
    bool bound;
    QString path;
    QString name;

    static DocumentState Of(const Nutrofex* w) {
        return {RowsOf(w->DietList), w->DirtyLaundry(),      w->DietFile,
                w->FileHasGotName,   w->DietPath->Caption(), DietFileName};
    }
    bool operator==(const DocumentState&) const = default;
};

char* toString(const DocumentState& s) {
    QStringList rows;
    for (const QStringList& r : s.rows)
        rows << r.join(QLatin1Char('|'));
    return qstrdup(qPrintable(QStringLiteral("rows [%1] dirty %2 file %3 bound %4 path %5 name %6")
                                  .arg(rows.join(QStringLiteral(", ")))
                                  .arg(s.dirty)
                                  .arg(s.dietFile)
                                  .arg(s.bound)
                                  .arg(s.path, s.name)));
}

enum class Command { Open, New, Quit };
enum class Binding { Unbound, HeldFile, Bound };
enum class SaveOutcome { Writes, DialogCancelled, WriteFails, EmptyDiet };

} // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Binding)
Q_DECLARE_METATYPE(SaveOutcome)

class TestDietDocuments : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    QTemporaryDir dir;
    Nutrofex* w = nullptr;

    QString file(const QString& name) const { return dir.filePath(name); }

    // The window starts each test unbound and clean, with no file held.
    void resetDocument() {
        w->DietList->DeleteAllRows();
        w->DietFile.clear();
        w->FileHasGotName = false;
        w->SaveDietAsCancelled = false;
        w->DietPath->SetCaption(QString());
        DietFileName.clear();
        w->SetDirtyLaundry(false);
    }

    void setDiet(const Rows& rows, bool dirty) {
        SetRows(w->DietList, rows);
        w->SetDirtyLaundry(dirty);
    }

    // Binds the window to a document of the saved rows at path, as "Open Diet" does.
    void bindTo(const QString& path) {
        QVERIFY(WriteBytes(path, Document(Saved)));
        modals.answerFile(path);
        w->OpenDiet();
        QVERIFY(w->FileHasGotName);
        QCOMPARE(RowsOf(w->DietList), Saved);
    }

    void expectPrompts(const QStringList& starts) {
        const QStringList shown = modals.takePrompts();
        QCOMPARE(shown.size(), starts.size());
        for (int i = 0; i < starts.size(); ++i)
            QVERIFY2(shown[i].startsWith(starts[i]), qPrintable(shown[i]));
    }

    Rows reopen(const QString& path) {
        w->NewDiet();
        modals.answerFile(path);
        w->OpenDiet();
        return RowsOf(w->DietList);
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
    }

    // Each test stands alone: the window is made by the first test that runs.
    void init() {
        if (!w) {
            w = Nutrofex::Instance();
            modals.takeMessages();
            modals.takeBeeps();
        }
        resetDocument();
    }

    void quitWithOnlyTheSplashAsksNothing() {
        // Only the splash is open: the window a test made goes first.
        delete w;
        w = nullptr;
        QVERIFY(!Nutrofex::Exists());
        QVERIFY(!Nutrofex2::Instance().Event_CancelClose());
        QVERIFY(!Nutrofex::Exists());
        QVERIFY(modals.leftovers().isEmpty());
    }

    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset(); // a failed test must not fail the next ones
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    void saveWritesBothFormsAndReadsBack_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QStringList>("rowLines"); // in the plain form
        QTest::newRow("amounts as typed")
            << Rows{{"0150", "gm", "A", "7", "Apple, raw"},
                    {"150.", "ml", "AB", "7", "Milk, whole"},
                    {"0", "gm", "12", "7", "Rice, boiled"}}
            << QStringList{"A\t7\t0150\tgm\tApple, raw", "AB\t7\t150.\tml\tMilk, whole",
                           "12\t7\t0\tgm\tRice, boiled"};
        QTest::newRow("markers") << Rows{{"-", "-", "$", "-20", "End of Breakfast"},
                                         {"-", "-", "#", "-5000", "End of Day 50"},
                                         {"2", "gm", "$", "-70", "End of During Evening"}}
                                 << QStringList{"$\t-20\t-\t-\tEnd of Breakfast",
                                                "#\t-5000\t-\t-\tEnd of Day 50",
                                                "$\t-70\t2\tgm\tEnd of During Evening"};
        QTest::newRow("empty diet") << Rows{} << QStringList{};
    }

    void saveWritesBothFormsAndReadsBack() {
        QFETCH(Rows, rows);
        QFETCH(QStringList, rowLines);
        QAction* saveItem = NXMenuBar::Instance().FileSaveDiet();
        const QString path = file(QStringLiteral("roundtrip.nx2"));
        QFile::remove(path);
        auto expected = [&](const QString& rowEnd) {
            QByteArray bytes =
                QByteArray("Kestrelbay") + nx::PlatformLineEnd + "Nutrofex 2" + nx::PlatformLineEnd;
            for (const QString& line : rowLines)
                bytes += (line + rowEnd).toUtf8() + nx::PlatformLineEnd;
            return bytes;
        };

        // First save: the plain form, through the save dialog. An empty diet is refused there,
        // so it is written only by a re-save of a bound diet.
        setDiet(rows.isEmpty() ? Saved : rows, true);
        modals.answerFile(path);
        w->SaveDiet();
        const QList<ScriptedModals::Dialog> dialogs = modals.takeDialogs();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].kind, QStringLiteral("save"));
        QCOMPARE(dialogs[0].filter, QStringLiteral("Diet (*.nx2)"));
        QCOMPARE(dialogs[0].suggestedName, QStringLiteral("Untitled.nx2"));
        if (!rows.isEmpty())
            QCOMPARE(Bytes(path), expected(QString()));
        QVERIFY(w->FileHasGotName);
        QVERIFY(!w->DirtyLaundry());
        QVERIFY(!saveItem->isEnabled());
        QCOMPARE(w->DietPath->Caption(), Native(path));
        QCOMPARE(DietFileName, QStringLiteral("roundtrip.nx2"));

        // Re-save after a change: no dialog, every row line ends with one more TAB.
        setDiet(rows, true);
        w->SaveDiet();
        QVERIFY(modals.takeDialogs().isEmpty());
        QCOMPARE(Bytes(path), expected(QStringLiteral("\t")));
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(reopen(path), rows);

        // Save As writes the plain form again, whatever form the file it came from had.
        if (!rows.isEmpty()) {
            const QString copy = file(QStringLiteral("roundtrip-copy.nx2"));
            modals.answerFile(copy);
            w->SaveDietAs();
            QVERIFY(!w->SaveDietAsCancelled);
            QCOMPARE(Bytes(copy), expected(QString()));
            QCOMPARE(DietFileName, QStringLiteral("roundtrip-copy.nx2"));
            QCOMPARE(reopen(copy), rows);
        }
        QCOMPARE(w->DietFile, rows.isEmpty() ? path : file(QStringLiteral("roundtrip-copy.nx2")));
        QVERIFY(w->FileHasGotName);
        QVERIFY(!w->DirtyLaundry());
        QVERIFY(!saveItem->isEnabled());
    }

    void saveAddsTheExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "week"
                                      << "week.nx2";
        QTest::newRow("another extension") << "week.txt"
                                           << "week.txt.nx2";
        QTest::newRow("with extension") << "week.nx2"
                                        << "week.nx2";
        QTest::newRow("extension in capitals") << "WEEK.NX2"
                                               << "WEEK.NX2";
    }

    void saveAddsTheExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        setDiet(Saved, true);
        modals.answerFile(file(typed));
        w->SaveDietAs();
        QVERIFY(QFileInfo(file(written)).isFile());
        QCOMPARE(w->DietFile, file(written));
        QCOMPARE(DietFileName, written);
        QVERIFY(QFile::remove(file(written)));
    }

    // The dialogs start in the folder of the diet's file; with none yet, where the dialog
    // itself starts (the documents folder). New Diet keeps the folder of the file last used.
    void dialogsStartInTheFolderOfTheDietFile() {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        const QString sub = file(QStringLiteral("sub"));
        auto folders = [&] {
            setDiet(Saved, false);
            modals.answerFile(QString());
            w->SaveDietAs();
            modals.answerFile(QString());
            w->OpenDiet();
            QStringList shown;
            for (const ScriptedModals::Dialog& d : modals.takeDialogs())
                shown << d.kind + QLatin1Char(' ') + d.folder;
            return shown;
        };
        QCOMPARE(folders(), (QStringList{"save ", "open "}));
        modals.answerFile(file(QStringLiteral("sub/week")));
        w->SaveDietAs();
        QCOMPARE(modals.takeDialogs().value(0).extension, QStringLiteral(".nx2"));
        QCOMPARE(folders(), (QStringList{"save " + sub, "open " + sub}));
        w->NewDiet();
        QCOMPARE(folders(), (QStringList{"save " + sub, "open " + sub}));
    }

    void emptyDietNeedsABoundFile() {
        for (bool saveAs : {false, true}) {
            setDiet({}, true);
            saveAs ? w->SaveDietAs() : w->SaveDiet();
            const QList<ScriptedModals::Message> shown = modals.takeMessages();
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].prompt, EmptyDiet);
            QCOMPARE(shown[0].buttons, int(nx::MsgStopOk));
            QCOMPARE(shown[0].title, QStringLiteral("Error: Empty Diet"));
            QVERIFY(modals.takeDialogs().isEmpty());
            QVERIFY(w->DirtyLaundry());
            QVERIFY(!w->FileHasGotName);
            QCOMPARE(w->SaveDietAsCancelled, saveAs);
        }
    }

    void openReadsEitherLineEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        const Rows two{{"150", "gm", "A", "7", "Apple, raw"},
                       {"-", "-", "$", "-20", "End of Breakfast"}};
        QTest::newRow("CRLF") << QByteArray(
                                     "Kestrelbay\r\nNutrofex 2\r\nA\t7\t150\tgm\tApple, raw\r\n"
                                     "$\t-20\t-\t-\tEnd of Breakfast\r\n")
                              << two;
        QTest::newRow("LF, re-save form")
            << QByteArray("Kestrelbay\nNutrofex 2\nA\t7\t150\tgm\tApple, raw\t\n"
                          "$\t-20\t-\t-\tEnd of Breakfast\t\n")
            << two;
        QTest::newRow("no line end after the last row")
            << QByteArray("Kestrelbay\r\nNutrofex 2\r\nA\t7\t150\tgm\tApple, raw\r\n"
                          "$\t-20\t-\t-\tEnd of Breakfast")
            << two;
        QTest::newRow("signatures alone") << QByteArray("Kestrelbay\r\nNutrofex 2\r\n") << Rows{};
        // Odd rows from other sources are taken as they are, never half-read.
        QTest::newRow("odd rows")
            << QByteArray("Kestrelbay\nNutrofex 2\nA\t7\t150\nX\tY\t1\tgm\t\xC3\x28 bad\n"
                          "#\tday\t-\t-\tEnd of Day\n\n") +
                   "Z\t1\t2\tgm\t" + QByteArray(200000, 'n') + "\n"
            << Rows{{"150", "", "A", "7", ""},
                    {"1", "gm", "X", "Y", QStringLiteral("\uFFFD( bad")},
                    {"-", "-", "#", "day", "End of Day"},
                    {"", "", "", "", ""},
                    {"2", "gm", "Z", "1", QString(200000, u'n')}};
    }

    void openReadsEitherLineEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        const QString path = file(QStringLiteral("from elsewhere.nx2"));
        QVERIFY(WriteBytes(path, bytes));
        setDiet(Unsaved, false);
        modals.answerFile(path);
        w->OpenDiet();
        QCOMPARE(modals.takeDialogs().value(0).filter, QStringLiteral("Diet (*.nx2)"));
        QCOMPARE(RowsOf(w->DietList), rows);
        QCOMPARE(w->DietList->ListIndex(), -1);
        QVERIFY(w->FileHasGotName);
        QVERIFY(!w->DirtyLaundry());
        QVERIFY(!NXMenuBar::Instance().FileSaveDiet()->isEnabled());
        QCOMPARE(w->DietFile, path);
        QCOMPARE(w->DietPath->Caption(), Native(path));
        QCOMPARE(DietFileName, QStringLiteral("from elsewhere.nx2"));
    }

    // A refused file, a file that cannot be read or a cancelled dialog leaves the diet, its
    // unsaved state and its binding exactly as they were.
    void openThatReadsNothingChangesNothing_data() {
        QTest::addColumn<QString>("name"); // "": the dialog is cancelled
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("dialog cancelled") << "" << QByteArray() << QString();
        QTest::newRow("empty file") << "empty.nx2" << QByteArray() << NotNutrofex;
        QTest::newRow("first signature alone")
            << "one.nx2" << QByteArray("Kestrelbay\r\n") << NotNutrofex;
        QTest::newRow("blank after the first signature")
            << "blank.nx2" << QByteArray("Kestrelbay \r\nNutrofex 2\r\n") << NotNutrofex;
        QTest::newRow("TAB after the second signature")
            << "tab.nx2" << QByteArray("Kestrelbay\r\nNutrofex 2\t\r\nA\t7\t1\tgm\tApple\r\n")
            << NotNutrofex;
        QTest::newRow("another program's file")
            << "picture.nx2" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << NotNutrofex;
        QTest::newRow("a folder") << "folder.nx2" << QByteArray() << NotOpened;
        // Refused at once: nothing waits for a writer or reads the whole file.
        QTest::newRow("a named pipe") << "pipe.nx2" << QByteArray() << NotOpened;
        QTest::newRow("a 1.5 GB file that is not a diet")
            << "huge.nx2" << QByteArray() << NotNutrofex;
        QTest::newRow("missing file") << "missing.nx2" << QByteArray() << NotOpened;
    }

    void openThatReadsNothingChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = name.isEmpty() ? QString() : file(name);
        if (name == "folder.nx2")
            QVERIFY(QDir(dir.path()).mkpath(name));
        else if (name == "pipe.nx2")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        else if (name == "huge.nx2")
            // Sparse, as `truncate -s` makes it.
            QVERIFY(WriteBytes(path, "") && QFile::resize(path, 1536LL * 1024 * 1024));
        else if (name != "missing.nx2" && !name.isEmpty())
            QVERIFY(WriteBytes(path, bytes));

        for (bool bound : {false, true}) {
            resetDocument();
            if (bound)
                bindTo(file(QStringLiteral("bound.nx2")));
            setDiet(Unsaved, true);
            const DocumentState before = DocumentState::Of(w);
            modals.answer(nx::AnswerNo);
            modals.answerFile(path);
            std::optional<PipeWatchdog> watchdog;
            if (name == "pipe.nx2")
                watchdog.emplace(path, std::chrono::seconds(5));
            const qint64 readBefore = BytesReadByThisProcess();
            w->OpenDiet();
            const qint64 read = BytesReadByThisProcess() - readBefore;
            QVERIFY2(!watchdog || !watchdog->stop(), "Open Diet waited for a writer");
            // A file that is not a diet is judged on its first bytes, whatever its size.
            QVERIFY2(readBefore >= 0 && read < 1024 * 1024, qPrintable(QString::number(read)));
            expectPrompts(message.isEmpty() ? QStringList{SavePrompt}
                                            : QStringList{SavePrompt, message});
            QCOMPARE(DocumentState::Of(w), before);
        }
    }

    // A diet in a folder whose name is not UTF-8, opened through a link: a save writes that very
    // file, not another whose name reads the same once decoded, and the link stays.
    void saveThroughALinkIntoAFolderNamedInBytes() {
        const QByteArray base = QFile::encodeName(dir.path());
        const QByteArray bytes = base + "/\xFF";
        const QByteArray lookalike = base + "/\xEF\xBF\xBD"; // U+FFFD, what 0xFF decodes to
        for (const QByteArray& folder : {bytes, lookalike}) {
            QCOMPARE(::mkdir(folder.constData(), 0755), 0);
            QVERIFY(WriteRaw(folder + "/diet.nx2", Document(Saved)));
        }
        // QTemporaryDir can't remove what it can't name.
        const auto removeFolders = qScopeGuard([&] {
            for (const QByteArray& folder : {bytes, lookalike}) {
                ::unlink((folder + "/diet.nx2").constData());
                ::rmdir(folder.constData());
            }
        });
        const QString link = file(QStringLiteral("bytes.nx2"));
        QCOMPARE(::symlink((bytes + "/diet.nx2").constData(), QFile::encodeName(link).constData()),
                 0);
        modals.answerFile(link);
        w->OpenDiet();
        QCOMPARE(RowsOf(w->DietList), Saved);
        setDiet(Unsaved, true);
        w->SaveDiet();
        expectPrompts({});
        QVERIFY(!w->DirtyLaundry());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(ReadRaw(bytes + "/diet.nx2"),
                 nx::WriteDietDocument(QList<nx::DietRowCells>(Unsaved.begin(), Unsaved.end()),
                                       nx::DocumentForm::Resave));
        QCOMPARE(ReadRaw(lookalike + "/diet.nx2"), Document(Saved));
    }

    // Saves that fail keep the file they would have replaced, and the diet stays unsaved.
    void failedSaveKeepsEverything_data() {
        QTest::addColumn<bool>("resave");
        QTest::addColumn<QString>("target"); // relative to the test folder
        QTest::addColumn<QString>("reason"); // the message's last line; "": the system's own
        // A file nobody may write, which is refused also for root.
        QTest::newRow("re-save of a read-only file")
            << true << "read-only.nx2" << QString::fromLatin1(nx::ReadOnlyFileReason);
        QTest::newRow("save as onto a folder")
            << false << "a folder.nx2" << QString::fromLatin1(nx::FolderReason);
        QTest::newRow("save as into a missing folder") << false << "no such folder/diet.nx2"
                                                       << "";
        QTest::newRow("save as under a file used as a folder") << false << "plain file/diet.nx2"
                                                               << "";
    }

    void failedSaveKeepsEverything() {
        QFETCH(bool, resave);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a folder.nx2")));
        QVERIFY(WriteBytes(file(QStringLiteral("plain file")), "not a folder"));
        const QString bound = resave ? file(target) : file(QStringLiteral("kept.nx2"));
        QFile::remove(bound);
        bindTo(bound);
        if (resave)
            QVERIFY(QFile::setPermissions(bound, QFile::ReadOwner | QFile::ReadGroup));
        const QByteArray old = Bytes(bound);
        setDiet(Unsaved, true);
        const DocumentState before = DocumentState::Of(w);
        const auto listing = [this] {
            return QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        };
        const QStringList entries = listing();

        if (resave) {
            w->SaveDiet();
        } else {
            modals.answerFile(file(target));
            w->SaveDietAs();
            QVERIFY(w->SaveDietAsCancelled);
        }
        const QList<ScriptedModals::Message> shown = modals.takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].prompt.startsWith(NotSaved));
        if (!reason.isEmpty())
            QVERIFY2(shown[0].prompt.endsWith(QLatin1Char('\n') + reason),
                     qPrintable(shown[0].prompt));
        QCOMPARE(shown[0].title, QStringLiteral("Error: Diet Not Saved"));
        QCOMPARE(DocumentState::Of(w), before);
        QCOMPARE(Bytes(bound), old);
        if (resave)
            QCOMPARE(ModeOf(bound), 0440);
        QVERIFY(NXMenuBar::Instance().FileSaveDiet()->isEnabled());
        QCOMPARE(listing(), entries); // nothing created, no temporary file left behind
    }

    void savePromptMatrix_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("dirty");
        QTest::addColumn<Binding>("binding");
        QTest::addColumn<int>("answer"); // 0: no prompt
        QTest::addColumn<SaveOutcome>("save");
        QTest::addColumn<bool>("goesOn");

        const std::pair<Command, const char*> commands[] = {
            {Command::Open, "Open"}, {Command::New, "New"}, {Command::Quit, "Quit"}};
        const std::pair<Binding, const char*> bindings[] = {{Binding::Unbound, "unbound"},
                                                            {Binding::HeldFile, "file held"},
                                                            {Binding::Bound, "bound"}};
        const std::pair<SaveOutcome, const char*> saves[] = {
            {SaveOutcome::Writes, "save writes"},
            {SaveOutcome::DialogCancelled, "dialog cancelled"},
            {SaveOutcome::WriteFails, "write fails"},
            {SaveOutcome::EmptyDiet, "empty diet"}};
        auto add = [](const QString& name, Command c, bool dirty, Binding b, int answer,
                      SaveOutcome s, bool goesOn) {
            QTest::newRow(qPrintable(name)) << c << dirty << b << answer << s << goesOn;
        };
        for (const auto& [command, commandName] : commands) {
            for (const auto& [binding, bindingName] : bindings) {
                const QString base = QStringLiteral("%1, %2, ").arg(commandName, bindingName);
                add(base + "saved", command, false, binding, 0, SaveOutcome::Writes, true);
                add(base + "No", command, true, binding, nx::AnswerNo, SaveOutcome::Writes, true);
                add(base + "Cancel", command, true, binding, nx::AnswerCancel, SaveOutcome::Writes,
                    false);
                for (const auto& [save, saveName] : saves) {
                    // A bound diet is re-saved without a dialog and never refused as empty.
                    if (binding == Binding::Bound && save != SaveOutcome::Writes &&
                        save != SaveOutcome::WriteFails)
                        continue;
                    // Only a "Yes" that wrote the diet lets the command go on.
                    add(base + "Yes, " + saveName, command, true, binding, nx::AnswerYes, save,
                        save == SaveOutcome::Writes);
                }
            }
        }
    }

    void savePromptMatrix() {
        QFETCH(Command, command);
        QFETCH(bool, dirty);
        QFETCH(Binding, binding);
        QFETCH(int, answer);
        QFETCH(SaveOutcome, save);
        QFETCH(bool, goesOn);

        const QString other = file(QStringLiteral("other.nx2"));
        QVERIFY(WriteBytes(other, Document(Other)));
        const QString fresh = file(QStringLiteral("fresh.nx2"));
        QFile::remove(fresh);
        // A bound file whose re-save must fail is read-only, which is refused also for root.
        const QString boundPath =
            file(save == SaveOutcome::WriteFails ? "read-only.nx2" : "bound.nx2");
        QFile::remove(boundPath);
        if (binding != Binding::Unbound)
            bindTo(boundPath);
        if (binding != Binding::Unbound && save == SaveOutcome::WriteFails)
            QVERIFY(QFile::setPermissions(boundPath, QFile::ReadOwner | QFile::ReadGroup));
        if (binding == Binding::HeldFile)
            w->NewDiet();
        const QByteArray boundBytes = Bytes(boundPath);
        const Rows diet = save == SaveOutcome::EmptyDiet ? Rows{} : dirty ? Unsaved : Saved;
        setDiet(diet, dirty);
        const DocumentState before = DocumentState::Of(w);

        QStringList expectedPrompts;
        if (dirty) {
            modals.answer(answer);
            expectedPrompts << SavePrompt;
        }
        const bool yes = answer == nx::AnswerYes;
        if (yes && binding != Binding::Bound) {
            if (save == SaveOutcome::Writes)
                modals.answerFile(fresh);
            else if (save == SaveOutcome::DialogCancelled)
                modals.answerFile(QString());
            else if (save == SaveOutcome::WriteFails)
                modals.answerFile(file(QStringLiteral("no such folder/fresh.nx2")));
        }
        if (yes && save == SaveOutcome::EmptyDiet)
            expectedPrompts << EmptyDiet;
        if (yes && save == SaveOutcome::WriteFails)
            expectedPrompts << NotSaved;
        if (goesOn && command == Command::Open)
            modals.answerFile(other);

        bool refused = false;
        switch (command) {
        case Command::Open:
            w->OpenDiet();
            break;
        case Command::New:
            w->NewDiet();
            break;
        case Command::Quit:
            refused = Nutrofex2::Instance().Event_CancelClose();
            break;
        }
        expectPrompts(expectedPrompts);

        // The file on disk: the unsaved rows only where the save wrote, nothing else touched.
        const bool wrote = yes && save == SaveOutcome::Writes;
        const QString written = binding == Binding::Bound ? boundPath : fresh;
        if (wrote)
            QCOMPARE(nx::ReadDietDocument(Bytes(written)).value_or(QList<nx::DietRowCells>()),
                     QList<nx::DietRowCells>(diet.begin(), diet.end()));
        if (!wrote || binding != Binding::Bound)
            QCOMPARE(Bytes(boundPath), boundBytes);
        QCOMPARE(QFileInfo::exists(fresh), wrote && binding != Binding::Bound);

        QCOMPARE(refused, command == Command::Quit && !goesOn);
        const DocumentState after = DocumentState::Of(w);
        if (!goesOn) {
            QCOMPARE(after, before);
            return;
        }
        DocumentState expected = before;
        if (wrote) {
            expected.dirty = false;
            expected.dietFile = written;
            expected.bound = true;
            expected.path = Native(written);
            expected.name = QFileInfo(written).fileName();
        }
        switch (command) {
        case Command::Open:
            expected = {Other, false, other, true, Native(other), QStringLiteral("other.nx2")};
            break;
        case Command::New:
            expected.rows = {};
            expected.dirty = false;
            expected.bound = false;
            expected.path.clear();
            expected.name.clear();
            break;
        case Command::Quit:
            if (wrote)
                expected.rows = {};
            break;
        }
        QCOMPARE(after, expected);
    }

    // Save Diet As is enabled whenever the diet has rows or a file, whatever happened before;
    // its shortcut, typed as a user types it, opens the save dialog exactly then.
    void saveAsFollowsTheDietOnScreen() {
        QAction* save = NXMenuBar::Instance().FileSaveDiet();
        QAction* saveAs = NXMenuBar::Instance().FileSaveDietAs();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto state = [&] {
            const bool enabled = saveAs->isEnabled();
            modals.takeDialogs();
            // Typed without opening the menu, so the item's state is what decides.
            modals.answerFile(QString());
            QTest::keyClick(w->windowHandle(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
            const QList<ScriptedModals::Dialog> shown = modals.takeDialogs();
            if (shown.isEmpty())
                modals.reset(); // the queued cancel was not used
            return QStringLiteral("save as %1, dialog %2, save %3")
                .arg(enabled ? "on" : "off", shown.size() == 1 ? "shown" : "none",
                     save->isEnabled() ? "on" : "off");
        };
        const QString path = file(QStringLiteral("menu.nx2"));
        QVERIFY(WriteBytes(path, Document(Saved)));

        QCOMPARE(state(), "save as off, dialog none, save off"); // empty, unbound, clean
        modals.answerFile(path);
        w->OpenDiet();
        QCOMPARE(state(), "save as on, dialog shown, save off");
        w->NewDiet();
        QCOMPARE(state(), "save as off, dialog none, save off");
        setDiet(Saved, true);
        QCOMPARE(state(), "save as on, dialog shown, save on");
        // Saved and clean: a copy can still be saved under another name.
        modals.answerFile(path);
        w->SaveDiet();
        QCOMPARE(state(), "save as on, dialog shown, save off");
        // A bound diet whose rows were all deleted, like an opened empty diet.
        w->DietList->DeleteAllRows();
        w->SetDirtyLaundry(false);
        QVERIFY(saveAs->isEnabled());
    }

    // Another program writes the file in place and its modification time stays, as it does on a
    // file system that keeps times to 2 seconds: the size alone tells the change, and Save Diet
    // asks before it writes over it. Cancel leaves the other program's file and the diet unsaved.
    void saveAsksWhenOnlyTheSizeTellsTheChange_data() {
        QTest::addColumn<QByteArray>("changed");
        QTest::newRow("a row added") << Document(Unsaved);
        QTest::newRow("a row cut") << Document(Saved).left(Document(Saved).indexOf("End of"));
    }
    void saveAsksWhenOnlyTheSizeTellsTheChange() {
        QFETCH(QByteArray, changed);
        const QString path = file(QStringLiteral("same-time.nx2"));
        QFile::remove(path);
        bindTo(path);
        const QByteArray name = QFile::encodeName(path);
        struct stat before {};
        QCOMPARE(::stat(name.constData(), &before), 0);
        QFile other(path);
        QVERIFY(other.open(QIODevice::ReadWrite) && other.resize(0) &&
                other.write(changed) == changed.size());
        other.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        struct stat after {};
        QCOMPARE(::stat(name.constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(after.st_size != before.st_size);

        setDiet(Other, true);
        modals.answer(nx::AnswerCancel);
        w->SaveDiet();
        QCOMPARE(modals.takePrompts(),
                 QStringList{QString::fromLatin1(nx::FileChangedPrompt).arg(Native(path))});
        QCOMPARE(Bytes(path), changed);
        QVERIFY(w->DirtyLaundry());
        QCOMPARE(RowsOf(w->DietList), Other);
    }

    void closingTheWindowAsksToo() {
        setDiet(Unsaved, true);
        modals.answer(nx::AnswerCancel);
        QVERIFY(!w->close());
        expectPrompts({SavePrompt});
        QVERIFY(w->isVisible());
        QVERIFY(!Nutrofex2::Instance().Quitting());
        QCOMPARE(RowsOf(w->DietList), Unsaved);
        QVERIFY(w->DirtyLaundry());
    }
};

QTEST_MAIN(TestDietDocuments)
#include "tst_dietdocuments.moc"
