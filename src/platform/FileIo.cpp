/*
 * Builds the pieces of a safe save: an owned descriptor, positioned writes that finish, a uniquely
 * named temporary file beside the target, and content writers. WriteContent and CopyContent each
 * hand WriteFirstByteLast a writer for a byte range, and it decides the order of the writes and
 * syncs. A TemporaryBeside is filled through fd(), then renameOver closes it and renames it onto
 * the target; otherwise its destructor removes it.
 */
#include "platform/FileIo.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {

bool Descriptor::close() {
    // The number is set to -1 before it is closed, so a second close does nothing, and closing
    // nothing counts as success.
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}

namespace {

QByteArray RandomSuffix() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return suffix;
}

// The file's content goes in two steps: everything from `from` on, then the bytes before it.
template <typename WriteRange> bool WriteFirstByteLast(int to, off_t size, WriteRange write) {
    static constexpr char stand_in = '\0';
    // Order: a NUL at offset 0 reaches the disk, then bytes from 1 on, then the length and a sync,
    // and only then the real first byte. Empty content is only truncated and synced.
    if (size == 0)
        return ::ftruncate(to, 0) == 0 && ::fsync(to) == 0;
    return WriteAllAt(to, &stand_in, 1, 0) && ::fdatasync(to) == 0 && write(1, size) &&
           ::ftruncate(to, size) == 0 && ::fsync(to) == 0 && write(0, 1) && ::fsync(to) == 0;
}

} // namespace

TemporaryBeside::TemporaryBeside(const QByteArray& target, mode_t mode) : target_(target) {
    // Only a name clash (EEXIST) leads to another of at most 100 random names; any other error
    // stops the loop.
    for (int attempt = 0; attempt < 100 && !fd_.valid(); ++attempt) {
        name_ = target + '.' + RandomSuffix();
        fd_.reset(
            ::open(name_.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
        if (!fd_.valid() && errno != EEXIST)
            break;
    }
    // The destructor removes only a file that this object made.
    created_ = fd_.valid();
}

TemporaryBeside::~TemporaryBeside() {
    if (!created_ || renamed_)
        return;
    const int code = errno;
    fd_.close();
    ::unlink(name_.constData());
    errno = code;
}

bool TemporaryBeside::renameOver() {
    // renamed_ stays false when either the close or the rename fails, so the destructor then
    // removes the temporary name.
    renamed_ = fd_.close() && ::rename(name_.constData(), target_.constData()) == 0;
    return renamed_;
}

bool WriteAllAt(int fd, const char* data, qsizetype size, off_t offset) {
    while (size > 0) {
        // pwrite may write less than it was asked to, so the loop moves on by what was written and
        // retries on EINTR. A size of 0 writes nothing and succeeds.
        const ssize_t n = ::pwrite(fd, data, size_t(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool WriteContent(int to, const QByteArray& bytes) {
    return WriteFirstByteLast(to, off_t(bytes.size()), [&](off_t begin, off_t end) {
        return WriteAllAt(to, bytes.constData() + begin, qsizetype(end - begin), begin);
    });
}

bool CopyContent(int from, int to) {
    struct stat st;
    if (::fstat(from, &st) != 0)
        return false;
    // The size is read once, so bytes the source gains afterwards are not copied.
    return WriteFirstByteLast(to, st.st_size, [&](off_t begin, off_t end) {
        char buffer[64 * 1024];
        while (begin < end) {
            const ssize_t n =
                ::pread(from, buffer, size_t(std::min<off_t>(sizeof buffer, end - begin)), begin);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n == 0)
                    errno = EIO; // the file grew shorter under us
                return false;
            }
            if (!WriteAllAt(to, buffer, n, begin))
                return false;
            begin += n;
        }
        return true;
    });
}

} // namespace nx
