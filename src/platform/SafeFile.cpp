#include "platform/SafeFile.h"

#include "platform/FileIdentity.h"
#include "platform/FileIo.h"
#include "platform/FollowLinks.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {
namespace {

QString ErrnoText(int code) {
    return qt_error_string(code);
}

// How long a save waits for another one of the same file to finish.
constexpr int LockWaitMs = 10000;

// A new file: written beside its name and renamed into place, so a failure leaves no half file.
// It is created as any new file is: the umask, or the folder's default ACL, decides its rights.
bool WriteNewFile(const QByteArray& target, const QByteArray& bytes, QString* reason) {
    TemporaryBeside copy(target, 0666);
    if (copy.valid() && WriteContent(copy.fd(), bytes) && copy.renameOver())
        return true;
    *reason = ErrnoText(errno);
    return false;
}

// Root may write anything, yet a file nobody may write is not replaced behind its back; anyone
// else needs the right to write the file itself, not only its folder.
bool MayWrite(const QByteArray& target, const struct stat& st, QString* reason) {
    if ((st.st_mode & 0222) != 0 &&
        ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) == 0)
        return true;
    const bool noRight = (st.st_mode & 0222) == 0 || errno == EACCES;
    *reason = noRight ? QString::fromLatin1(ReadOnlyFileReason) : ErrnoText(errno);
    return false;
}

QByteArray FolderOf(const QByteArray& target) {
    const qsizetype slash = target.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : target.left(slash);
}

// Whether the file can be swapped for a renamed copy at all: it has no other names, and the user
// may create and rename files in its folder, which a sticky folder allows only over one's own
// files or in one's own folder.
bool RenameCanKeepName(const QByteArray& target, const struct stat& old) {
    const QByteArray folder = FolderOf(target);
    struct stat st;
    if (old.st_nlink != 1 || ::stat(folder.constData(), &st) != 0 ||
        ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    const uid_t user = ::geteuid();
    return !(st.st_mode & S_ISVTX) || user == 0 || st.st_uid == user || old.st_uid == user;
}

enum class Replaced { Yes, Failed, NotThisWay };

// The new content in a copy beside the file, given all the file is known by, then renamed over
// it. NotThisWay, leaving nothing behind, when the copy can't be given all of it.
Replaced ReplaceByRename(const QByteArray& target, const struct stat& old, const QByteArray& bytes,
                         QString* reason) {
    if (!RenameCanKeepName(target, old))
        return Replaced::NotThisWay;
    TemporaryBeside copy(target, 0600);
    if (!copy.valid() || !GiveIdentity(copy.fd(), target, old))
        return Replaced::NotThisWay;
    if (WriteContent(copy.fd(), bytes) && copy.renameOver())
        return Replaced::Yes;
    *reason = ErrnoText(errno);
    return Replaced::Failed;
}

// Another save of the same file, from this program or another copy of it, finishes first.
bool LockForWriting(int fd, QString* reason) {
    QDeadlineTimer deadline(LockWaitMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            *reason =
                errno == EWOULDBLOCK ? QString::fromLatin1(FileInUseReason) : ErrnoText(errno);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// Where the earlier content of a file written in place waits until the new one is complete.
QString BackupFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Nutrofex2");
}

QByteArray BaseName(const QByteArray& target) {
    return target.mid(target.lastIndexOf('/') + 1);
}

// Writes the file itself, so it stays the same file for every name and owner it has.
bool RewriteInPlace(const QByteArray& target, const QByteArray& bytes, QString* error) {
    // Non-blocking, so something swapped in for the file since it was looked at can't hang us;
    // not through a link planted since.
    Descriptor file(
        ::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.valid()) {
        *error = ErrnoText(errno);
        return false;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QString::fromLatin1(NotARegularFileReason);
        return false;
    }
    if (!LockForWriting(file.get(), error))
        return false;

    const QString folder = BackupFolder();
    QByteArray backupName;
    Descriptor backup;
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        backupName = QFile::encodeName(folder) + '/' + BaseName(target).left(64) + ".backup-XXXXXX";
        backup.reset(::mkostemp(backupName.data(), O_CLOEXEC));
    }
    if (!backup.valid() || !CopyContent(file.get(), backup.get())) {
        const int code = errno;
        if (backup.valid())
            ::unlink(backupName.constData());
        *error = QStringLiteral("No backup copy of the earlier file could be made in %1.\n%2")
                     .arg(QDir::toNativeSeparators(folder), ErrnoText(code));
        return false;
    }

    if (WriteContent(file.get(), bytes)) {
        ::unlink(backupName.constData());
        return true;
    }
    *error = ErrnoText(errno);
    // Put the earlier content back; keep the backup when even that fails.
    if (CopyContent(backup.get(), file.get())) {
        ::unlink(backupName.constData());
    } else {
        *error += QStringLiteral("\nThe earlier content is kept in %1.")
                      .arg(QDir::toNativeSeparators(QFile::decodeName(backupName)));
    }
    return false;
}

void IgnoreSignal(int) {}

} // namespace

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    // A symbolic link stays: what it points to is written, where following it is safe.
    const std::optional<QByteArray> target = FollowLinksSafely(QFile::encodeName(path), &reason);
    if (!target)
        return false;
    struct stat old;
    if (::lstat(target->constData(), &old) != 0) {
        if (errno == ENOENT)
            return WriteNewFile(*target, bytes, &reason);
        reason = ErrnoText(errno);
        return false;
    }
    if (S_ISDIR(old.st_mode)) {
        reason = QString::fromLatin1(FolderReason);
        return false;
    }
    if (!S_ISREG(old.st_mode)) {
        reason = QString::fromLatin1(NotARegularFileReason);
        return false;
    }
    if (!MayWrite(*target, old, &reason))
        return false;
    switch (ReplaceByRename(*target, old, bytes, &reason)) {
    case Replaced::Yes:
        return true;
    case Replaced::Failed:
        return false;
    case Replaced::NotThisWay:
        break;
    }
    return RewriteInPlace(*target, bytes, &reason);
}

void KeepFileSizeLimitFromEndingTheProgram() {
    // A handler rather than SIG_IGN, which programs started from here would inherit.
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool OpenRegularFile(QFile& file, const QString& path, QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    // Non-blocking: opening a named pipe would otherwise wait for a writer.
    Descriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        reason = ErrnoText(errno);
        return false;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        reason = ErrnoText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = QString::fromLatin1(S_ISDIR(st.st_mode) ? FolderReason : NotARegularFileReason);
        return false;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        return false;
    }
    (void)fd.release();
    return true;
}

std::optional<QByteArray> ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

} // namespace nx
