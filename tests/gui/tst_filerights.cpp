// Saving diets and exports over files shared with other users: the save runs in a child process
// that has dropped to an ordinary user (root passes every permission check), over files that
// the test, as root, gives other owners, groups, modes and links; stat is read back after. Run
// as an ordinary user, the test is that user and skips, by name, each case that needs another.
#include "ChildProcess.h"
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "LockHolder.h"
#include "RefusedDiet.h"
#include "ScriptedModals.h"
#include "SystemCallFilter.h"
#include "diet/DietDocument.h"
#include "diet/SavePrompts.h"
#include "mainwindow/Nutrofex.h"
#include "platform/files/Backups.h"
#include "platform/files/FileLock.h"
#include "platform/files/FollowLinks.h"
#include "platform/files/SafeFile.h"
#include "platform/lists/ListBox.h"
#include "platform/window/Controls.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <thread>
#include <tuple>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using nx::test::Bytes;
using nx::test::InChild;
using nx::test::LockHolder;
using nx::test::ScriptedModals;
using nx::test::WriteBytes;
using Rows = QList<QStringList>;

namespace {

const bool Root = ::geteuid() == 0;
// The ordinary user: 65534 when the test runs as root, otherwise the user running it.
const uid_t Nobody = Root ? 65534 : ::geteuid();
const gid_t NoGroup = Root ? 65534 : ::getegid();
const gid_t Team = Root ? 4242 : ::getegid(); // a group the ordinary user belongs to

// Skips the running case when preparing it needs root.
#define SKIP_UNLESS_ROOT()                                                                         \
    do {                                                                                           \
        if (!Root)                                                                                 \
            QSKIP("Preparing files of other users needs root (as in CI)");                         \
    } while (false)

const Rows Old{{"150", "gm", "A", "7", "Apple, raw"}};
const Rows New{{"150", "gm", "A", "7", "Apple, raw"},
               {"-", "-", "$", "-20", "End of Breakfast"},
               {"250", "ml", "AB", "7", "Milk, whole"}};

QByteArray Document(const Rows& rows, nx::DocumentForm form) {
    return nx::WriteDietDocument(QList<nx::DietRowCells>(rows.begin(), rows.end()), form);
}

struct Identity {
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    int mode = 0;
    nlink_t links = 0;

    static Identity Of(const QString& path) {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return {};
        return {st.st_ino, st.st_uid, st.st_gid, int(st.st_mode & 07777), st.st_nlink};
    }
    bool operator==(const Identity&) const = default;
};

char* toString(const Identity& i) {
    return qstrdup(qPrintable(QStringLiteral("inode %1 owner %2:%3 mode %4 links %5")
                                  .arg(i.inode)
                                  .arg(i.owner)
                                  .arg(i.group)
                                  .arg(i.mode, 4, 8, QLatin1Char('0'))
                                  .arg(i.links)));
}

bool Own(const QString& path, uid_t owner, gid_t group, int mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner, group) == 0 && ::chmod(name.constData(), mode) == 0;
}

// How the child meets its file-size limit: as the program meets it (the write fails), or ended
// by the signal halfway through a write, as a crash or a kill would end it.
enum class AtLimit { Fail, Die };

bool DropToOrdinaryUser() {
    const gid_t groups[] = {Team};
    return ::setgroups(1, groups) == 0 && ::setresgid(NoGroup, NoGroup, NoGroup) == 0 &&
           ::setresuid(Nobody, Nobody, Nobody) == 0;
}

// The ordinary user's cache folder, where its backups go: the program uses only a folder of the
// user's own.
QString OrdinaryUsersCache;

// Runs `body` in a child process as the ordinary user (also in group Team), with the files it
// may write limited to `sizeLimit` bytes (0: no limit).
QString AsOrdinaryUser(const std::function<QString()>& body, rlim_t sizeLimit = 0,
                       AtLimit atLimit = AtLimit::Fail) {
    return InChild([&] {
        if (Root && !DropToOrdinaryUser())
            return QStringLiteral("<could not drop to the ordinary user>");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(OrdinaryUsersCache));
        if (sizeLimit > 0) {
            if (atLimit == AtLimit::Fail)
                nx::KeepFileSizeLimitFromEndingTheProgram();
            const rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        return body();
    });
}

enum class Save { Diet, Export };

// POSIX ACLs as the kernel keeps them in extended attributes: a version, then entries of tag,
// permissions and id.
constexpr char AccessAcl[] = "system.posix_acl_access";
constexpr char DefaultAcl[] = "system.posix_acl_default";
enum AclTag : quint16 { UserObj = 1, User = 2, GroupObj = 4, Group = 8, Mask = 16, AnyOther = 32 };

QByteArray Acl(std::initializer_list<std::tuple<AclTag, quint16, quint32>> entries) {
    QByteArray acl;
    auto add = [&acl](auto value) {
        for (size_t i = 0; i < sizeof value; ++i)
            acl += char((value >> (8 * i)) & 0xFF);
    };
    add(quint32(2));
    for (const auto& [tag, permissions, id] : entries) {
        add(quint16(tag));
        add(permissions);
        add(id);
    }
    return acl;
}

constexpr quint32 NoId = 0xFFFFFFFF;
// rw-rw-r-- with the group Team allowed to write too.
const QByteArray TeamMayWrite = Acl({{UserObj, 6, NoId},
                                     {GroupObj, 4, NoId},
                                     {Group, 6, Team},
                                     {Mask, 6, NoId},
                                     {AnyOther, 4, NoId}});
// A folder's default: the ordinary user may write every new file.
const QByteArray NobodyMayWrite = Acl({{UserObj, 7, NoId},
                                       {User, 7, Nobody},
                                       {GroupObj, 5, NoId},
                                       {Mask, 7, NoId},
                                       {AnyOther, 5, NoId}});

// In a child process: a file system of two pages mounted at `folder` in a mount namespace of
// its own, one page taken, so a new file's first write is cut short.
bool FillASmallFileSystemAt(const QString& folder) {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8k") == 0 &&
           WriteBytes(folder + QStringLiteral("/filler"), QByteArray(4096, 'x'));
}

// In a child process: every pwrite fails with `error` from now on.
bool FailWritesAtOffsets(int error) {
    return nx::test::FilterSystemCall(__NR_pwrite64,
                                      SECCOMP_RET_ERRNO | (quint32(error) & SECCOMP_RET_DATA));
}

using Attributes = QMap<QByteArray, QByteArray>;

Attributes AttributesOf(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    QByteArray names(4096, '\0');
    const ssize_t size = ::llistxattr(file.constData(), names.data(), size_t(names.size()));
    Attributes attributes;
    for (const QByteArray& name : names.left(std::max<ssize_t>(size, 0)).split('\0')) {
        QByteArray value(4096, '\0');
        const ssize_t n =
            ::lgetxattr(file.constData(), name.constData(), value.data(), size_t(value.size()));
        if (!name.isEmpty())
            attributes.insert(name, value.left(std::max<ssize_t>(n, 0)));
    }
    return attributes;
}

// Larger than the old file and its backup, smaller than the new diet or export.
const rlim_t LimitBetweenOldAndNew = Document(Old, nx::DocumentForm::Resave).size() + 8;

// A file capability as the kernel keeps it (version 2): CAP_NET_BIND_SERVICE, permitted and
// effective.
QByteArray Capability() {
    QByteArray value;
    for (quint32 word : {0x02000001u, 1u << 10, 0u, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            value += char((word >> (8 * i)) & 0xFF);
    return value;
}

constexpr char CapabilityAttribute[] = "security.capability";

// Another process of the ordinary user that swaps two entries of a folder, over and over, until
// it is ended.
class Swapper {
  public:
    bool start(const QString& a, const QString& b) {
        const QByteArray first = QFile::encodeName(a), second = QFile::encodeName(b);
        pid_ = ::fork();
        if (pid_ == 0) {
            if (Root && !DropToOrdinaryUser())
                ::_exit(1);
            for (;;)
                ::renameat2(AT_FDCWD, first.constData(), AT_FDCWD, second.constData(),
                            RENAME_EXCHANGE);
        }
        return pid_ > 0;
    }
    ~Swapper() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

  private:
    pid_t pid_ = -1;
};

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// What O_TMPFILE adds to O_DIRECTORY.
constexpr quint32 UnnamedFileFlag = 020000000;

// In a child process: the file system has no unnamed files from now on, as FAT, exFAT, NTFS and
// NFS have none.
bool WithoutUnnamedFiles() {
    return nx::test::FilterSystemCall(__NR_openat, SECCOMP_RET_ERRNO | EOPNOTSUPP, 2,
                                      UnnamedFileFlag);
}

// How a save meets the file it writes.
enum class Road { NewFile, ByRename, InPlace };

// Moves a file's modification time `seconds` on.
bool MoveModificationTime(const QString& path, int seconds) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::stat(name.constData(), &st) != 0)
        return false;
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[1].tv_sec += seconds;
    return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
}

// Puts another file of `content` in the file's place with its size and modification time: only
// its inode tells it from the file that was there.
bool RenumberFile(const QString& path, const QByteArray& content) {
    const QByteArray name = QFile::encodeName(path), copy = name + ".new";
    struct stat st;
    if (::stat(name.constData(), &st) != 0 || content.size() != st.st_size ||
        !WriteBytes(QFile::decodeName(copy), content))
        return false;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    return ::utimensat(AT_FDCWD, copy.constData(), times, 0) == 0 &&
           ::rename(copy.constData(), name.constData()) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Save)
Q_DECLARE_METATYPE(Road)

class TestFileRights : public QObject {
    Q_OBJECT
    nx::test::FixtureHome home;
    ScriptedModals modals;
    QTemporaryDir dir;
    QString cache;
    Nutrofex* w = nullptr;
    int count = 0;

    // A fresh folder for each case, which the ordinary user can reach.
    QString folder(uid_t owner, gid_t group, int mode) {
        const QString path = dir.filePath(QString::number(++count));
        if (!QDir().mkpath(path) || !Own(path, owner, group, mode))
            return {};
        return path;
    }

    // A diet file in a fresh folder of the ordinary user, met by a save on `road` (a second
    // name keeps a copy from taking its place); the diet is changed since, or new.
    QString dietMetOn(Road road, Save save = Save::Diet) {
        const QString where = folder(Nobody, NoGroup, 0755);
        const QString path = where + (save == Save::Diet ? "/diet.nx2" : "/diet.csv");
        if (road != Road::NewFile && !WriteBytes(path, Document(Old, nx::DocumentForm::Plain)))
            return {};
        if (road == Road::InPlace &&
            ::link(QFile::encodeName(path).constData(),
                   QFile::encodeName(where + "/link.nx2").constData()) != 0)
            return {};
        openChanged(save, road == Road::NewFile ? QString() : path);
        w->FileHasGotName = road != Road::NewFile;
        return path;
    }

    // The backups of both users' saves.
    QStringList backups() const {
        QStringList both;
        for (const QString& folder : {cache, OrdinaryUsersCache})
            both +=
                QDir(folder + QStringLiteral("/Nutrofex2")).entryList(QDir::Files | QDir::Hidden);
        both.removeDuplicates();
        both.sort();
        return both;
    }

    // The diet as if opened from `path` and changed since, on the page the save starts from.
    void openChanged(Save save, const QString& path, const Rows& rows = New) {
        nx::test::SetRows(w->DietList, rows);
        w->DietFile = path;
        struct stat st;
        w->DietFileVersion.reset();
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            w->DietFileVersion = nx::FileStamp::Of(st);
        w->FileHasGotName = true;
        w->SetDirtyLaundry(true);
        w->TabPanel1->setCurrentIndex(save == Save::Diet ? 0 : 1);
    }

    // Opens the diet file through the window, as the user does.
    void openDiet(const QString& path) {
        w->SetDirtyLaundry(false);
        modals.answerFile(path);
        w->OpenDiet();
        modals.takeDialogs();
        QCOMPARE(nx::test::RowsOf(w->DietList, 5), Old);
    }

    // Saves the diet to its file (or, unbound, as `path`), or exports the table to `path`,
    // through the window, in this process; gives the messages shown.
    QString saveOver(Save save, const QString& path) {
        if (save == Save::Diet && w->FileHasGotName) {
            w->SaveDiet();
        } else if (save == Save::Diet) {
            modals.answerFile(path);
            w->SaveDietAs();
            modals.takeDialogs();
        } else {
            modals.answerFile(path);
            w->ExportTable->click();
            modals.takeDialogs();
        }
        return modals.takePrompts().join(QStringLiteral("\n--\n"));
    }

  private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
        QVERIFY(Own(dir.path(), ::geteuid(), ::getegid(), 0755));
        // The backups of files written in place go to the cache folder: each user's own.
        cache = dir.filePath(QStringLiteral("cache"));
        OrdinaryUsersCache = Root ? dir.filePath(QStringLiteral("ordinary-cache")) : cache;
        QVERIFY(QDir().mkpath(cache) && QDir().mkpath(OrdinaryUsersCache));
        QVERIFY(Own(OrdinaryUsersCache, Nobody, NoGroup, 0755));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
        w = Nutrofex::Instance();
        modals.takeMessages();
    }

    void cleanup() {
        const QString leftovers = modals.leftovers();
        modals.reset();
        QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers));
    }

    void saveOverAnExistingFile_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<gid_t>("folderGroup");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uid_t>("fileOwner");
        QTest::addColumn<gid_t>("fileGroup");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("secondLink");
        QTest::addColumn<rlim_t>("sizeLimit");
        QTest::addColumn<QString>("refusal"); // the message's last line; "": saved

        for (Save save : {Save::Diet, Save::Export}) {
            const QString s = save == Save::Diet ? "diet: " : "export: ";
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(s + name));
            };
            row("writable file in a folder of another user")
                << save << uid_t(0) << gid_t(0) << 0755 << uid_t(0) << gid_t(0) << 0666 << false
                << rlim_t(0) << "";
            row("file of another user in a sticky folder")
                << save << uid_t(0) << gid_t(0) << 01777 << uid_t(0) << gid_t(0) << 0666 << false
                << rlim_t(0) << "";
            row("group file in a group folder") << save << uid_t(0) << Team << 02775 << uid_t(0)
                                                << Team << 0664 << false << rlim_t(0) << "";
            row("own file with a second hard link") << save << Nobody << NoGroup << 0755 << Nobody
                                                    << NoGroup << 0644 << true << rlim_t(0) << "";
            row("own file in own folder") << save << Nobody << NoGroup << 0755 << Nobody << Team
                                          << 0640 << false << rlim_t(0) << "";
            row("own read-only file")
                << save << Nobody << NoGroup << 0755 << Nobody << NoGroup << 0444 << false
                << rlim_t(0) << QString::fromLatin1(nx::ReadOnlyFileReason);
            // What chmod u-w leaves: the group and others may write it, its owner may not.
            row("own file its owner may write but not read")
                << save << Nobody << NoGroup << 0755 << Nobody << NoGroup << 0200 << false
                << rlim_t(0) << "";
            row("own file its owner may not write")
                << save << Nobody << NoGroup << 0755 << Nobody << NoGroup << 0464 << false
                << rlim_t(0) << QString::fromLatin1(nx::ReadOnlyFileReason);
            row("file of another user, not writable")
                << save << Nobody << NoGroup << 0755 << uid_t(0) << gid_t(0) << 0644 << false
                << rlim_t(0) << QString::fromLatin1(nx::ReadOnlyFileReason);
            row("setgid file of the user's group in a setgid folder")
                << save << Nobody << Team << 02775 << Nobody << Team << 02664 << false << rlim_t(0)
                << "";
            // The write in place stops halfway (a full disk): the earlier content comes back.
            row("write in place that fails halfway")
                << save << uid_t(0) << gid_t(0) << 0755 << uid_t(0) << gid_t(0) << 0666 << false
                << LimitBetweenOldAndNew << qt_error_string(EFBIG);
            row("renamed copy that fails halfway")
                << save << Nobody << NoGroup << 0755 << Nobody << NoGroup << 0644 << false
                << LimitBetweenOldAndNew << qt_error_string(EFBIG);
        }
    }

    void saveOverAnExistingFile() {
        QFETCH(Save, save);
        QFETCH(uid_t, folderOwner);
        QFETCH(gid_t, folderGroup);
        QFETCH(int, folderMode);
        QFETCH(uid_t, fileOwner);
        QFETCH(gid_t, fileGroup);
        QFETCH(int, fileMode);
        QFETCH(bool, secondLink);
        QFETCH(rlim_t, sizeLimit);
        QFETCH(QString, refusal);
        if (folderOwner != Nobody || fileOwner != Nobody)
            SKIP_UNLESS_ROOT();

        const QString where = folder(folderOwner, folderGroup, folderMode);
        QVERIFY(!where.isEmpty());
        const QString path = where + (save == Save::Diet ? "/shared.nx2" : "/shared.csv");
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(path, old));
        if (secondLink)
            QCOMPARE(::link(QFile::encodeName(path).constData(),
                            QFile::encodeName(where + "/link.nx2").constData()),
                     0);
        QVERIFY(Own(path, fileOwner, fileGroup, fileMode));
        const Identity before = Identity::Of(path);
        const QStringList listing = QDir(where).entryList(QDir::AllEntries | QDir::Hidden);

        // The diet is opened as root, changed, and saved by the ordinary user.
        openChanged(save, path);
        const QString shown = AsOrdinaryUser([&] { return saveOver(save, path); }, sizeLimit);
        w->TabPanel1->setCurrentIndex(0);
        const Identity after = Identity::Of(path);
        // Read back by root; an ordinary user running the test lets itself read its own file.
        if (!Root)
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), after.mode | 0400), 0);

        QByteArray expected;
        if (!refusal.isEmpty())
            expected = old;
        else if (save == Save::Diet)
            expected = Document(New, nx::DocumentForm::Resave);
        if (refusal.isEmpty()) {
            QCOMPARE(shown, QString());
            if (save == Save::Diet)
                QCOMPARE(Bytes(path), expected);
            else
                QVERIFY2(Bytes(path).startsWith("\"Amount\",\"Unit\""), Bytes(path).left(40));
        } else {
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + refusal), qPrintable(shown));
            QCOMPARE(Bytes(path), old);
        }
        // The same file, with its owner, group, mode and links, whatever happened.
        if (secondLink) {
            QCOMPARE(Identity::Of(where + "/link.nx2"), Identity::Of(path));
            QCOMPARE(Bytes(where + "/link.nx2"), Bytes(path));
        }
        if (folderOwner == Nobody && fileOwner == Nobody && !secondLink && refusal.isEmpty()) {
            // Replaced by a renamed copy, which has all of it but the inode.
            QCOMPARE((Identity{0, after.owner, after.group, after.mode, after.links}),
                     (Identity{0, before.owner, before.group, before.mode, before.links}));
        } else {
            QCOMPARE(after, before);
        }
        QCOMPARE(QDir(where).entryList(QDir::AllEntries | QDir::Hidden), listing);
        QCOMPARE(backups(), QStringList());
    }

    // A new file that can't be made or written: the system's reason is shown and nothing is
    // left behind.
    void newFileThatCantBeWritten_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<rlim_t>("sizeLimit");
        QTest::addColumn<QString>("reason");
        for (Save save : {Save::Diet, Save::Export}) {
            const QString s = save == Save::Diet ? "diet: " : "export: ";
            QTest::newRow(qPrintable(s + "in a folder of another user"))
                << save << uid_t(0) << rlim_t(0) << qt_error_string(EACCES);
            QTest::newRow(qPrintable(s + "past the file-size limit"))
                << save << Nobody << rlim_t(40) << qt_error_string(EFBIG);
        }
    }

    void newFileThatCantBeWritten() {
        QFETCH(Save, save);
        QFETCH(uid_t, folderOwner);
        QFETCH(rlim_t, sizeLimit);
        QFETCH(QString, reason);
        if (folderOwner != Nobody)
            SKIP_UNLESS_ROOT();
        const QString where = folder(folderOwner, folderOwner, 0755);
        const QString path = where + (save == Save::Diet ? "/new.nx2" : "/new.csv");
        openChanged(save, QString());
        w->FileHasGotName = false;
        const QString shown = AsOrdinaryUser([&] { return saveOver(save, path); }, sizeLimit);
        w->TabPanel1->setCurrentIndex(0);
        QVERIFY2(shown.endsWith(QLatin1Char('\n') + reason), qPrintable(shown));
        QVERIFY(QDir(where).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A full disk under a new file gives its reason, and nothing is left behind. The disk is a
    // small file system mounted in a private mount namespace of a child process, so it goes
    // with the child; where the machine allows no such mount, the failure is injected instead:
    // the system refuses every write at an offset, which the saves use, with ENOSPC.
    void newFileOnAFullDisk_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<bool>("mounted");
        QTest::newRow("diet, small file system") << Save::Diet << true;
        QTest::newRow("export, small file system") << Save::Export << true;
        QTest::newRow("diet, injected") << Save::Diet << false;
        QTest::newRow("export, injected") << Save::Export << false;
    }

    void newFileOnAFullDisk() {
        QFETCH(Save, save);
        QFETCH(bool, mounted);
        const QString where = folder(Nobody, NoGroup, 0755);
        const QString path = where + (save == Save::Diet ? "/new.nx2" : "/new.csv");
        Rows many;
        for (int i = 0; i < 100; ++i)
            many += New;
        openChanged(save, QString(), many);
        w->FileHasGotName = false;
        const QString shown = InChild([&] {
            if (mounted && !FillASmallFileSystemAt(where))
                return QStringLiteral("<no mount>");
            if (!mounted && !FailWritesAtOffsets(ENOSPC))
                return QStringLiteral("<no injection>");
            return saveOver(save, path) + QStringLiteral("\n--\n") +
                   QDir(where)
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                       .join(QLatin1Char(' '));
        });
        w->TabPanel1->setCurrentIndex(0);
        if (shown == QStringLiteral("<no mount>"))
            QSKIP("This machine allows no private mount; the injected rows stand in");
        const QString left = mounted ? QStringLiteral("filler") : QString();
        QVERIFY2(shown.endsWith(QLatin1Char('\n') + qt_error_string(ENOSPC) +
                                QStringLiteral("\n--\n") + left),
                 qPrintable(shown));
        QVERIFY(QDir(where).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // A save ended halfway (here by the file-size signal, as by a crash or a kill) leaves a file
    // that Open Diet refuses, not a mix of two diets; the earlier content waits in the user's
    // cache folder, made private, and Open Diet says where: first the backup the cut file's own
    // first bytes tell, then one of its path alone (cut before the share was mounted again),
    // even when that one is newer; never another user's file, however it is named. A long name
    // of several-byte characters gives backup paths that exist. The next good save of the file,
    // in place or by rename, replaces the cut file: it removes the backup that rescues it, and
    // only that one.
    void cutWriteInPlaceIsNotOpened_data() {
        QTest::addColumn<bool>("nextByRename");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("the next save in place") << false << "shared.nx2";
        QTest::newRow("the next save by rename") << true << "shared.nx2";
        QTest::newRow("a long name of several-byte characters")
            << false << QString(22, QChar(0x65E5)) + QStringLiteral("a.nx2");
    }

    void cutWriteInPlaceIsNotOpened() {
        QFETCH(bool, nextByRename);
        QFETCH(QString, fileName);
        const QString where = folder(Nobody, NoGroup, 0755);
        const QString path = where + QLatin1Char('/') + fileName;
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(path, old) && Own(path, Nobody, NoGroup, 0666));
        // A second name keeps the file from being replaced by a copy: it is written in place.
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(where + "/link.nx2").constData()),
                 0);
        // The folder as earlier versions made it, readable by everyone.
        const QString inCache = OrdinaryUsersCache + QStringLiteral("/Nutrofex2/");
        QVERIFY(QDir(inCache).removeRecursively() && QDir().mkpath(inCache) &&
                Own(inCache, Nobody, NoGroup, 0755));
        const QString other = QStringLiteral("0-1-abcdef other.nx2");
        QVERIFY(WriteBytes(inCache + other, old) && Own(inCache + other, Nobody, NoGroup, 0600));
        openChanged(Save::Diet, path);
        const QString shown = AsOrdinaryUser([&] { return saveOver(Save::Diet, path); },
                                             LimitBetweenOldAndNew, AtLimit::Die);
        QVERIFY2(shown.startsWith(QStringLiteral("<child failed")), qPrintable(shown));
        QVERIFY(Bytes(path) != old);
        QCOMPARE(Identity::Of(inCache).mode, 0700);
        QStringList kept = backups();
        QCOMPARE(kept.size(), 2);
        kept.removeAll(other);
        const QString backup = inCache + kept.constFirst();
        QCOMPARE(Bytes(backup), old);
        const QString ofThePath =
            inCache + QFile::decodeName(nx::BackupName(
                          nx::BackupPrefix(1, 2),
                          nx::BackupPathKey(QFile::encodeName(QFileInfo(path).canonicalFilePath())),
                          "Abcdefgh", QFile::encodeName(fileName)));
        QVERIFY(WriteBytes(ofThePath, "an earlier one") && Own(ofThePath, Nobody, NoGroup, 0600));
        QVERIFY(MoveModificationTime(ofThePath, 60));
        QStringList left{other, QFileInfo(ofThePath).fileName()};
        // Another user's file, named as the backup the cut file tells, and newer still.
        if (Root) {
            const QByteArray mark = Bytes(path).mid(1, nx::BackupMarkLetters);
            const QString anothers =
                inCache + QFile::decodeName(nx::BackupName("1-2-", "0", mark, "other.nx2"));
            QVERIFY(WriteBytes(anothers, "planted") && MoveModificationTime(anothers, 120));
            left << QFileInfo(anothers).fileName();
        }

        const QStringList refusal = nx::test::Parted(AsOrdinaryUser(
            [&] { return nx::test::Joined(nx::test::OpenDietFile(*w, modals, path)); }));
        QVERIFY2(nx::test::RefusedNaming(refusal, {backup, ofThePath}),
                 qPrintable(refusal.join("\n--\n")));
        for (const QString& named : {backup, ofThePath})
            QVERIFY2(QFileInfo::exists(named), qPrintable(named));

        if (nextByRename)
            QVERIFY(QFile::remove(where + QStringLiteral("/link.nx2")));
        const ino_t cut = Identity::Of(path).inode;
        openChanged(Save::Diet, path);
        QCOMPARE(AsOrdinaryUser([&] { return saveOver(Save::Diet, path); }), QString());
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        QCOMPARE(Identity::Of(path).inode != cut, nextByRename);
        left.sort();
        QCOMPARE(backups(), left);
        for (const QString& name : left)
            QVERIFY(QFile::remove(inCache + name));
    }

    // Where the cache folder is in a folder others may write, another user may have made the
    // program's folder there and put files named like backups in it: a save that would write in
    // place makes no backup there and is refused, the file untouched, and Open Diet names none of
    // the files in it, even one of the user's own.
    void aCacheFolderOfAnotherUserIsNeverUsed() {
        SKIP_UNLESS_ROOT();
        const QString shared = folder(0, 0, 01777);
        const QString planted = shared + QStringLiteral("/Nutrofex2");
        QVERIFY(QDir().mkpath(planted) && Own(planted, 0, 0, 0777));
        const QString where = folder(Nobody, NoGroup, 0755);
        const QString path = where + QStringLiteral("/shared.nx2");
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(path, old) && Own(path, Nobody, NoGroup, 0644));
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(where + "/link.nx2").constData()),
                 0);
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        const QByteArray name =
            nx::BackupName(nx::BackupPrefix(st.st_dev, st.st_ino),
                           nx::BackupPathKey(QFile::encodeName(path)), "Abcdefgh", "shared.nx2");
        const QString fake = planted + QLatin1Char('/') + QFile::decodeName(name);
        QVERIFY(WriteBytes(fake, "planted") && Own(fake, Nobody, NoGroup, 0600));
        auto inShared = [&](const std::function<QString()>& body) {
            return AsOrdinaryUser([&] {
                qputenv("XDG_CACHE_HOME", QFile::encodeName(shared));
                return body();
            });
        };

        openChanged(Save::Diet, path);
        const QString shown = inShared([&] { return saveOver(Save::Diet, path); });
        QVERIFY2(shown.endsWith(QLatin1Char('\n') + QLatin1String(nx::BackupFolderOfAnotherReason)),
                 qPrintable(shown));
        QCOMPARE(Bytes(path), old);
        QCOMPARE(Entries(planted), QStringList{QFile::decodeName(name)});

        // Cut off by the rewrite that name's mark tells.
        QVERIFY(WriteBytes(path, QByteArray("\0Abcdefgh\0estrelbay", 19)));
        const QString refusal =
            inShared([&] { return nx::test::Joined(nx::test::OpenDietFile(*w, modals, path)); });
        QCOMPARE(refusal, QString::fromLatin1(nx::NotANutrofexFileMessage));
    }

    // After Open, the diet's file is replaced by another user with a link to root's private diet
    // (in that user's folder, so the kernel's protection of links lets it through), changed by
    // another program (to another length, or to the same length: 150 g made 950 g), or removed:
    // Save names the file and asks. Cancel writes nothing and the diet stays unsaved; Save
    // writes it, and the next save asks nothing.
    void aFileChangedSinceOpenMakesSaveAsk_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer");
        for (const char* change : {"another user's link", "changed by another program",
                                   "changed to the same length", "removed"}) {
            QTest::addRow("%s, Cancel", change) << change << int(nx::AnswerCancel);
            QTest::addRow("%s, Save", change) << change << int(nx::AnswerSave);
        }
    }

    void aFileChangedSinceOpenMakesSaveAsk() {
        QFETCH(QString, change);
        QFETCH(int, answer);
        const bool swappedForALink = change == QLatin1String("another user's link");
        if (swappedForALink)
            SKIP_UNLESS_ROOT();
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        const QString secret =
            swappedForALink ? folder(0, 0, 0700) + QStringLiteral("/diet.nx2") : QString();
        if (swappedForALink)
            QVERIFY(WriteBytes(secret, old) && Own(secret, ::geteuid(), ::getegid(), 0600));
        const QString path = folder(Nobody, NoGroup, 0755) + QStringLiteral("/diet.nx2");
        QVERIFY(WriteBytes(path, old) && Own(path, Nobody, NoGroup, 0644));
        openDiet(path);
        nx::test::SetRows(w->DietList, New);
        w->SetDirtyLaundry(true);

        QByteArray changed; // what the file holds after the change; empty: no file
        const QString target = swappedForALink ? secret : path;
        if (swappedForALink) {
            changed = old;
            QCOMPARE(AsOrdinaryUser([&] {
                         const QByteArray name = QFile::encodeName(path);
                         return ::unlink(name.constData()) == 0 &&
                                        ::symlink(QFile::encodeName(secret).constData(),
                                                  name.constData()) == 0
                                    ? QString()
                                    : QStringLiteral("<no link>");
                     }),
                     QString());
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(path));
        } else {
            changed = change == QLatin1String("changed to the same length")
                          ? QByteArray(old).replace("150", "950")
                          : QByteArray("changed by another program\n");
            QVERIFY(WriteBytes(path, changed));
            // A second later, as a clock that ticks coarsely would tell it.
            QVERIFY(MoveModificationTime(path, 1));
        }
        modals.answer(answer);
        w->SaveDiet();
        const QList<ScriptedModals::Message> asked = modals.takeMessages();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].prompt,
                 QString::fromLatin1(nx::FileChangedPrompt).arg(QDir::toNativeSeparators(path)));
        QCOMPARE(asked[0].buttons, int(nx::MsgSaveCancel));
        QCOMPARE(QFileInfo(path).isSymLink(), swappedForALink);
        if (answer == nx::AnswerCancel) {
            QCOMPARE(QFileInfo::exists(target), !changed.isEmpty());
            QCOMPARE(Bytes(target), changed);
            QVERIFY(w->DirtyLaundry());
            return;
        }
        QCOMPARE(Bytes(target), Document(New, nx::DocumentForm::Resave));
        QVERIFY(!w->DirtyLaundry());
        w->SetDirtyLaundry(true);
        w->SaveDiet();
        QVERIFY(!w->DirtyLaundry());
        if (swappedForALink)
            QCOMPARE(Bytes(secret), Document(New, nx::DocumentForm::Resave));
    }

    // The file's inode changes with size and time kept, as on a file system that numbers inodes
    // itself when the kernel drops the file from its cache: after Open, and after a save, Save
    // asks only when the content is not the one read or written.
    void anotherInodeAsksOnlyForAnotherContent_data() {
        QTest::addColumn<bool>("afterASave");
        QTest::addColumn<bool>("sameContent");
        QTest::newRow("after Open, same content") << false << true;
        QTest::newRow("after Open, another content") << false << false;
        QTest::newRow("after a save, same content") << true << true;
        QTest::newRow("after a save, another content") << true << false;
    }

    void anotherInodeAsksOnlyForAnotherContent() {
        QFETCH(bool, afterASave);
        QFETCH(bool, sameContent);
        const QString path = folder(Nobody, NoGroup, 0755) + QStringLiteral("/diet.nx2");
        QVERIFY(WriteBytes(path, Document(Old, nx::DocumentForm::Plain)));
        openDiet(path);
        if (afterASave) {
            nx::test::SetRows(w->DietList, New);
            w->SetDirtyLaundry(true);
            QCOMPARE(saveOver(Save::Diet, path), QString());
        }
        const QByteArray content = Bytes(path);
        const QByteArray other = QByteArray(content).replace("150", "950");
        QVERIFY(other != content);
        QVERIFY(RenumberFile(path, sameContent ? content : other));

        nx::test::SetRows(w->DietList, Old);
        w->SetDirtyLaundry(true);
        modals.answer(nx::AnswerCancel);
        w->SaveDiet();
        const int questions = int(modals.takeMessages().size());
        modals.reset();
        QCOMPARE(questions, sameContent ? 0 : 1);
        QCOMPARE(Bytes(path),
                 sameContent ? Document(Old, nx::DocumentForm::Resave) : QByteArray(other));
    }

    // A second save of a file written in place, or replaced by a renamed copy, asks nothing:
    // what the first one wrote is the version the diet has.
    void theNextSaveAsksNothing_data() {
        QTest::addColumn<Road>("road");
        QTest::newRow("by rename") << Road::ByRename;
        QTest::newRow("in place") << Road::InPlace;
    }

    void theNextSaveAsksNothing() {
        QFETCH(Road, road);
        const QString path = dietMetOn(road);
        QCOMPARE(saveOver(Save::Diet, path), QString());
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        nx::test::SetRows(w->DietList, Old);
        w->SetDirtyLaundry(true);
        QCOMPARE(saveOver(Save::Diet, path), QString());
        QVERIFY(!w->DirtyLaundry());
        QCOMPARE(Bytes(path), Document(Old, nx::DocumentForm::Resave));
        QCOMPARE(Identity::Of(path).links, nlink_t(road == Road::InPlace ? 2 : 1));
    }

    // Two saves of one file written in place: the second waits for the first to finish.
    void aSaveInPlaceWaitsForAnotherOne() {
        const QString where = folder(Nobody, NoGroup, 0755);
        const QString path = where + QStringLiteral("/shared.nx2");
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(path, old));
        QCOMPARE(::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(where + "/link.nx2").constData()),
                 0);
        const int other = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX), 0);
        QByteArray whileLocked;
        std::thread otherSave([&] {
            QThread::msleep(300);
            whileLocked = Bytes(path);
            ::flock(other, LOCK_UN);
            ::close(other);
        });
        openChanged(Save::Diet, path);
        const QString shown = saveOver(Save::Diet, path);
        otherSave.join();
        QCOMPARE(shown, QString());
        QCOMPARE(whileLocked, old);
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
    }

    // A symbolic link is followed only where the kernel's protection of links would follow it:
    // in a sticky folder everyone may write, only a link of the user or of the folder's owner.
    void linksFollowedOnlyWhereSafe_data() {
        QTest::addColumn<uid_t>("folderOwner");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another user's link in a shared sticky folder")
            << uid_t(0) << 01777 << Nobody << false;
        QTest::newRow("own link in a shared sticky folder")
            << uid_t(0) << 01777 << uid_t(0) << true;
        QTest::newRow("the folder owner's link in a shared sticky folder")
            << Nobody << 01777 << Nobody << true;
        QTest::newRow("another user's link in that user's folder")
            << Nobody << 0755 << Nobody << true;
    }

    void linksFollowedOnlyWhereSafe() {
        QFETCH(uid_t, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(uid_t, linkOwner);
        QFETCH(bool, followed);
        SKIP_UNLESS_ROOT();
        const QString privateFolder = folder(0, 0, 0700);
        const QString target = privateFolder + QStringLiteral("/private.nx2");
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(target, old) && Own(target, 0, 0, 0600));
        const QString where = folder(folderOwner, folderOwner, folderMode);
        const QString link = where + QStringLiteral("/shared.nx2");
        const QByteArray linkName = QFile::encodeName(link);
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), linkName.constData()), 0);
        QCOMPARE(::lchown(linkName.constData(), linkOwner, linkOwner), 0);

        openChanged(Save::Diet, link);
        const QString shown = saveOver(Save::Diet, link);
        QVERIFY(QFileInfo(link).isSymLink());
        if (followed) {
            QCOMPARE(shown, QString());
            QCOMPARE(Bytes(target), Document(New, nx::DocumentForm::Resave));
        } else {
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + QLatin1String(nx::UnsafeLinkReason)),
                     qPrintable(shown));
            QCOMPARE(Bytes(target), old);
        }
        QCOMPARE(QDir(privateFolder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"private.nx2"});
    }

    // The renamed copy that replaces a file has its extended attributes and ACL, and nothing of
    // its folder's default ACL.
    void renamedCopyKeepsAttributes_data() {
        QTest::addColumn<bool>("byRoot");
        QTest::addColumn<bool>("folderDefaultAcl");
        QTest::addColumn<QByteArray>("name"); // an attribute the file has; "": none
        QTest::addColumn<QByteArray>("value");
        const QByteArray url("https://example.org/diet.nx2");
        QTest::newRow("a user attribute, saved by its owner")
            << false << false << QByteArray("user.xdg.origin.url") << url;
        QTest::newRow("an ACL, saved by its owner")
            << false << false << QByteArray(AccessAcl) << TeamMayWrite;
        QTest::newRow("no ACL in a folder with a default ACL, saved by root")
            << true << true << QByteArray() << QByteArray();
        QTest::newRow("an ACL in a folder with a default ACL, saved by root")
            << true << true << QByteArray(AccessAcl) << TeamMayWrite;
    }

    void renamedCopyKeepsAttributes() {
        QFETCH(bool, byRoot);
        QFETCH(bool, folderDefaultAcl);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        if (byRoot)
            SKIP_UNLESS_ROOT();
        const uid_t owner = byRoot ? 0 : Nobody;
        const QString where = folder(owner, owner, 0755);
        const QString path = where + QStringLiteral("/diet.nx2");
        const QByteArray file = QFile::encodeName(path);
        QVERIFY(WriteBytes(path, Document(Old, nx::DocumentForm::Plain)));
        QVERIFY(Own(path, owner, owner, 0664));
        if (!name.isEmpty())
            QCOMPARE(::setxattr(file.constData(), name.constData(), value.constData(),
                                size_t(value.size()), 0),
                     0);
        if (folderDefaultAcl)
            QCOMPARE(::setxattr(QFile::encodeName(where).constData(), DefaultAcl,
                                NobodyMayWrite.constData(), size_t(NobodyMayWrite.size()), 0),
                     0);
        const Identity before = Identity::Of(path);
        const Attributes attributes = AttributesOf(path);
        QCOMPARE(attributes.contains(name), !name.isEmpty());

        openChanged(Save::Diet, path);
        auto save = [&] { return saveOver(Save::Diet, path); };
        QCOMPARE(byRoot ? save() : AsOrdinaryUser(save), QString());
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        const Identity after = Identity::Of(path);
        QVERIFY(after.inode != before.inode);
        QCOMPARE((Identity{0, after.owner, after.group, after.mode, after.links}),
                 (Identity{0, before.owner, before.group, before.mode, before.links}));
        QCOMPARE(AttributesOf(path), attributes);
        QCOMPARE(QDir(where).entryList(QDir::Files | QDir::Hidden), QStringList{"diet.nx2"});
    }

    // A folder swapped for a link to a private folder, over and over, while its diet is saved:
    // each save writes into the folder it looked at, so the private diet is reached only where
    // the link may be followed, and then the save asks, since it is another file than the one
    // opened: Cancel leaves it as it was. Nothing is left in either folder.
    void folderSwappedForALinkWhileSaving_data() {
        QTest::addColumn<uid_t>("sharedOwner");
        QTest::addColumn<int>("sharedMode");
        QTest::addColumn<bool>("linkFollowed");
        QTest::newRow("a sticky folder everyone may write") << uid_t(0) << 01777 << false;
        // Followed also where the kernel protects links, so the race means the same there.
        QTest::newRow("a folder of the other user") << Nobody << 0755 << true;
    }

    void folderSwappedForALinkWhileSaving() {
        QFETCH(uid_t, sharedOwner);
        QFETCH(int, sharedMode);
        QFETCH(bool, linkFollowed);
        SKIP_UNLESS_ROOT();
        constexpr int Rounds = 50;
        const QString privateFolder = folder(0, 0, 0700);
        const QString privateDiet = privateFolder + QStringLiteral("/diet.nx2");
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(privateDiet, old) && Own(privateDiet, 0, 0, 0600));
        const Identity privateIdentity = Identity::Of(privateDiet);

        const QString shared = folder(sharedOwner, sharedOwner, sharedMode);
        const QString real = shared + QStringLiteral("/d"), link = shared + QStringLiteral("/l");
        QVERIFY(QDir().mkpath(real) && Own(real, Nobody, NoGroup, 0777));
        QVERIFY(WriteBytes(real + QStringLiteral("/diet.nx2"), old));
        QVERIFY(Own(real + QStringLiteral("/diet.nx2"), Nobody, NoGroup, 0666));
        const QByteArray linkName = QFile::encodeName(link);
        QCOMPARE(::symlink(QFile::encodeName(privateFolder).constData(), linkName.constData()), 0);
        QCOMPARE(::lchown(linkName.constData(), Nobody, NoGroup), 0);

        openChanged(Save::Diet, real + QStringLiteral("/diet.nx2"));
        QStringList refusals;
        {
            Swapper swapper;
            QVERIFY(swapper.start(real, link));
            for (int round = 0; round < Rounds; ++round) {
                const QString shown = saveOver(Save::Diet, w->DietFile);
                if (!shown.isEmpty())
                    refusals << shown;
                // A question nobody queued an answer for is answered with Cancel.
                modals.reset();
            }
        }
        const QString question =
            QString::fromLatin1(nx::FileChangedPrompt).arg(QDir::toNativeSeparators(w->DietFile));
        for (const QString& shown : refusals)
            QVERIFY2(linkFollowed ? shown == question
                                  : shown.endsWith(QLatin1String(nx::UnsafeLinkReason)),
                     qPrintable(shown));
        const QString realNow = QFileInfo(real).isSymLink() ? link : real;
        QVERIFY(!QFileInfo(realNow).isSymLink());
        QCOMPARE(Entries(privateFolder), QStringList{"diet.nx2"});
        QCOMPARE(Entries(realNow), QStringList{"diet.nx2"});
        const Identity now = Identity::Of(privateDiet);
        QCOMPARE((Identity{0, now.owner, now.group, now.mode, now.links}),
                 (Identity{0, privateIdentity.owner, privateIdentity.group, privateIdentity.mode,
                           privateIdentity.links}));
        QCOMPARE(Bytes(privateDiet), old);
        const Identity other = Identity::Of(realNow + QStringLiteral("/diet.nx2"));
        QCOMPARE((Identity{0, other.owner, other.group, other.mode, 1}),
                 (Identity{0, Nobody, NoGroup, 0666, 1}));
    }

    // The set-id bits and a file capability, which the kernel clears on a write, are still there
    // after a save, by a renamed copy and in place alike.
    void setIdBitsAndCapabilityKept_data() {
        QTest::addColumn<bool>("byRoot");
        QTest::addColumn<bool>("inPlace"); // a second hard link keeps the copy from its place
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("capability");
        QTest::newRow("setgid 2774 by rename, as the owner") << false << false << 02774 << false;
        QTest::newRow("setuid 4764 by rename, as the owner") << false << false << 04764 << false;
        QTest::newRow("setgid 2774 in place, as the owner") << false << true << 02774 << false;
        QTest::newRow("setuid 4764 in place, as the owner") << false << true << 04764 << false;
        QTest::newRow("a capability by rename, as root") << true << false << 0755 << true;
        QTest::newRow("a capability in place, as root") << true << true << 0755 << true;
    }

    void setIdBitsAndCapabilityKept() {
        QFETCH(bool, byRoot);
        QFETCH(bool, inPlace);
        QFETCH(int, mode);
        QFETCH(bool, capability);
        if (byRoot)
            SKIP_UNLESS_ROOT();
        const uid_t owner = byRoot ? 0 : Nobody;
        const gid_t group = byRoot ? 0 : Team;
        const QString where = folder(owner, byRoot ? 0 : NoGroup, 0755);
        const QString path = where + QStringLiteral("/diet.nx2");
        const QByteArray file = QFile::encodeName(path);
        QVERIFY(WriteBytes(path, Document(Old, nx::DocumentForm::Plain)));
        if (inPlace)
            QCOMPARE(::link(file.constData(), QFile::encodeName(where + "/link.nx2").constData()),
                     0);
        QVERIFY(Own(path, owner, group, mode));
        const QByteArray cap = Capability();
        if (capability && ::setxattr(file.constData(), CapabilityAttribute, cap.constData(),
                                     size_t(cap.size()), 0) != 0)
            QSKIP("This machine gives no file capabilities");
        const Identity before = Identity::Of(path);

        openChanged(Save::Diet, path);
        auto save = [&] { return saveOver(Save::Diet, path); };
        QCOMPARE(byRoot ? save() : AsOrdinaryUser(save), QString());
        QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        const Identity after = Identity::Of(path);
        QCOMPARE(after.inode == before.inode, inPlace);
        QCOMPARE(after.mode, mode);
        QCOMPARE(AttributesOf(path).value(CapabilityAttribute), capability ? cap : QByteArray());
    }

    // Any name the file system takes saves, also the longest, and so does a path as long as the
    // system takes: the copy has a short name of its own, or none.
    void namesUpToTheSystemsLimitSave_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<bool>("longestPath");
        QTest::newRow("diet, a name of 255 bytes") << Save::Diet << false;
        QTest::newRow("export, a name of 255 bytes") << Save::Export << false;
        QTest::newRow("diet, a path of 4095 bytes") << Save::Diet << true;
        QTest::newRow("export, a path of 4095 bytes") << Save::Export << true;
    }

    void namesUpToTheSystemsLimitSave() {
        QFETCH(Save, save);
        QFETCH(bool, longestPath);
        constexpr int NameMax = 255, PathMax = 4095;
        QString where = folder(Nobody, NoGroup, 0755);
        while (longestPath && PathMax - where.size() - 1 > NameMax)
            where +=
                QLatin1Char('/') +
                QString(std::min<qsizetype>(200, PathMax - where.size() - 102), QLatin1Char('p'));
        QVERIFY(QDir().mkpath(where));
        const int length = longestPath ? PathMax - int(where.size()) - 1 : NameMax;
        QVERIFY(length > 4 && length <= NameMax);
        const QString name = QString(length - 4, QLatin1Char('n')) +
                             (save == Save::Diet ? QStringLiteral(".nx2") : QStringLiteral(".csv"));
        const QString path = where + QLatin1Char('/') + name;
        QCOMPARE(QFile::encodeName(path).size(), longestPath ? PathMax : where.size() + 256);

        openChanged(save, QString(), Old);
        w->FileHasGotName = false;
        QCOMPARE(saveOver(save, path), QString()); // a new file
        nx::test::SetRows(w->DietList, New);
        QCOMPARE(saveOver(save, path), QString()); // replaced
        w->TabPanel1->setCurrentIndex(0);
        if (save == Save::Diet)
            QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        else
            QVERIFY2(Bytes(path).startsWith("\"Amount\",\"Unit\""), Bytes(path).left(40));
        QCOMPARE(Entries(where), QStringList{name});
    }

    // A save by rename and a save in place both take the file's lock: with another program
    // holding it, the save waits until it lets go, or says so after the wait.
    void aSaveWaitsForTheFilesLock_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("lettingGo");
        QTest::newRow("by rename, the other program lets go") << Road::ByRename << true;
        QTest::newRow("in place, the other program lets go") << Road::InPlace << true;
        QTest::newRow("by rename, the other program holds on") << Road::ByRename << false;
        QTest::newRow("in place, the other program holds on") << Road::InPlace << false;
    }

    void aSaveWaitsForTheFilesLock() {
        QFETCH(Road, road);
        QFETCH(bool, lettingGo);
        QCOMPARE(nx::DefaultLockWait, std::chrono::seconds(10)); // as the README says
        const QString path = dietMetOn(road);
        QVERIFY(!path.isEmpty());
        const QString where = QFileInfo(path).path();
        const QStringList listing = Entries(where);
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        LockHolder other;
        QVERIFY(other.start(path, lettingGo ? 300 : 0));
        if (!lettingGo)
            nx::LockWait = std::chrono::milliseconds(200);
        const QString shown = saveOver(Save::Diet, path);
        nx::LockWait = nx::DefaultLockWait;
        if (lettingGo) {
            QCOMPARE(shown, QString());
            QCOMPARE(other.seenBeforeLettingGo(), old);
            QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        } else {
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + QLatin1String(nx::FileInUseReason)),
                     qPrintable(shown));
            QCOMPARE(Bytes(path), old);
        }
        QCOMPARE(Entries(where), listing);
        QCOMPARE(backups(), QStringList());
    }

    // The other program replaces the file by rename before it lets go of its lock: the save
    // writes the file now named, never the one it waited for, which only its other name still
    // names. A diet asks first, as the file is no longer the one opened; an export just writes.
    void aFileReplacedWhileTheSaveWaits_data() {
        QTest::addColumn<Save>("save");
        QTest::newRow("diet") << Save::Diet;
        QTest::newRow("export") << Save::Export;
    }

    void aFileReplacedWhileTheSaveWaits() {
        QFETCH(Save, save);
        const QString path = dietMetOn(Road::InPlace, save);
        QVERIFY(!path.isEmpty());
        const QString where = QFileInfo(path).path();
        const QStringList listing = Entries(where);
        LockHolder other;
        QVERIFY(other.start(path, 300, "the other program's\n"));
        if (save == Save::Diet)
            modals.answer(nx::AnswerSave);
        const QString shown = saveOver(save, path);
        w->TabPanel1->setCurrentIndex(0);
        QCOMPARE(
            shown,
            save == Save::Diet
                ? QString::fromLatin1(nx::FileChangedPrompt).arg(QDir::toNativeSeparators(path))
                : QString());
        QCOMPARE(Bytes(where + QStringLiteral("/link.nx2")),
                 Document(Old, nx::DocumentForm::Plain));
        if (save == Save::Diet)
            QCOMPARE(Bytes(path), Document(New, nx::DocumentForm::Resave));
        else
            QVERIFY2(Bytes(path).startsWith("\"Amount\",\"Unit\""), Bytes(path).left(40));
        QCOMPARE(Entries(where), listing);
        QCOMPARE(backups(), QStringList());
    }

    // A save killed before its copy takes the file's place leaves nothing beside the file, nor
    // a backup, and the file as it was.
    void aKillBeforeTheRenameLeavesNothing_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<int>("systemCall"); // the save is killed at its first call of it
        const std::pair<const char*, int> calls[] = {{"the first write", __NR_pwrite64},
                                                     {"the first flush", __NR_fdatasync},
                                                     {"naming the copy", __NR_linkat}};
        for (const auto& [when, call] : calls) {
            QTest::addRow("new file, at %s", when) << Road::NewFile << call;
            QTest::addRow("by rename, at %s", when) << Road::ByRename << call;
            QTest::addRow("in place, at %s", when) << Road::InPlace << call;
        }
    }

    void aKillBeforeTheRenameLeavesNothing() {
        QFETCH(Road, road);
        QFETCH(int, systemCall);
        const QString path = dietMetOn(road);
        QVERIFY(!path.isEmpty());
        const QString where = QFileInfo(path).path();
        const QStringList listing = Entries(where);
        const QString shown = InChild([&] {
            if (!nx::test::FilterSystemCall(systemCall, SECCOMP_RET_KILL_PROCESS))
                return QStringLiteral("<no filter>");
            return saveOver(Save::Diet, path);
        });
        QVERIFY2(shown.startsWith(QStringLiteral("<child failed")), qPrintable(shown));
        QCOMPARE(Entries(where), listing);
        if (road != Road::NewFile)
            QCOMPARE(Bytes(path), Document(Old, nx::DocumentForm::Plain));
        QCOMPARE(backups(), QStringList());
    }

    // Where the file system has no unnamed files, the copy has a short name of its own until it
    // takes the file's place, and that name is gone after, also when the save fails.
    void savesWithoutUnnamedFiles_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("new file") << Road::NewFile << false;
        QTest::newRow("by rename") << Road::ByRename << false;
        QTest::newRow("new file, the disk full") << Road::NewFile << true;
        QTest::newRow("by rename, the disk full") << Road::ByRename << true;
    }

    void savesWithoutUnnamedFiles() {
        QFETCH(Road, road);
        QFETCH(bool, diskFull);
        const QString path = dietMetOn(road);
        QVERIFY(!path.isEmpty());
        const QStringList listing = Entries(QFileInfo(path).path());
        const QString shown = InChild([&] {
            if (!WithoutUnnamedFiles() || (diskFull && !FailWritesAtOffsets(ENOSPC)))
                return QStringLiteral("<no filter>");
            return saveOver(Save::Diet, path);
        });
        if (diskFull) {
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + qt_error_string(ENOSPC)),
                     qPrintable(shown));
            QCOMPARE(Entries(QFileInfo(path).path()), listing);
            return;
        }
        QCOMPARE(shown, QString());
        QVERIFY(Bytes(path).startsWith("Kestrelbay"));
        QCOMPARE(Entries(QFileInfo(path).path()), QStringList{"diet.nx2"});
    }

    // There a save killed at any point may leave its copy beside the diet, or beside the backups
    // in the cache: the next save into the folder removes it, and nothing of the program's is
    // left.
    void aKillWithoutUnnamedFilesIsClearedByTheNextSave_data() {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QList<int>>("systemCalls"); // killed at the first call of any of them
        const std::pair<const char*, QList<int>> calls[] = {
            {"locking", {__NR_flock}},
            {"the first write", {__NR_pwrite64}},
            {"the first flush", {__NR_fdatasync}},
            {"setting the length", {__NR_ftruncate}},
            {"putting it on the disk", {__NR_fsync}},
            {"the rename", {__NR_renameat, __NR_renameat2}}};
        for (const auto& [when, call] : calls) {
            QTest::addRow("new file, at %s", when) << Road::NewFile << call;
            QTest::addRow("by rename, at %s", when) << Road::ByRename << call;
            QTest::addRow("in place, at %s", when) << Road::InPlace << call;
        }
    }

    void aKillWithoutUnnamedFilesIsClearedByTheNextSave() {
        QFETCH(Road, road);
        QFETCH(QList<int>, systemCalls);
        const QString path = dietMetOn(road);
        QVERIFY(!path.isEmpty());
        const QString where = QFileInfo(path).path();
        const QString killed = InChild([&] {
            if (!WithoutUnnamedFiles())
                return QStringLiteral("<no filter>");
            for (int call : systemCalls)
                if (!nx::test::FilterSystemCall(call, SECCOMP_RET_KILL_PROCESS))
                    return QStringLiteral("<no filter>");
            return saveOver(Save::Diet, path);
        });
        QVERIFY2(killed.startsWith(QStringLiteral("<child failed")), qPrintable(killed));
        QCOMPARE(saveOver(Save::Diet, path), QString());
        QCOMPARE(Bytes(path), Document(New, road == Road::NewFile ? nx::DocumentForm::Plain
                                                                  : nx::DocumentForm::Resave));
        const QStringList left =
            road == Road::InPlace ? QStringList{"diet.nx2", "link.nx2"} : QStringList{"diet.nx2"};
        QCOMPARE(Entries(where), left);
        QCOMPARE(backups(), QStringList());
    }

    // The next save removes only copies left behind: one that another save is writing (it holds
    // the copy's lock) stays, and so do another user's file of such a name and names of another
    // shape.
    void theNextSaveRemovesOnlyCopiesLeftBehind() {
        const QString where = folder(::geteuid(), ::getegid(), 0755);
        for (const char* name : {".nutrofex-Abandon1", ".nutrofex-InUse123", ".nutrofex-Other123",
                                 ".nutrofex-Short", ".nutrofex-Too_Long1"})
            QVERIFY(WriteBytes(where + QLatin1Char('/') + QLatin1String(name), "partial"));
        QStringList kept{".nutrofex-InUse123", ".nutrofex-Short", ".nutrofex-Too_Long1", "new.nx2"};
        if (Root) {
            QVERIFY(Own(where + QStringLiteral("/.nutrofex-Other123"), Nobody, NoGroup, 0644));
            kept << QStringLiteral(".nutrofex-Other123");
        }
        LockHolder writing;
        QVERIFY(writing.start(where + QStringLiteral("/.nutrofex-InUse123"), 0));
        openChanged(Save::Diet, QString());
        w->FileHasGotName = false;
        QCOMPARE(saveOver(Save::Diet, where + QStringLiteral("/new.nx2")), QString());
        kept.sort();
        QCOMPARE(Entries(where), kept);
    }

    // Where /proc is missing (a chroot, a sandbox, some containers), every road of a save and of
    // an export saves: the copy takes the road of file systems without unnamed files. The save
    // runs in a child process whose mount namespace has an empty file system over /proc.
    void savesWithoutProc_data() {
        QTest::addColumn<Save>("save");
        QTest::addColumn<Road>("road");
        QTest::newRow("diet, new file") << Save::Diet << Road::NewFile;
        QTest::newRow("diet, by rename") << Save::Diet << Road::ByRename;
        QTest::newRow("diet, in place") << Save::Diet << Road::InPlace;
        QTest::newRow("export, new file") << Save::Export << Road::NewFile;
        QTest::newRow("export, in place") << Save::Export << Road::InPlace;
    }

    void savesWithoutProc() {
        QFETCH(Save, save);
        QFETCH(Road, road);
        SKIP_UNLESS_ROOT();
        const QString path = dietMetOn(road, save);
        QVERIFY(!path.isEmpty());
        const QString where = QFileInfo(path).path();
        QStringList listing = Entries(where);
        if (road == Road::NewFile)
            listing = QStringList{QFileInfo(path).fileName()};
        const QString shown = InChild([&] {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0)
                return QStringLiteral("<no private mount: %1>").arg(qt_error_string(errno));
            if (QFileInfo::exists(QStringLiteral("/proc/self")))
                return QStringLiteral("<still a /proc>");
            return saveOver(save, path);
        });
        w->TabPanel1->setCurrentIndex(0);
        if (shown.startsWith(QStringLiteral("<no private mount")))
            QSKIP(qPrintable(QStringLiteral("This machine allows no private mount: ") + shown));
        QCOMPARE(shown, QString());
        if (save == Save::Diet)
            QCOMPARE(Bytes(path), Document(New, road == Road::NewFile ? nx::DocumentForm::Plain
                                                                      : nx::DocumentForm::Resave));
        else
            QVERIFY2(Bytes(path).startsWith("\"Amount\",\"Unit\""), Bytes(path).left(40));
        QCOMPARE(Entries(where), listing);
        QCOMPARE(backups(), QStringList());
    }

    // Links the kernel follows are followed the same way: a relative target, ".." after a link
    // (the folder above the link's target, not above the link), a sticky folder not everyone may
    // write; a loop ends with the system's reason.
    void linksAsTheKernelFollowsThem_data() {
        QTest::addColumn<QByteArray>("linkTarget"); // of <case>/links/diet.nx2 or its folder
        QTest::addColumn<QString>("saveAs");        // under <case>
        QTest::addColumn<int>("linksMode");
        QTest::addColumn<QString>("written"); // under <case>; "": nothing
        QTest::addColumn<QString>("reason");
        QTest::newRow("a relative target")
            << QByteArray("../files/diet.nx2") << "links/diet.nx2" << 0755 << "files/diet.nx2"
            << "";
        QTest::newRow(".. after a link") << QByteArray("../files/sub")
                                         << "links/diet.nx2/../diet.nx2" << 0755 << "files/diet.nx2"
                                         << "";
        QTest::newRow("a loop") << QByteArray("diet.nx2") << "links/diet.nx2" << 0755 << ""
                                << qt_error_string(ELOOP);
        QTest::newRow("another user's link in a sticky folder not everyone may write")
            << QByteArray("../files/diet.nx2") << "links/diet.nx2" << 01775 << "files/diet.nx2"
            << "";
    }

    void linksAsTheKernelFollowsThem() {
        QFETCH(QByteArray, linkTarget);
        QFETCH(QString, saveAs);
        QFETCH(int, linksMode);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        const bool otherUsersLink = linksMode & S_ISVTX;
        if (otherUsersLink)
            SKIP_UNLESS_ROOT();
        const QString where = folder(::geteuid(), ::getegid(), 0755);
        QVERIFY(QDir().mkpath(where + "/files/sub") && QDir().mkpath(where + "/links"));
        QVERIFY(Own(where + "/links", ::geteuid(), ::getegid(), linksMode));
        const QByteArray old = Document(Old, nx::DocumentForm::Plain);
        QVERIFY(WriteBytes(where + "/files/diet.nx2", old));
        const QByteArray link = QFile::encodeName(where + "/links/diet.nx2");
        QCOMPARE(::symlink(linkTarget.constData(), link.constData()), 0);
        if (otherUsersLink)
            QCOMPARE(::lchown(link.constData(), Nobody, NoGroup), 0);

        openChanged(Save::Diet, where + QLatin1Char('/') + saveAs);
        const QString shown = saveOver(Save::Diet, w->DietFile);
        if (reason.isEmpty())
            QCOMPARE(shown, QString());
        else
            QVERIFY2(shown.endsWith(QLatin1Char('\n') + reason), qPrintable(shown));
        QVERIFY(QFileInfo(QFile::decodeName(link)).isSymLink());
        QCOMPARE(Bytes(where + "/files/diet.nx2"),
                 written.isEmpty() ? old : Document(New, nx::DocumentForm::Resave));
        QCOMPARE(Entries(where + "/files"), (QStringList{"diet.nx2", "sub"}));
        QCOMPARE(Entries(where + "/files/sub"), QStringList());
    }
};

QTEST_MAIN(TestFileRights)
#include "tst_filerights.moc"
