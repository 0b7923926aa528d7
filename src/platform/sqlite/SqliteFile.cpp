#include "platform/sqlite/SqliteFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {

namespace {

// SQLite's lock bytes: the pending byte, the reserved byte and the shared range after them.
constexpr off_t LockBytesStart = 0x40000000;
constexpr off_t LockBytesLength = 2 + 510;

// Size of a file beside the database; -1 when there is none.
qint64 SizeOf(const QByteArray& path) {
    struct stat info {};
    return ::stat(path.constData(), &info) == 0 ? qint64(info.st_size) : -1;
}

} // namespace

Inspection Inspect(const QByteArray& path) {
    Inspection result;
    struct stat info {};
    if (::stat(path.constData(), &info) != 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    result.kind = FileKind::NotRegular;
    result.reason = QStringLiteral("not a regular file");
    if (!S_ISREG(info.st_mode))
        return result;
    // O_NONBLOCK: should a pipe have taken the file's place since, open() still returns.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.reason = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    unsigned char header[100] = {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const ssize_t got = regular ? ::pread(fd, header, sizeof header, 0) : -1;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockBytesStart;
    lock.l_len = LockBytesLength;
    result.writeLocked = regular && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    if (!regular)
        return result;
    result.reason.clear();
    // Bytes 18 and 19 of the header, the write and read versions, are 2 in WAL mode.
    const bool wal = got == ssize_t(sizeof header) &&
                     std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 &&
                     header[19] == 2;
    result.kind = wal ? FileKind::Wal : FileKind::Rollback;
    return result;
}

WalOpening ChooseWalOpening(const QByteArray& path, bool writeLocked) {
    // A program holding the database locked for itself: SQLite reports the lock, as for any
    // database, before it looks for the log.
    if (writeLocked)
        return WalOpening::Normal;
    const qint64 log = SizeOf(path + "-wal");
    const bool sharedMemory = SizeOf(path + "-shm") >= 0;
    // Both files there: a program has the database open (or left them), and SQLite reads
    // the committed changes in the log through them, creating nothing; the -shm is only read
    // (a log that no program holds is read into memory instead).
    if (log >= 0 && sharedMemory)
        return WalOpening::Normal;
    // Changes in a log without its index can't be read without writing one.
    if (log > 0)
        return WalOpening::Refused;
    // No change waits in a log, so the file holds the whole database.
    return WalOpening::Immutable;
}

int HoldUnchangingFile(const QByteArray& path, bool& locked) {
    locked = false;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = LockBytesStart + 2;
    lock.l_len = LockBytesLength - 2;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES)) {
        ::close(fd);
        locked = true;
        return -1;
    }
    return fd;
}

QByteArray FileUri(const QByteArray& path, const char* parameter) {
    return "file:" + path.toPercentEncoding("/") + '?' + parameter;
}

QByteArray ResolvedPath(const QByteArray& path) {
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    const QByteArray result(resolved);
    std::free(resolved);
    return result;
}

} // namespace nx
