#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace nx {
namespace {

QString ErrnoText(int code) {
    return qt_error_string(code);
}

// Closes on every path; close() errors matter only where a caller asks for them.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset(int fd) {
        close();
        fd_ = fd;
    }
    int release() { return std::exchange(fd_, -1); }
    bool close() {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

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

// Makes the content of `to` that of `from`, and puts it on the disk.
bool CopyContent(int from, int to) {
    char buffer[64 * 1024];
    off_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        if (!WriteAllAt(to, buffer, n, offset))
            return false;
        offset += n;
    }
    return ::ftruncate(to, offset) == 0 && ::fsync(to) == 0;
}

bool WriteContent(int fd, const QByteArray& bytes) {
    return WriteAllAt(fd, bytes.constData(), bytes.size(), 0) &&
           ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

// A new file: written beside its name and renamed into place, so a failure leaves no half file.
bool WriteNewFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // commit() does not notice a buffered write that only partly reached the disk (a full
    // disk), so the buffer is flushed and checked first.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && file.commit();
    // An uncommitted QSaveFile throws its temporary file away when it goes out of scope.
    if (!written && error)
        *error = file.errorString();
    return written;
}

// ACLs and security labels live in extended attributes, which a renamed copy would not have.
bool HasExtendedAttributes(const QByteArray& target) {
    return ::listxattr(target.constData(), nullptr, 0) > 0;
}

// The new content in a copy beside the file, given the file's owner, group and mode, then
// renamed over it. Fails, leaving nothing behind, when any of that is not allowed.
bool ReplaceByRename(const QByteArray& target, const struct stat& old, const QByteArray& bytes) {
    QByteArray name = target + ".XXXXXX";
    Descriptor copy(::mkostemp(name.data(), O_CLOEXEC));
    if (!copy.valid())
        return false;
    // The owner before the mode: a change of owner clears the set-id bits.
    bool ok = ::fchown(copy.get(), old.st_uid, old.st_gid) == 0 &&
              ::fchmod(copy.get(), old.st_mode & 07777) == 0 && WriteContent(copy.get(), bytes);
    ok = copy.close() && ok;
    if (ok && ::rename(name.constData(), target.constData()) == 0)
        return true;
    ::unlink(name.constData());
    return false;
}

// Where the earlier content of a file written in place waits until the new one is complete.
QString BackupFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Nutrofex2");
}

// Writes the file itself, so it stays the same file for every name and owner it has.
bool RewriteInPlace(const QByteArray& target, const QByteArray& bytes, QString* error) {
    // Non-blocking, so something swapped in for the file since it was looked at can't hang us.
    Descriptor file(::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) {
        *error = ErrnoText(errno);
        return false;
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QString::fromLatin1(NotARegularFileReason);
        return false;
    }

    const QString folder = BackupFolder();
    QByteArray backupName;
    Descriptor backup;
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        backupName = QFile::encodeName(folder + QLatin1Char('/') +
                                       QFileInfo(QFile::decodeName(target)).fileName().left(64) +
                                       QStringLiteral(".backup-XXXXXX"));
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

    if (WriteContent(file.get(), bytes) && file.close()) {
        ::unlink(backupName.constData());
        return true;
    }
    *error = ErrnoText(errno);
    // Put the earlier content back; keep the backup when even that fails.
    if (!file.valid())
        file.reset(::open(target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.valid() && CopyContent(backup.get(), file.get()) && file.close()) {
        ::unlink(backupName.constData());
    } else {
        *error += QStringLiteral("\nThe earlier content is kept in %1.")
                      .arg(QDir::toNativeSeparators(QFile::decodeName(backupName)));
    }
    return false;
}

} // namespace

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    // A symbolic link stays: what it points to is written.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QByteArray target = QFile::encodeName(canonical.isEmpty() ? path : canonical);
    struct stat old;
    if (::stat(target.constData(), &old) != 0) {
        if (errno == ENOENT)
            return WriteNewFile(path, bytes, &reason);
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
    // Root may write anything; a file nobody may write is still not replaced behind the user.
    if ((old.st_mode & 0222) == 0) {
        reason = QString::fromLatin1(ReadOnlyFileReason);
        return false;
    }
    if (old.st_nlink == 1 && !HasExtendedAttributes(target) && ReplaceByRename(target, old, bytes))
        return true;
    return RewriteInPlace(target, bytes, &reason);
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
