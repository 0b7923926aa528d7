#include "platform/files/FileLock.h"

#include "platform/files/BusyWait.h"
#include "platform/files/SafeFile.h"
#include "platform/files/SmbShare.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <optional>
#include <sys/file.h>

namespace nx {

std::chrono::milliseconds LockWait = DefaultLockWait;

namespace {

constexpr std::chrono::milliseconds PollEvery{20};

// Locks the file system doesn't give: none on an NFS mount without a lock service (ENOLCK), none
// at all, or one NFS emulates by a byte-range lock that a descriptor it can't use refuses
// (EBADF). There is no lock there for anyone to honour.
bool NoLockHere(int code) {
    return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS || code == EBADF ||
           code == EINVAL;
}

} // namespace

bool LockHeldByAnother(int fd, int code) {
    return code == EWOULDBLOCK || (code == EACCES && OnSmbShare(fd));
}

bool LockForWriting(int fd, QString* reason) {
    QDeadlineTimer deadline(LockWait);
    std::optional<BusyWait> busy;
    // Judged once: on a share, telling its file system asks the server.
    int heldCode = 0;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (code == EINTR)
            continue;
        if (NoLockHere(code))
            return true;
        const bool held = code == heldCode || LockHeldByAnother(fd, code);
        if (!held || deadline.hasExpired()) {
            *reason = held ? QString::fromLatin1(FileInUseReason) : qt_error_string(code);
            return false;
        }
        heldCode = code;
        if (!busy)
            busy.emplace();
        busy->pause(PollEvery);
    }
    return true;
}

} // namespace nx
