/*
 * Takes an exclusive flock on an open file, polling it without blocking every 20 ms until LockWait
 * runs out.
 */
#include "platform/FileLock.h"

#include "platform/SafeFile.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <sys/file.h>

namespace nx {

std::chrono::milliseconds LockWait = DefaultLockWait;

bool LockForWriting(int fd, QString* reason) {
    QDeadlineTimer deadline(LockWait);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // EINTR and a lock held elsewhere lead to another try; any other error, or the deadline
        // passing, ends with a reason.
        if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired()) {
            *reason = errno == EWOULDBLOCK ? QString::fromLatin1(FileInUseReason)
                                           : qt_error_string(errno);
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

} // namespace nx
