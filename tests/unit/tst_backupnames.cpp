// The names of the backups of files written in place: each file's backups are told apart from
// every other file's by the mark its cut rewrite left at its start, by their beginning, or by the
// exact path they were saved under when the file's numbers have changed since, and keep the end
// of the file's name. Only the user's own backups, in a folder of the user's own, are named.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "platform/files/Backups.h"
#include "platform/files/ExactPath.h"
#include "platform/files/FileIo.h"
#include "platform/files/FollowLinks.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(nx::BackupTie)

using nx::test::WriteBytes;

namespace {

const QByteArray Diet = "/home/ann/diets/2026-12-15.nx2";

const bool Root = ::geteuid() == 0;

QByteArray Name(const QString& path) {
    return QFile::encodeName(path);
}

bool SetModified(const QString& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, Name(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace

class TestBackupNames : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString root;  // the temporary folder's own path, without links
    QString cache; // where the backups wait

    // The file's exact path, as a save resolves it from `path`.
    static QByteArray ExactPath(const QString& path) {
        QString reason;
        const std::optional<nx::FileInFolder> place = nx::FollowLinksSafely(Name(path), &reason);
        return place ? nx::ExactPathOf(*place) : QByteArray("<not followed: ") + reason.toUtf8();
    }

    // A file named `name` in the cache folder, modified at `seconds`.
    bool plant(const QByteArray& name, time_t seconds) {
        const QString path = cache + QLatin1Char('/') + QFile::decodeName(name);
        return WriteBytes(path, "earlier " + name) && SetModified(path, seconds);
    }

    QStringList inCache(const QList<QByteArray>& names) const {
        QStringList paths;
        for (const QByteArray& name : names)
            paths << cache + QLatin1Char('/') + QFile::decodeName(name);
        return paths;
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        root = QDir(dir.path()).canonicalPath();
        qputenv("XDG_CACHE_HOME", Name(root + QStringLiteral("/cache")));
        cache = nx::BackupFolder();
        QCOMPARE(cache, root + QStringLiteral("/cache/Nutrofex2"));
        QVERIFY(QDir().mkpath(root + "/files/sub") && QDir().mkpath(root + "/links"));
        QCOMPARE(::symlink("../files/diet.nx2", Name(root + "/links/diet.nx2").constData()), 0);
        QCOMPARE(::symlink("files", Name(root + "/folder").constData()), 0);
        QCOMPARE(::symlink(Name(root + "/files/sub").constData(), Name(root + "/sub").constData()),
                 0);
    }

    void init() {
        QVERIFY(QDir(cache).removeRecursively() && QDir().mkpath(cache));
        QCOMPARE(::chmod(Name(cache).constData(), 0700), 0);
    }

    void aFilesBackupsBeginWithItsDeviceAndInode_data() {
        QTest::addColumn<dev_t>("device");
        QTest::addColumn<ino_t>("inode");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("small") << dev_t(0xfe00) << ino_t(12) << QByteArray("fe00-12-");
        QTest::newRow("largest") << dev_t(~dev_t(0)) << ino_t(~ino_t(0))
                                 << QByteArray("ffffffffffffffff-18446744073709551615-");
    }

    void aFilesBackupsBeginWithItsDeviceAndInode() {
        QFETCH(dev_t, device);
        QFETCH(ino_t, inode);
        QFETCH(QByteArray, prefix);
        QCOMPARE(nx::BackupPrefix(device, inode), prefix);
        QVERIFY(nx::BackupName(prefix, nx::BackupPathKey(Diet), "Ab12Cd34", "diet.nx2")
                    .startsWith(prefix));
    }

    // The inode 12 must not claim the backups of 123, nor the device 1 those of 11.
    void noFilesPrefixBeginsAnothersName() {
        const QByteArray other =
            nx::BackupName(nx::BackupPrefix(0xfe00, 123), nx::BackupPathKey(Diet), "Ab12Cd34", "a");
        QVERIFY(!other.startsWith(nx::BackupPrefix(0xfe00, 12)));
        QVERIFY(!nx::BackupPrefix(0x11, 5).startsWith(nx::BackupPrefix(0x1, 5)));
    }

    // The end of the file's name, begun at a character's edge, so the path the user is shown
    // is the backup's own; bytes that are no UTF-8 are kept as the character that shows them.
    void theNameKeepsTheEndOfTheFilesName_data() {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("end");
        const QByteArray day = "\xe6\x97\xa5";      // 日, three bytes
        const QByteArray face = "\xf0\x9f\x98\x80"; // 😀, four bytes
        const QByteArray shown = "\xef\xbf\xbd";    // what a byte that is no UTF-8 shows as
        QTest::newRow("short") << QByteArray("Lunch.nx2") << QByteArray("Lunch.nx2");
        QTest::newRow("longest") << QByteArray(251, 'n') + ".nx2" << QByteArray(60, 'n') + ".nx2";
        QTest::newRow("three-byte characters, cut inside one")
            << day.repeated(22) + "a.nx2" << day.repeated(19) + "a.nx2";
        QTest::newRow("four-byte characters, cut inside one")
            << face.repeated(20) + "a.nx2" << face.repeated(14) + "a.nx2";
        QTest::newRow("three-byte characters, cut at an edge")
            << "x" + day.repeated(21) + "a" << day.repeated(21) + "a";
        QTest::newRow("bytes that are no UTF-8")
            << QByteArray("men\xfc \xe9t\xe9.nx2")
            << "men" + shown + " " + shown + "t" + shown + ".nx2";
    }

    void theNameKeepsTheEndOfTheFilesName() {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, end);
        const QByteArray name =
            nx::BackupName(nx::BackupPrefix(1, 2), nx::BackupPathKey(Diet), "Ab12Cd34", fileName);
        QCOMPARE(nx::KeptFileName(fileName), end);
        QVERIFY2(name.endsWith("-Ab12Cd34 " + end), name);
        QVERIFY(name.size() <= 255);
    }

    // A path's key is the same for the same bytes only, whatever the path's length, and can't
    // be taken for another part of the name: two folders' files of one name have two keys.
    void aPathsKeyTellsPathsApart() {
        const QList<QByteArray> paths{Diet,
                                      "/home/ann/diets/2026-12-15.nx",
                                      "/home/ann/diets/2026-12-15",
                                      "/a/diet.nx2",
                                      "/b/diet.nx2",
                                      QByteArray(4095, '/'),
                                      QByteArray("/media/\xff\xfe.nx2")};
        QSet<QByteArray> keys;
        for (const QByteArray& path : paths) {
            const QByteArray key = nx::BackupPathKey(path);
            QCOMPARE(nx::BackupPathKey(QByteArray(path)), key);
            QVERIFY2(!key.isEmpty() && !key.contains('-') && !key.contains(' ') && key.size() <= 16,
                     key);
            keys << key;
        }
        QCOMPARE(keys.size(), paths.size());
    }

    // What ties a backup to a file: the mark its cut rewrite left, whatever its numbers and path
    // are since; the file's device and inode; else the exact path it was saved under, or the
    // path it was opened as, which a share mounted again or files numbered anew keep; else only
    // the file's name; nothing, another file's. The file's name may hold any character.
    void whatTiesABackupToAFile_data() {
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<nx::BackupTie>("tie");
        const QByteArray key = nx::BackupPathKey(Diet);
        const QByteArray opened = nx::BackupPathKey("/home/ann/link.nx2");
        const QByteArray otherKey = nx::BackupPathKey("/home/ann/diets/2026-12-16.nx2");
        const QByteArray name = "2026-12-15.nx2";
        QTest::newRow("its mark, other numbers and another path (renamed, mounted again)")
            << nx::BackupName("21-9-", otherKey, "Mark5678", "x.nx2") << nx::BackupTie::Mark;
        QTest::newRow("same numbers, same path")
            << nx::BackupName("1f-3-", key, "Ab12Cd34", name) << nx::BackupTie::Identity;
        QTest::newRow("same numbers, another path (another link)")
            << nx::BackupName("1f-3-", otherKey, "Ab12Cd34", "x.nx2") << nx::BackupTie::Identity;
        QTest::newRow("another device, same path (mounted again)")
            << nx::BackupName("21-3-", key, "Ab12Cd34", name) << nx::BackupTie::Path;
        QTest::newRow("another inode, same path (numbered anew)")
            << nx::BackupName("1f-9-", key, "Ab12Cd34", name) << nx::BackupTie::Path;
        QTest::newRow("named before exact paths were kept: the path it was opened as")
            << nx::BackupName("1f-9-", opened, "Ab12Cd", "link.nx2") << nx::BackupTie::Path;
        QTest::newRow("another file of the same name")
            << nx::BackupName("1f-9-", otherKey, "Ab12Cd34", name) << nx::BackupTie::Name;
        QTest::newRow("another file")
            << nx::BackupName("1f-9-", otherKey, "Ab12Cd34", "x.nx2") << nx::BackupTie::None;
        QTest::newRow("the key as the mark")
            << QByteArray("1f-9-Ab12Cd34-" + key + " x.nx2") << nx::BackupTie::None;
        QTest::newRow("the mark as the key")
            << QByteArray("1f-9-Mark5678-Ab12Cd34 x.nx2") << nx::BackupTie::None;
        QTest::newRow("the key in the file's name")
            << QByteArray("1f-9-Ab12Cd34 " + key + "-x-y.nx2") << nx::BackupTie::None;
        QTest::newRow("named before paths were kept, same numbers")
            << QByteArray("1f-3-Ab12Cd x.nx2") << nx::BackupTie::Identity;
        QTest::newRow("named before paths were kept, other numbers")
            << QByteArray("1f-9-Ab12Cd " + name) << nx::BackupTie::Name;
        QTest::newRow("a copy being written")
            << QByteArray(".nutrofex-Ab12Cd34") << nx::BackupTie::None;
    }

    void whatTiesABackupToAFile() {
        QFETCH(QByteArray, backup);
        QFETCH(nx::BackupTie, tie);
        nx::BackupKeys keys;
        keys.mark = "Mark5678";
        keys.prefix = nx::BackupPrefix(0x1f, 3);
        keys.pathKeys = {nx::BackupPathKey(Diet), nx::BackupPathKey("/home/ann/link.nx2")};
        keys.keptNames = {"2026-12-15.nx2", "link.nx2"};
        QCOMPARE(nx::TieOf(backup, keys), tie);
    }

    // A file tells the rewrite that cut it off only by a whole mark between NULs at its start.
    void aFilesFirstBytesTellItsCut_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("a mark") << QByteArray("\0Ab12Cd34\0rest", 14) << QByteArray("Ab12Cd34");
        QTest::newRow("a mark alone") << QByteArray("\0Ab12Cd34\0", 10) << QByteArray("Ab12Cd34");
        QTest::newRow("cut short") << QByteArray("\0Ab12Cd34", 9) << QByteArray();
        QTest::newRow("not letters") << QByteArray("\0Ab12Cd-4\0rest", 14) << QByteArray();
        QTest::newRow("no NUL first") << QByteArray("xAb12Cd34\0rest", 14) << QByteArray();
        QTest::newRow("no NUL after") << QByteArray("\0Ab12Cd34rest", 13) << QByteArray();
        QTest::newRow("a NUL alone, as a write without a mark is cut")
            << QByteArray("\0estrelbay Diet", 15) << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }

    void aFilesFirstBytesTellItsCut() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, mark);
        const QString path = root + QStringLiteral("/files/cut.nx2");
        QVERIFY(WriteBytes(path, content));
        const nx::Descriptor file(::open(Name(path).constData(), O_RDONLY | O_CLOEXEC));
        QCOMPARE(nx::CutMarkOf(file.get()), mark);
    }

    // A write or a copy cut short after its first bytes leaves the mark at the file's start,
    // whatever was written after it; a whole one leaves only the content.
    void aCutWriteLeavesItsMark_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<rlim_t>("limit"); // the file-size limit; 0: none
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("a write cut short") << false << rlim_t(100) << QByteArray("Ab12Cd34");
        QTest::newRow("a copy cut short") << true << rlim_t(100) << QByteArray("Ab12Cd34");
        QTest::newRow("a whole write") << false << rlim_t(0) << QByteArray();
    }

    void aCutWriteLeavesItsMark() {
        QFETCH(bool, copy);
        QFETCH(rlim_t, limit);
        QFETCH(QByteArray, mark);
        const QString path = root + QStringLiteral("/files/written.nx2");
        const QString source = root + QStringLiteral("/files/source.nx2");
        const QByteArray content = "Kestrelbay " + QByteArray(300, 'x');
        QVERIFY(WriteBytes(path, "earlier") && WriteBytes(source, content));
        const QString found = nx::test::InChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit small{limit, limit};
            if (limit > 0 && ::setrlimit(RLIMIT_FSIZE, &small) != 0)
                return QStringLiteral("<no limit>");
            const nx::Descriptor to(::open(Name(path).constData(), O_RDWR | O_CLOEXEC));
            const nx::Descriptor from(::open(Name(source).constData(), O_RDONLY | O_CLOEXEC));
            const bool whole = copy ? nx::CopyContent(from.get(), to.get(), "Ab12Cd34")
                                    : nx::WriteContent(to.get(), content, "Ab12Cd34");
            return QString::fromLatin1(whole ? "whole " : "cut ") +
                   QString::fromLatin1(nx::CutMarkOf(to.get()));
        });
        QCOMPARE(found, (mark.isEmpty() ? "whole " : "cut ") + QString::fromLatin1(mark));
        if (mark.isEmpty())
            QCOMPARE(nx::test::Bytes(path), content);
    }

    // A save resolves the path it is given to one exact path, whichever way it was given.
    void everyWayToAFileHasOneExactPath_data() {
        QTest::addColumn<QString>("given"); // under the temporary folder
        QTest::addColumn<QString>("exact");
        QTest::newRow("the file") << "files/diet.nx2"
                                  << "files/diet.nx2";
        QTest::newRow("a link to it") << "links/diet.nx2"
                                      << "files/diet.nx2";
        QTest::newRow("a link to its folder") << "folder/diet.nx2"
                                              << "files/diet.nx2";
        QTest::newRow(".. after a link to a folder") << "sub/../diet.nx2"
                                                     << "files/diet.nx2";
        QTest::newRow("dots and doubled slashes") << "files/./sub//../diet.nx2"
                                                  << "files/diet.nx2";
        QTest::newRow("a file not made yet") << "folder/new.nx2"
                                             << "files/new.nx2";
        QTest::newRow("a relative path") << "./relative:folder/diet.nx2"
                                         << "files/diet.nx2";
    }

    void everyWayToAFileHasOneExactPath() {
        QFETCH(QString, given);
        QFETCH(QString, exact);
        QVERIFY(WriteBytes(root + QStringLiteral("/files/diet.nx2"), "diet"));
        const QString relative = QStringLiteral("./relative:");
        QString path = root + QLatin1Char('/') + given;
        const QString before = QDir::currentPath();
        if (given.startsWith(relative)) {
            QVERIFY(QDir::setCurrent(root));
            path = given.mid(relative.size());
        }
        const QByteArray found = ExactPath(path);
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(found, Name(root + QLatin1Char('/') + exact));
    }

    // Open names a refused file's backups by the strongest tie first (the mark of the rewrite
    // that cut it, its numbers, its path, exact or as opened), the newest first among equals;
    // another file's of the same name, the user's files that are not of the user's own making
    // (another's, a second name of another file, a link) and another file's are not named.
    void theBackupsOfAFileComeStrongestTieFirstThenNewest() {
        const QString path = root + QStringLiteral("/files/diet.nx2");
        const QString link = root + QStringLiteral("/links/diet.nx2");
        QVERIFY(WriteBytes(path, QByteArray("\0Mark5678\0estrelbay", 19)));
        const nx::Descriptor file(::open(Name(link).constData(), O_RDONLY | O_CLOEXEC));
        struct stat st;
        QCOMPARE(::fstat(file.get(), &st), 0);
        const QByteArray prefix = nx::BackupPrefix(st.st_dev, st.st_ino);
        const QByteArray other = nx::BackupPrefix(st.st_dev, st.st_ino + 1);
        const QByteArray elsewhere = nx::BackupPathKey("/elsewhere/diet.nx2");
        const time_t now = ::time(nullptr);
        const QByteArray byMark = nx::BackupName(other, elsewhere, "Mark5678", "x.nx2");
        const QByteArray olderByNumbers = nx::BackupName(prefix, elsewhere, "Aaaaaaa1", "x.nx2");
        const QByteArray newerByNumbers = nx::BackupName(prefix, elsewhere, "Aaaaaaa2", "x.nx2");
        const QByteArray byExactPath =
            nx::BackupName(other, nx::BackupPathKey(Name(path)), "Aaaaaaa3", "diet.nx2");
        const QByteArray byPathOpened =
            nx::BackupName(other, nx::BackupPathKey(Name(link)), "Aaaaaaa4", "diet.nx2");
        const QByteArray ofItsName = nx::BackupName(other, elsewhere, "Aaaaaaa5", "diet.nx2");
        const QByteArray beforePaths = other + "Aaaaaa diet.nx2";
        QVERIFY(plant(byMark, now - 60) && plant(olderByNumbers, now - 20) &&
                plant(newerByNumbers, now - 10) && plant(byExactPath, now - 30) &&
                plant(byPathOpened, now - 5) && plant(ofItsName, now - 50) &&
                plant(beforePaths, now - 40));
        // Of the user's making only.
        const QByteArray secondName = nx::BackupName(prefix, elsewhere, "Aaaaaaa6", "x.nx2");
        const QByteArray aLink = nx::BackupName(prefix, elsewhere, "Aaaaaaa7", "x.nx2");
        QCOMPARE(::link(Name(path).constData(), Name(cache + '/' + secondName).constData()), 0);
        QCOMPARE(::symlink(Name(path).constData(), Name(cache + '/' + aLink).constData()), 0);
        if (Root) {
            const QByteArray anothers = nx::BackupName(prefix, elsewhere, "Aaaaaaa8", "x.nx2");
            QVERIFY(plant(anothers, now));
            QCOMPARE(::chown(Name(cache + '/' + anothers).constData(), 65534, 65534), 0);
        }

        const nx::FoundBackups found = nx::BackupsOf(file.get(), link);
        QCOMPARE(found.ofTheFile,
                 inCache({byMark, newerByNumbers, olderByNumbers, byPathOpened, byExactPath}));
        QCOMPARE(found.ofItsName, QStringList());

        // Another file of that name, not cut by a rewrite of ours: nothing ties, so the
        // backups of files of its name are named apart, the newest first.
        const QString another = root + QStringLiteral("/files/sub/diet.nx2");
        QVERIFY(WriteBytes(another, QByteArray("\0estrelbay", 10)));
        const nx::Descriptor anotherFile(::open(Name(another).constData(), O_RDONLY | O_CLOEXEC));
        const nx::FoundBackups named = nx::BackupsOf(anotherFile.get(), another);
        QCOMPARE(named.ofTheFile, QStringList());
        QCOMPARE(named.ofItsName, inCache({byPathOpened, byExactPath, beforePaths, ofItsName}));
    }

    // The cache folder is private to the user; one of another user's (made where others may
    // write) is not looked in at all.
    void onlyAFolderOfTheUsersOwnIsLookedIn() {
        const QString path = root + QStringLiteral("/files/diet.nx2");
        QVERIFY(WriteBytes(path, QByteArray("\0Mark5678\0estrelbay", 19)));
        const nx::Descriptor file(::open(Name(path).constData(), O_RDONLY | O_CLOEXEC));
        const QByteArray backup = nx::BackupName("1-2-", "key", "Mark5678", "diet.nx2");
        QVERIFY(plant(backup, ::time(nullptr)));
        QCOMPARE(::chmod(Name(cache).constData(), 0755), 0);
        QCOMPARE(nx::BackupsOf(file.get(), path).ofTheFile, inCache({backup}));
        struct stat st;
        QCOMPARE(::stat(Name(cache).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        if (!Root)
            QSKIP("Giving the folder to another user needs root (as in CI)");
        QCOMPARE(::chown(Name(cache).constData(), 65534, 65534), 0);
        QCOMPARE(nx::BackupsOf(file.get(), path).ofTheFile, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestBackupNames)
#include "tst_backupnames.moc"
