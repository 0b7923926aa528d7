// Saving diets and exports over files shared with other users: the save runs in a child process
// that has dropped to an ordinary user (root passes every permission check), over files that
// the test, as root, gives other owners, groups, modes and links; stat is read back after.
#include "FileBytes.h"
#include "FixtureDatabase.h"
#include "ListRows.h"
#include "ScriptedModals.h"
#include "diet/DietDocument.h"
#include "mainwindow/Nutrofex.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/SafeFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using nx::test::Bytes;
using nx::test::ScriptedModals;
using nx::test::WriteBytes;
using Rows = QList<QStringList>;

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;
constexpr gid_t Team = 4242; // a group the ordinary user belongs to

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

// Runs `body` in a child process as the ordinary user (also in group Team), with the files it
// may write limited to `sizeLimit` bytes (0: no limit). Gives what the body returns, or why the
// child failed.
QString AsOrdinaryUser(const std::function<QString()>& body, rlim_t sizeLimit = 0) {
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("<no fork>");
    if (child == 0) {
        ::close(channel[0]);
        const gid_t groups[] = {Team};
        QByteArray out;
        if (::setgroups(1, groups) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
            ::setresuid(Nobody, Nobody, Nobody) != 0) {
            out = "<could not drop to the ordinary user>";
        } else {
            if (sizeLimit > 0) {
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{sizeLimit, sizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            out = body().toUtf8();
        }
        const ssize_t written = ::write(channel[1], out.constData(), size_t(out.size()));
        ::_exit(written == out.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<child failed, status %1>").arg(status);
    return QString::fromUtf8(out);
}

enum class Save { Diet, Export };

} // namespace

Q_DECLARE_METATYPE(Save)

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

    QStringList backups() const {
        return QDir(cache + QStringLiteral("/Nutrofex2")).entryList(QDir::Files | QDir::Hidden);
    }

  private slots:
    void initTestCase() {
        if (::geteuid() != 0)
            QSKIP("Preparing files of other users needs root (as in CI)");
        QVERIFY(home.isValid());
        QVERIFY(dir.isValid());
        QVERIFY(Own(dir.path(), 0, 0, 0755));
        // The backups of files written in place go to the cache folder, which the ordinary
        // user must be able to write.
        cache = dir.filePath(QStringLiteral("cache"));
        QVERIFY(QDir().mkpath(cache + QStringLiteral("/Nutrofex2")));
        QVERIFY(Own(cache, 0, 0, 0777));
        QVERIFY(Own(cache + QStringLiteral("/Nutrofex2"), 0, 0, 0777));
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
            row("file of another user, not writable")
                << save << Nobody << NoGroup << 0755 << uid_t(0) << gid_t(0) << 0644 << false
                << rlim_t(0) << qt_error_string(EACCES);
            // The write in place stops halfway (a full disk): the earlier content comes back.
            row("write in place that fails halfway")
                << save << uid_t(0) << gid_t(0) << 0755 << uid_t(0) << gid_t(0) << 0666 << false
                << rlim_t(Document(Old, nx::DocumentForm::Resave).size() + 8)
                << qt_error_string(EFBIG);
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
        nx::test::SetRows(w->DietList, New);
        w->DietFile = path;
        w->FileHasGotName = true;
        w->SetDirtyLaundry(true);
        w->TabPanel1->setCurrentIndex(save == Save::Diet ? 0 : 1);
        const QString shown = AsOrdinaryUser(
            [&] {
                if (save == Save::Diet) {
                    w->SaveDiet();
                } else {
                    modals.answerFile(path);
                    w->ExportTable->click();
                    modals.takeDialogs();
                }
                return modals.takePrompts().join(QStringLiteral("\n--\n"));
            },
            sizeLimit);
        w->TabPanel1->setCurrentIndex(0);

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
        const Identity after = Identity::Of(path);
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

    // A new file in a folder the user may not write can't be made; nothing is left behind.
    void newFileInAFolderOfAnotherUser() {
        const QString where = folder(0, 0, 0755);
        const QString path = where + "/new.nx2";
        nx::test::SetRows(w->DietList, New);
        w->DietFile.clear();
        w->FileHasGotName = false;
        w->SetDirtyLaundry(true);
        const QString shown = AsOrdinaryUser([&] {
            modals.answerFile(path);
            w->SaveDietAs();
            modals.takeDialogs();
            return modals.takePrompts().join(QStringLiteral("\n--\n"));
        });
        QVERIFY2(shown.startsWith(QStringLiteral("The diet was not saved.")), qPrintable(shown));
        QVERIFY(QDir(where).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
};

QTEST_MAIN(TestFileRights)
#include "tst_filerights.moc"
