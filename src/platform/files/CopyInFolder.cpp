#include "platform/files/CopyInFolder.h"

#include "platform/files/FileLock.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {
namespace {

constexpr int MostAttempts = 100;
constexpr char CopyPrefix[] = ".nutrofex-";
constexpr int CopyLetters = 8;
// Where a copy can't be locked, one nobody has written to for this long is left behind.
constexpr qint64 AbandonedAfterSeconds = 10 * 60;

// O_TMPFILE is missing from the kernel (EISDIR) or from the file system (EOPNOTSUPP).
bool NoUnnamedFiles(int code) {
    return code == EOPNOTSUPP || code == EISDIR || code == EINVAL;
}

// Short, so any name the folder takes can still be given to the file it replaces.
QByteArray ShortUniqueName() {
    return CopyPrefix + RandomLetters(CopyLetters);
}

bool IsCopyName(const char* name) {
    const QByteArrayView n(name);
    return n.startsWith(CopyPrefix) &&
           AreRandomLetters(n.sliced(sizeof CopyPrefix - 1), CopyLetters);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An unnamed file is linked in through /proc (linkat with AT_EMPTY_PATH would need a privilege),
// which a chroot or a sandbox may not have, or have from another process's view.
bool ProcShows(int fd) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat shown, st;
    return ::stat(self.constData(), &shown) == 0 && ::fstat(fd, &st) == 0 && SameFile(shown, st);
}

// A copy is locked while it is written, so a save that finds it can tell it is in use.
bool LockCopy(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || !LockHeldByAnother(fd, errno);
}

// Whether the copy a descriptor holds is left behind: no save holds its lock or, where the file
// system has no locks, none has written to it for a while.
bool Abandoned(int fd, const struct stat& st) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    const int code = errno;
    if (code == EINTR || LockHeldByAnother(fd, code))
        return false;
    return QDateTime::currentSecsSinceEpoch() - st.st_mtim.tv_sec > AbandonedAfterSeconds;
}

} // namespace

QByteArray RandomLetters(int count) {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray random(count, '\0');
    // The system's source: processes forked from one another pick different names.
    for (char& c : random)
        c = letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
    return random;
}

bool AreRandomLetters(QByteArrayView text, int count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

CopyInFolder::CopyInFolder(int folder, mode_t mode) : folder_(folder) {
    fd_.reset(::openat(folder, ".", O_TMPFILE | O_RDWR | O_NOCTTY | O_CLOEXEC, mode));
    if (fd_.valid() && ProcShows(fd_.get())) {
        (void)LockCopy(fd_.get());
        return;
    }
    if (!fd_.valid() && !NoUnnamedFiles(errno))
        return;
    fd_.reset(-1);
    for (int attempt = 0; attempt < MostAttempts && !fd_.valid(); ++attempt) {
        const QByteArray name = ShortUniqueName();
        fd_.reset(::openat(folder, name.constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode));
        if (!fd_.valid() && errno != EEXIST)
            break;
        if (!fd_.valid())
            continue;
        // Another save may have taken it for left behind before it was locked.
        struct stat named, st;
        if (LockCopy(fd_.get()) && ::fstat(fd_.get(), &st) == 0 &&
            ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(named, st))
            ownName_ = name;
        else
            fd_.reset(-1);
    }
}

CopyInFolder::~CopyInFolder() {
    if (ownName_.isEmpty())
        return;
    const int code = errno;
    ::unlinkat(folder_, ownName_.constData(), 0);
    errno = code;
}

bool CopyInFolder::nameItself() {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
    for (int attempt = 0; attempt < MostAttempts; ++attempt) {
        const QByteArray name = ShortUniqueName();
        if (::linkat(AT_FDCWD, self.constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            ownName_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CopyInFolder::replace(const QByteArray& name) {
    if (::fsync(fd_.get()) != 0 || (ownName_.isEmpty() && !nameItself()))
        return false;
    if (::renameat(folder_, ownName_.constData(), folder_, name.constData()) != 0)
        return false;
    ownName_.clear();
    return true;
}

void RemoveAbandonedCopies(int folder) {
    const int code = errno;
    DIR* dir = OpenListing(folder);
    if (!dir) {
        errno = code;
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st, named;
        // Only the user's own copies, looked at before anything is opened; and only while the
        // name still names the one judged.
        if (!IsCopyName(entry->d_name) ||
            ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        Descriptor copy(::openat(folder, entry->d_name,
                                 O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (copy.valid() && ::fstat(copy.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_nlink == 1 && st.st_uid == ::geteuid() && Abandoned(copy.get(), st) &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(named, st))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
    errno = code;
}

} // namespace nx
