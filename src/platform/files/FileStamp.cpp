#include "platform/files/FileStamp.h"

#include <QCryptographicHash>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {

namespace {

qint64 Nanoseconds(const struct timespec& time) {
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileStamp StampOf(bool found, const struct stat& info) {
    return found ? FileStamp::Of(info) : FileStamp();
}

} // namespace

FileStamp FileStamp::Of(const struct stat& info) {
    FileStamp stamp;
    stamp.present = true;
    stamp.device = quint64(info.st_dev);
    stamp.inode = quint64(info.st_ino);
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = Nanoseconds(info.st_mtim);
    stamp.changedNs = Nanoseconds(info.st_ctim);
    return stamp;
}

bool SameVersion(const FileStamp& a, const FileStamp& b) {
    return a.present == b.present && a.device == b.device && a.inode == b.inode &&
           a.size == b.size && a.modifiedNs == b.modifiedNs;
}

bool OnlyIdentityDiffers(const FileStamp& a, const FileStamp& b) {
    return a.present && b.present && a.device == b.device && a.inode != b.inode &&
           a.size == b.size && a.modifiedNs == b.modifiedNs;
}

QByteArray ContentDigest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

std::optional<QByteArray> ContentDigestOfFile(int fd) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[64 * 1024];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return hash.result();
        hash.addData(QByteArrayView(buffer, n));
        offset += n;
    }
}

FileStamp StampOfPath(const QByteArray& path) {
    struct stat info {};
    return StampOf(::stat(path.constData(), &info) == 0, info);
}

FileStamp StampOfFile(int fd) {
    struct stat info {};
    return StampOf(::fstat(fd, &info) == 0, info);
}

} // namespace nx
