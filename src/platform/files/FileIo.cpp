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

// The file's content goes in two steps: everything from `from` on, then the bytes before it.
template <typename WriteRange> bool WriteFirstByteLast(int to, off_t size, WriteRange write) {
    static constexpr char stand_in = '\0';
    if (size == 0)
        return ::ftruncate(to, 0) == 0 && ::fsync(to) == 0;
    return WriteAllAt(to, &stand_in, 1, 0) && ::fdatasync(to) == 0 && write(1, size) &&
           ::ftruncate(to, size) == 0 && ::fsync(to) == 0 && write(0, 1) && ::fsync(to) == 0;
}

} // namespace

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

bool WriteContent(int to, const QByteArray& bytes) {
    return WriteFirstByteLast(to, off_t(bytes.size()), [&](off_t begin, off_t end) {
        return WriteAllAt(to, bytes.constData() + begin, qsizetype(end - begin), begin);
    });
}

bool CopyContent(int from, int to) {
    struct stat st;
    if (::fstat(from, &st) != 0)
        return false;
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
