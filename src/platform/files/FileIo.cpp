#include "platform/files/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {

bool Descriptor::close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}

namespace {

// The file's content goes in two steps: everything after the stand-in, then the bytes it stood
// in for. The stand-in is short enough to reach the disk in one piece.
template <typename WriteRange>
bool WriteFirstBytesLast(int to, off_t size, const QByteArray& mark, WriteRange write) {
    if (size == 0)
        return ::ftruncate(to, 0) == 0 && ::fsync(to) == 0;
    const QByteArray nul(1, '\0');
    const QByteArray standIn = (mark.isEmpty() ? nul : nul + mark + nul).left(qsizetype(size));
    const off_t head = off_t(standIn.size());
    return WriteAllAt(to, standIn.constData(), standIn.size(), 0) && ::fdatasync(to) == 0 &&
           write(head, size) && ::ftruncate(to, size) == 0 && ::fsync(to) == 0 && write(0, head) &&
           ::fsync(to) == 0;
}

} // namespace

DIR* OpenListing(int folder) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir && listed >= 0)
        ::close(listed);
    return dir;
}

bool WriteAllAt(int fd, const char* data, qsizetype size, off_t offset) {
    while (size > 0) {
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

bool WriteContent(int to, const QByteArray& bytes, const QByteArray& mark) {
    return WriteFirstBytesLast(to, off_t(bytes.size()), mark, [&](off_t begin, off_t end) {
        return WriteAllAt(to, bytes.constData() + begin, qsizetype(end - begin), begin);
    });
}

bool CopyContent(int from, int to, const QByteArray& mark) {
    struct stat st;
    if (::fstat(from, &st) != 0)
        return false;
    return WriteFirstBytesLast(to, st.st_size, mark, [&](off_t begin, off_t end) {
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
