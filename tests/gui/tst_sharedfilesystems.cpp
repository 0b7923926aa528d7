// Saving where a home folder may live: on NFS, where flock needs a descriptor open for writing,
// on an NFS mount without locks, and on SMB (SMB1 too), whose locks shut out every other
// descriptor of the file, whose client reports a lock another holds as EACCES and removes a file
// that a rename over it finds open; none has unnamed files. A share mounted again numbers its
// files anew.
// Each row runs again in a process of its own with those rules preloaded into it
// (tests/program/FileSystemRules.cpp) and saves there through the window; the test itself only
// starts that process and reads how it ended.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "LockHolder.h"
#include "Preload.h"
#include "RefusedDiet.h"
#include "ScriptedModals.h"
#include "diet/DietDocument.h"
#include "diet/SavePrompts.h"
#include "mainwindow/Nutrofex.h"
#include "platform/files/FileLock.h"
#include "platform/files/FileStamp.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

using nx::test::Bytes;
using nx::test::InChild;
using nx::test::LockHolder;
using nx::test::ScriptedModals;
using nx::test::WriteBytes;
using Rows = QList<QStringList>;

namespace {

const Rows Old{{"150", "gm", "A", "7", "Apple, raw"}};
const Rows New{{"150", "gm", "A", "7", "Apple, raw"},
               {"250", "ml", "AB", "7", "Milk, whole"},
               {"-", "-", "$", "-20", "End of Breakfast"}};
const Rows Other{{"90", "gm", "A", "7", "Apple, raw"}, {"-", "-", "$", "-30", "End of Day"}};

QByteArray Document(const Rows& rows, nx::DocumentForm form) {
    return nx::WriteDietDocument(QList<nx::DietRowCells>(rows.begin(), rows.end()), form);
}

constexpr char RulesVariable[] = "NX_FILE_SYSTEM";

bool Smb(const QString& rules) {
    return rules == QLatin1String("smb") || rules == QLatin1String("smb1");
}

// What statfs tells for a share of each SMB version: SMB1 (vers=1.0), and SMB2 and 3.
__fsword_t SmbType(const QString& rules) {
    return rules == QLatin1String("smb1") ? __fsword_t(0xFF534D42) : __fsword_t(0xFE534D42);
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Whether SMB's rules hold for `path`, which this process holds open: statfs tells the share's
// type, and a rename over the file removes it and fails.
bool SmbRenameRule(const QByteArray& path, __fsword_t type) {
    struct statfs fs;
    const QByteArray copy = path + ".copy";
    return ::statfs(path.constData(), &fs) == 0 && fs.f_type == type &&
           WriteBytes(QFile::decodeName(copy), "copy") &&
           ::rename(copy.constData(), path.constData()) != 0 && errno == EACCES &&
           ::access(path.constData(), F_OK) != 0 && ::unlink(copy.constData()) == 0;
}

// Whether the preloaded rules are in force in this process, so the saves meet them.
bool RulesInForce(const QString& rules, const QString& folder) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/probe"));
    if (!WriteBytes(QFile::decodeName(path), "probe"))
        return false;
    const int reading = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    const int writing = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    bool inForce = false;
    char byte;
    if (rules == QLatin1String("nfs"))
        inForce = ::flock(reading, LOCK_EX | LOCK_NB) != 0 && errno == EBADF &&
                  ::flock(writing, LOCK_EX | LOCK_NB) == 0;
    else if (rules == QLatin1String("nolock"))
        inForce = ::flock(writing, LOCK_EX | LOCK_NB) != 0 && errno == ENOLCK;
    else if (Smb(rules))
        inForce = ::flock(writing, LOCK_EX | LOCK_NB) == 0 &&
                  ::flock(reading, LOCK_SH | LOCK_NB) != 0 && errno == EACCES &&
                  ::read(reading, &byte, 1) < 0 && errno == EACCES &&
                  ::read(writing, &byte, 1) == 1 && SmbRenameRule(path, SmbType(rules));
    ::close(reading);
    ::close(writing);
    const int unnamed =
        ::openat(AT_FDCWD, QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR, 0600);
    const bool unnamedRefused = unnamed < 0 && errno == EOPNOTSUPP;
    if (unnamed >= 0)
        ::close(unnamed);
    return inForce && unnamedRefused && (Smb(rules) || ::unlink(path.constData()) == 0);
}

enum class Save { DietNew, DietAsOverAnother, DietByRename, DietInPlace, ExportTable, ExportData };

// Whether a save writes a diet in its plain form: a first save, or Save As.
bool PlainDiet(Save save) {
    return save == Save::DietNew || save == Save::DietAsOverAnother;
}

QStringList BackupsIn(const QString& cache) {
    return Entries(cache + QStringLiteral("/Nutrofex2"));
}

// Another copy of the program saving a file on a share: it holds the file's lock until it is
// let go, then writes what it was given (if anything) in place, through the descriptor that
// holds the lock, and ends.
class OtherSave {
  public:
    OtherSave() = default;
    OtherSave(const OtherSave&) = delete;
    OtherSave& operator=(const OtherSave&) = delete;

    bool start(const QString& path) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0)
            return false;
        const QByteArray name = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            static char content[4096];
            ssize_t size = 0;
            for (ssize_t n; (n = ::read(go[0], content + size, sizeof content - size)) > 0;)
                size += n;
            const bool written = size == 0 || (::ftruncate(fd, 0) == 0 &&
                                               ::pwrite(fd, content, size_t(size), 0) == size);
            ::_exit(written ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char ok = '0';
        const bool started = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        return started;
    }
    void letGo(const QByteArray& content) {
        (void)!::write(go_, content.constData(), size_t(content.size()));
        ::close(go_);
        go_ = -1;
    }
    ~OtherSave() {
        if (go_ >= 0) {
            ::kill(pid_, SIGKILL);
            ::close(go_);
        }
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

  private:
    pid_t pid_ = -1;
    int go_ = -1;
};

} // namespace

Q_DECLARE_METATYPE(Save)

class TestSharedFileSystems : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    QTemporaryDir dir;
    QString cache;
    Nutrofex* w = nullptr;
    int count = 0;

    // True in the process that does the row's work, under `rules`; in the test run, starts that
    // process and checks that it passed.
    bool inProcessUnder(const QString& rules) {
        if (qEnvironmentVariable(RulesVariable) == rules)
            return true;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           nx::test::Preload(QStringLiteral(NX_FILE_SYSTEM_RULES)));
        environment.insert(QString::fromLatin1(RulesVariable), rules);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString function = QString::fromLatin1(QTest::currentTestFunction());
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        process.start(QCoreApplication::applicationFilePath(),
                      {tag.isEmpty() ? function : function + ':' + tag});
        const bool finished = process.waitForFinished(60000);
        if (!finished)
            process.kill();
        process.waitForFinished();
        const QByteArray shown = process.readAll();
        [&] {
            QVERIFY2(finished && process.exitStatus() == QProcess::NormalExit &&
                         process.exitCode() == 0 &&
                         shown.contains(QStringLiteral("PASS   : TestSharedFileSystems::%1(%2)")
                                            .arg(function, tag)
                                            .toUtf8()),
                     shown.constData());
        }();
        return false;
    }

    QString freshFolder() {
        const QString where = dir.filePath(QString::number(++count));
        return QDir().mkpath(where) ? where : QString();
    }

    // A diet or export file in a fresh folder, met on the save's road, with the diet changed
    // since; the names the folder should hold after the save.
    QString prepare(Save save, QStringList* names) {
        const QString where = freshFolder();
        const bool diet = save != Save::ExportTable && save != Save::ExportData;
        const QString path = where + (diet ? "/diet.nx2" : "/diet.csv");
        *names = {QFileInfo(path).fileName()};
        if (where.isEmpty())
            return {};
        nx::test::SetRows(w->DietList, New);
        w->DietFile = path;
        w->DietFileVersion.reset();
        w->FileHasGotName = !PlainDiet(save);
        w->SetDirtyLaundry(true);
        w->TabPanel1->setCurrentIndex(diet ? 0 : 1);
        if (save == Save::DietNew)
            return path;
        if (!WriteBytes(path, Document(Old, nx::DocumentForm::Plain)))
            return {};
        // A second name keeps a copy from taking the file's place: it is written in place.
        if (save == Save::DietInPlace || save == Save::ExportData) {
            if (::link(QFile::encodeName(path).constData(),
                       QFile::encodeName(where + "/link").constData()) != 0)
                return {};
            *names << QStringLiteral("link");
        }
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            w->DietFileVersion = nx::FileStamp::Of(st);
        return path;
    }

    QString saveOver(Save save, const QString& path) {
        switch (save) {
        case Save::DietNew:
        case Save::DietAsOverAnother:
            modals.answerFile(path);
            w->SaveDietAs();
            break;
        case Save::DietByRename:
        case Save::DietInPlace:
            w->SaveDiet();
            break;
        case Save::ExportTable:
        case Save::ExportData:
            modals.answerFile(path);
            (save == Save::ExportTable ? w->ExportTable : w->ExportData)->click();
            break;
        }
        modals.takeDialogs();
        w->TabPanel1->setCurrentIndex(0);
        return modals.takePrompts().join(QStringLiteral("\n--\n"));
    }

    // The save in a child process, killed by the file-size signal once it writes past the file's
    // earlier length, as a crash or a kill may end it.
    QString cutOff(Save save, const QString& path) {
        const rlim_t between = rlim_t(Bytes(path).size()) + 8;
        return InChild([&] {
            const rlimit limit{between, between};
            ::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return saveOver(save, path);
        });
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
        cache = dir.filePath(QStringLiteral("cache"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        w = Nutrofex::Instance();
        modals.takeMessages();
    }

    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    // Every road of a save (Save As over another diet too), and both exports, save under each
    // file system's rules, through named copies: a lock it can't give is no reason to refuse,
    // everything done to a locked file goes through the descriptor that holds the lock, and on
    // SMB nothing is renamed over the file held open, which would remove it.
    void everySaveSavesUnderTheLockRulesOf_data() {
        QTest::addColumn<QString>("rules");
        QTest::newRow("nfs") << "nfs";
        QTest::newRow("nfs without locks") << "nolock";
        QTest::newRow("smb") << "smb";
        QTest::newRow("smb1") << "smb1";
    }

    void everySaveSavesUnderTheLockRulesOf() {
        QFETCH(QString, rules);
        if (!inProcessUnder(rules))
            return;
        QVERIFY(RulesInForce(rules, dir.path()));
        for (Save save : {Save::DietNew, Save::DietAsOverAnother, Save::DietByRename,
                          Save::DietInPlace, Save::ExportTable, Save::ExportData}) {
            QStringList names;
            const QString path = prepare(save, &names);
            QVERIFY(!path.isEmpty());
            QCOMPARE(saveOver(save, path), QString());
            const QByteArray saved = Bytes(path);
            if (save == Save::ExportTable)
                QVERIFY2(saved.startsWith("\"Amount\",\"Unit\""), saved.left(40));
            else if (save == Save::ExportData)
                QVERIFY2(saved.startsWith("\"diet\",\"Amount\""), saved.left(40));
            else
                QCOMPARE(saved, Document(New, PlainDiet(save) ? nx::DocumentForm::Plain
                                                              : nx::DocumentForm::Resave));
            QCOMPARE(Entries(QFileInfo(path).path()), names);
            QCOMPARE(BackupsIn(cache), QStringList());
        }
    }

    // On SMB another save holds the file open while it waits for the lock: a save of the owner's
    // own file, which elsewhere renames a copy over it, leaves it in its place, whatever order it
    // would close and rename in.
    void aFileAnotherSaveHoldsOpenStays() {
        if (!inProcessUnder(QStringLiteral("smb")))
            return;
        QVERIFY(RulesInForce(QStringLiteral("smb"), dir.path()));
        QStringList names;
        const QString path = prepare(Save::DietByRename, &names);
        const int waiting = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(waiting >= 0);
        const QString shown = saveOver(Save::DietByRename, path);
        ::close(waiting);
        QCOMPARE(shown, QString());
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        QCOMPARE(Entries(QFileInfo(path).path()), names);
    }

    // A copy whose lock no save holds was left behind, and the next save into its folder removes
    // it; where no save can hold one (NFS without locks), once nobody has written to it for ten
    // minutes, as a younger one may be another save's. On SMB, where a lock another holds gives
    // EACCES, a copy another save holds stays, however old.
    void onlyCopiesLeftBehindAreRemoved_data() {
        QTest::addColumn<QString>("rules");
        QTest::newRow("nfs without locks") << "nolock";
        QTest::newRow("smb") << "smb";
    }

    void onlyCopiesLeftBehindAreRemoved() {
        QFETCH(QString, rules);
        if (!inProcessUnder(rules))
            return;
        QVERIFY(RulesInForce(rules, dir.path()));
        QStringList names;
        const QString path = prepare(Save::DietByRename, &names);
        const QString where = QFileInfo(path).path();
        const QString left = where + QStringLiteral("/.nutrofex-Abandon1");
        const QString inUse = where + QStringLiteral("/.nutrofex-InUse234");
        QVERIFY(WriteBytes(left, "left behind") && WriteBytes(inUse, "being written"));
        const timespec times[2] = {{::time(nullptr) - 11 * 60, 0}, {::time(nullptr) - 11 * 60, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(left).constData(), times, 0), 0);
        LockHolder other;
        if (Smb(rules)) {
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(inUse).constData(), times, 0), 0);
            QVERIFY(other.start(inUse, 0));
        }
        QCOMPARE(saveOver(Save::DietByRename, path), QString());
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        QCOMPARE(Entries(where), (QStringList{".nutrofex-InUse234", "diet.nx2"}));
    }

    // Two copies of the program save one file on a share: the second save waits for the first,
    // whose lock SMB's client reports to it as EACCES, and then saves, asking first when the
    // first one wrote another diet; after the wait it says the file is in use.
    void aSecondSaveWaitsForTheFirst_data() {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("other");
        for (const char* rules : {"smb", "smb1"})
            for (const char* other : {"lets go", "writes another diet", "holds on"})
                QTest::addRow("%s, the other save %s", rules, other) << rules << other;
    }

    void aSecondSaveWaitsForTheFirst() {
        QFETCH(QString, rules);
        QFETCH(QString, other);
        if (!inProcessUnder(rules))
            return;
        QVERIFY(RulesInForce(rules, dir.path()));
        QStringList names;
        const QString path = prepare(Save::DietByRename, &names);
        const QByteArray old = Bytes(path);
        const QByteArray written = other == QLatin1String("writes another diet")
                                       ? Document(Other, nx::DocumentForm::Resave)
                                       : QByteArray();
        const bool holdsOn = other == QLatin1String("holds on");
        OtherSave first;
        QVERIFY(first.start(path));
        // The first save ends only once the second one is seen waiting.
        bool waited = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            if (waited || !cursor || cursor->shape() != Qt::WaitCursor)
                return;
            waited = true;
            if (!holdsOn)
                first.letGo(written);
        });
        watch.start(10);
        if (holdsOn)
            nx::LockWait = std::chrono::milliseconds(200);
        if (!written.isEmpty())
            modals.answer(nx::AnswerSave);
        const QString shown = saveOver(Save::DietByRename, path);
        nx::LockWait = nx::DefaultLockWait;
        watch.stop();
        QVERIFY(waited);
        if (holdsOn) {
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + QLatin1String(nx::FileInUseReason)),
                     qPrintable(shown));
            QCOMPARE(Bytes(path), old);
        } else {
            QCOMPARE(shown, written.isEmpty() ? QString()
                                              : QString::fromLatin1(nx::FileChangedPrompt)
                                                    .arg(QDir::toNativeSeparators(path)));
            QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        }
        QCOMPARE(Entries(QFileInfo(path).path()), names);
        QCOMPARE(BackupsIn(cache), QStringList());
    }

    // On a share every save over a file rewrites it in place, its earlier content copied whole
    // to the cache first. A save or export killed halfway leaves the file damaged, and the
    // share mounted again numbers its files anew: Open Diet still names the backup, which holds
    // the earlier content, and the next good save or export of the file removes it.
    void aCutSaveLeadsToItsBackupAfterARemount_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Save>("nextSave");
        QTest::newRow("diet") << Save::DietByRename << Save::DietAsOverAnother;
        QTest::newRow("export") << Save::ExportTable << Save::ExportTable;
    }

    void aCutSaveLeadsToItsBackupAfterARemount() {
        QFETCH(Save, save);
        QFETCH(Save, nextSave);
        if (!inProcessUnder(QStringLiteral("smb")))
            return;
        QVERIFY(RulesInForce(QStringLiteral("smb"), dir.path()));
        QStringList names;
        const QString path = prepare(save, &names);
        const QByteArray old = Bytes(path);
        const QString killed = cutOff(save, path);
        QVERIFY2(killed.startsWith(QStringLiteral("<child failed")), qPrintable(killed));
        QVERIFY2(Bytes(path).startsWith('\0'), Bytes(path).toHex());
        const QStringList backups = BackupsIn(cache);
        QCOMPARE(backups.size(), 1);
        const QString backup = cache + QStringLiteral("/Nutrofex2/") + backups.constFirst();
        QVERIFY2(backup.endsWith(QLatin1Char(' ') + names.constFirst()), qPrintable(backup));
        QCOMPARE(Bytes(backup), old);

        const nx::FileStamp before = nx::StampOfPath(QFile::encodeName(path));
        qputenv("NX_RENUMBER", "1000");
        const nx::FileStamp after = nx::StampOfPath(QFile::encodeName(path));
        QVERIFY(after.device != before.device && after.inode != before.inode);
        if (save == Save::DietByRename) {
            const QStringList shown = nx::test::OpenDietFile(*w, modals, path);
            QVERIFY2(nx::test::RefusedNaming(shown, {backup}), qPrintable(shown.join("\n--\n")));
        }
        if (nextSave == Save::ExportTable)
            w->TabPanel1->setCurrentIndex(1);
        const QString shown = saveOver(nextSave, path);
        qunsetenv("NX_RENUMBER");
        QCOMPARE(shown, QString());
        if (nextSave == Save::ExportTable)
            QVERIFY2(Bytes(path).startsWith("\"Amount\",\"Unit\""), Bytes(path).left(40));
        else
            QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Plain));
        QCOMPARE(Entries(QFileInfo(path).path()), names);
        QCOMPARE(BackupsIn(cache), QStringList());
    }

    // A save killed while it rewrites the file leaves it cut, the earlier diet in the cache. The
    // user renames the cut file and saves another diet under its old name, a new file, and saves
    // that twice more; or another file takes the cut file's numbers (as a file system gives a
    // freed number to the next new file, or another share mounted at the same place numbers its
    // files) and is saved twice. None of these saves replaces the cut file: its backup stays,
    // and Open Diet of the renamed cut file names it.
    void anotherDietUnderTheCutFilesPathOrNumbersLeavesItsBackup_data() {
        QTest::addColumn<bool>("sameNumbers");
        QTest::newRow("under the same path") << false;
        QTest::newRow("with the same numbers") << true;
    }

    void anotherDietUnderTheCutFilesPathOrNumbersLeavesItsBackup() {
        QFETCH(bool, sameNumbers);
        if (!inProcessUnder(QStringLiteral("smb")))
            return;
        QVERIFY(RulesInForce(QStringLiteral("smb"), dir.path()));
        QStringList names;
        const QString path = prepare(Save::DietByRename, &names);
        const QByteArray old = Bytes(path);
        QVERIFY2(cutOff(Save::DietByRename, path).startsWith(QStringLiteral("<child failed")),
                 "the save was not cut off");
        const QStringList backups = BackupsIn(cache);
        QCOMPARE(backups.size(), 1);
        const QString backup = cache + QStringLiteral("/Nutrofex2/") + backups.constFirst();
        const nx::FileStamp cut = nx::StampOfPath(QFile::encodeName(path));
        const QString where = QFileInfo(path).path();
        const QString broken = where + QStringLiteral("/diet-broken.nx2");
        QVERIFY(QFile::rename(path, broken));

        const QString another = sameNumbers ? where + QStringLiteral("/another.nx2") : path;
        nx::test::SetRows(w->DietList, Other);
        QCOMPARE(saveOver(Save::DietNew, another), QString());
        if (sameNumbers) {
            const nx::FileStamp made = nx::StampOfPath(QFile::encodeName(another));
            QCOMPARE(made.device, cut.device);
            qputenv("NX_RENUMBER", "0:" + QByteArray::number(qint64(cut.inode - made.inode)));
            QCOMPARE(nx::StampOfPath(QFile::encodeName(another)).inode, cut.inode);
        }
        for (const Rows& rows : {New, Other}) {
            nx::test::SetRows(w->DietList, rows);
            w->SetDirtyLaundry(true);
            QCOMPARE(saveOver(Save::DietInPlace, another), QString());
            QCOMPARE(Bytes(another), Document(rows, nx::DocumentForm::Resave));
        }
        qunsetenv("NX_RENUMBER");
        QCOMPARE(BackupsIn(cache), backups);
        QCOMPARE(Bytes(backup), old);
        const QStringList shown = nx::test::OpenDietFile(*w, modals, broken);
        QVERIFY2(nx::test::RefusedNaming(shown, {backup}), qPrintable(shown.join("\n--\n")));
    }

    // A save cut off through one way to a file, then the share mounted again: Open Diet names
    // the backup through every way to the same file (a link, the link's target, the name in
    // other letters' case where the share ignores case), by the mark the cut file begins with
    // and, where that is lost (a NUL alone, as a write without a mark leaves it), by the file's
    // exact path. A refused file of the same name elsewhere is told where those backups wait,
    // not that they are its own.
    void everyWayToACutFileLeadsToItsBackup_data() {
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<QString>("savedAs"); // under the case's folder
        QTest::addColumn<QStringList>("openedAs");
        const QStringList ways{"link.nx2", "files/r03.nx2"};
        QTest::newRow("saved through a link") << false << "link.nx2" << ways;
        QTest::newRow("saved through the link's target") << false << "files/r03.nx2" << ways;
        QTest::newRow("a share that ignores case")
            << true << "files/R03.nx2" << (ways + QStringList{"files/R03.NX2"});
    }

    void everyWayToACutFileLeadsToItsBackup() {
        QFETCH(bool, ignoreCase);
        QFETCH(QString, savedAs);
        QFETCH(QStringList, openedAs);
        if (!inProcessUnder(QStringLiteral("smb")))
            return;
        QVERIFY(RulesInForce(QStringLiteral("smb"), dir.path()));
        const QString where = freshFolder();
        const QString file = where + QStringLiteral("/files/r03.nx2");
        QVERIFY(QDir().mkpath(where + QStringLiteral("/files")) &&
                QDir().mkpath(where + QStringLiteral("/elsewhere")));
        QVERIFY(WriteBytes(file, Document(Old, nx::DocumentForm::Plain)));
        QCOMPARE(::symlink("files/r03.nx2", QFile::encodeName(where + "/link.nx2").constData()), 0);
        if (ignoreCase)
            qputenv("NX_IGNORE_CASE", "1");
        const QString saved = where + QLatin1Char('/') + savedAs;
        nx::test::SetRows(w->DietList, New);
        w->DietFile = saved;
        w->DietFileVersion = nx::StampOfPath(QFile::encodeName(saved));
        w->FileHasGotName = true;
        w->SetDirtyLaundry(true);
        QVERIFY2(cutOff(Save::DietByRename, saved).startsWith(QStringLiteral("<child failed")),
                 "the save was not cut off");
        QVERIFY2(Bytes(file).startsWith('\0'), Bytes(file).toHex());
        const QStringList backups = BackupsIn(cache);
        QCOMPARE(backups.size(), 1);
        const QString backup = cache + QStringLiteral("/Nutrofex2/") + backups.constFirst();
        QVERIFY2(backup.endsWith(QStringLiteral(" r03.nx2")), qPrintable(backup));

        qputenv("NX_RENUMBER", "1000");
        for (const char* mark : {"kept", "lost"}) {
            if (mark == QLatin1String("lost")) {
                const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC);
                const QByteArray text = Document(New, nx::DocumentForm::Resave).mid(1, 16);
                QCOMPARE(::pwrite(fd, text.constData(), size_t(text.size()), 1), text.size());
                ::close(fd);
            }
            for (const QString& opened : openedAs) {
                const QStringList shown =
                    nx::test::OpenDietFile(*w, modals, where + QLatin1Char('/') + opened);
                QVERIFY2(nx::test::RefusedNaming(shown, {backup}),
                         qPrintable(QStringLiteral("mark %1, opened as %2:\n")
                                        .arg(QLatin1String(mark), opened) +
                                    shown.join("\n--\n")));
            }
        }
        const QString elsewhere = where + QStringLiteral("/elsewhere/r03.nx2");
        QVERIFY(WriteBytes(elsewhere, Bytes(file)));
        const QStringList shown = nx::test::OpenDietFile(*w, modals, elsewhere);
        QVERIFY2(nx::test::RefusedNamingThoseOfItsName(shown, QStringLiteral("r03.nx2"), {backup}),
                 qPrintable(shown.join("\n--\n")));
        qunsetenv("NX_RENUMBER");
        qunsetenv("NX_IGNORE_CASE");
    }

    // Another program swaps the file for another one just after the save looked at it: the
    // save starts over on the file now named, and gives the copy that replaces it that file's
    // own mode, never the mode of the one it looked at.
    void aFileSwappedBetweenLookAndOpen() {
        if (!inProcessUnder(QStringLiteral("exchange")))
            return;
        const QString where = freshFolder();
        const QString path = where + QStringLiteral("/diet.csv");
        const QString other = where + QStringLiteral("/other.csv");
        QVERIFY(WriteBytes(path, "looked at") && WriteBytes(other, "swapped in"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(QFile::setPermissions(other, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        w->TabPanel1->setCurrentIndex(1);
        qputenv("NX_EXCHANGE_AT_OPEN", QFile::encodeName(path + ':' + other));
        const QString shown = saveOver(Save::ExportTable, path);
        qunsetenv("NX_EXCHANGE_AT_OPEN");
        QCOMPARE(shown, QString());
        QCOMPARE(Bytes(other), QByteArray("looked at"));
        QVERIFY2(Bytes(path).startsWith("\"Amount\""), Bytes(path).left(40));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0600);
        QCOMPARE(Entries(where), (QStringList{"diet.csv", "other.csv"}));
    }
};

QTEST_MAIN(TestSharedFileSystems)
#include "tst_sharedfilesystems.moc"
