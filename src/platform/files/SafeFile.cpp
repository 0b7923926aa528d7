#include "platform/files/SafeFile.h"

#include "platform/files/Backups.h"
#include "platform/files/CopyInFolder.h"
#include "platform/files/ExactPath.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileLock.h"
#include "platform/files/FollowLinks.h"
#include "platform/files/SmbShare.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nx {
namespace {

QString ErrnoText(int code) {
    return qt_error_string(code);
}

// How often a save starts over when the file it waited for was replaced in the meantime.
constexpr int MostAttempts = 10;

enum class Outcome { Saved, Failed, Again, Changed };

// What a save is to find, and where it says what it found or wrote; no check without `expected`.
struct VersionCheck {
    const FileStamp* expected = nullptr;
    FileStamp* now = nullptr;

    // `file`: the one found, open for reading, where there is one; its content decides when
    // only its inode differs from the one expected.
    bool changed(const FileStamp& found, int file = -1) const {
        if (now)
            *now = found;
        if (!expected || SameVersion(found, *expected))
            return false;
        if (file < 0 || expected->digest.isEmpty() || !OnlyIdentityDiffers(found, *expected))
            return true;
        return ContentDigestOfFile(file) != expected->digest;
    }
    void written(int file, const QByteArray& bytes) const {
        struct stat st;
        if (!now || ::fstat(file, &st) != 0)
            return;
        *now = FileStamp::Of(st);
        now->digest = ContentDigest(bytes);
    }
};

// A new file: complete before it takes its name, so a failure or a kill leaves nothing. It is
// created as any new file is: the umask, or the folder's default ACL, decides its rights.
Outcome WriteNewFile(const FileInFolder& place, const QByteArray& bytes, const VersionCheck& check,
                     QString* reason) {
    if (check.changed(FileStamp()))
        return Outcome::Changed;
    CopyInFolder copy(place.folder.get(), 0666);
    if (copy.valid() && WriteContent(copy.fd(), bytes) && copy.replace(place.name)) {
        check.written(copy.fd(), bytes);
        return Outcome::Saved;
    }
    *reason = ErrnoText(errno);
    return Outcome::Failed;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file that was examined, opened without following a link or waiting on a pipe; an invalid
// descriptor with errno 0 when its name now names another one.
Descriptor OpenExamined(const FileInFolder& place, const struct stat& old, int access) {
    Descriptor file(::openat(place.folder.get(), place.name.constData(),
                             access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (file.valid() && (::fstat(file.get(), &st) != 0 || !SameFile(st, old))) {
        file.reset(-1);
        errno = 0;
    }
    return file;
}

bool WriteRefused(int code) {
    return code == EACCES || code == EPERM || code == EROFS || code == ETXTBSY;
}

// The descriptor a save holds the file's lock on and does everything through: NFS locks only a
// descriptor open for writing, and SMB refuses every other descriptor of a locked file.
struct LockedFile {
    Descriptor file;
    int notWritable = 0; // why it could be opened only for reading; 0: open for writing
};

// For reading and writing; for writing alone where the file may not be read; for reading only
// where writing is refused, so the refusal can be said.
LockedFile OpenToLock(const FileInFolder& place, const struct stat& old) {
    LockedFile locked{OpenExamined(place, old, O_RDWR)};
    if (locked.file.valid() || !WriteRefused(errno))
        return locked;
    const int refused = errno;
    locked.file = OpenExamined(place, old, O_WRONLY);
    if (locked.file.valid() || !WriteRefused(errno))
        return locked;
    locked.file = OpenExamined(place, old, O_RDONLY);
    locked.notWritable = refused;
    return locked;
}

// Whether the name still names the locked file: another save may have replaced it meanwhile.
bool StillNamed(const FileInFolder& place, int file) {
    struct stat named, locked;
    return ::fstatat(place.folder.get(), place.name.constData(), &named, AT_SYMLINK_NOFOLLOW) ==
               0 &&
           ::fstat(file, &locked) == 0 && SameFile(named, locked);
}

// Root may write anything, yet a file nobody may write is not replaced behind its back; anyone
// else needs the right to write the file itself, not only its folder.
bool MayWrite(int file, const struct stat& st, QString* reason) {
    if ((st.st_mode & 0222) != 0 && ::faccessat(file, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0)
        return true;
    const bool noRight = (st.st_mode & 0222) == 0 || errno == EACCES;
    *reason = noRight ? QString::fromLatin1(ReadOnlyFileReason) : ErrnoText(errno);
    return false;
}

// Whether the file can be swapped for a renamed copy at all: it has no other names, the file
// system keeps a file renamed over while open, and the user may create and rename files in its
// folder, which a sticky folder allows only over one's own files or in one's own folder. On SMB a
// rename over a file anyone holds open deletes it; a save holds the file open for its lock, and
// another save may hold it open while it waits for that lock, so no order of closing and renaming
// is safe there.
bool RenameCanKeepName(int folder, const struct stat& old) {
    struct stat st;
    if (old.st_nlink != 1 || OnSmbShare(folder) || ::fstat(folder, &st) != 0 ||
        ::faccessat(folder, "", W_OK | X_OK, AT_EACCESS | AT_EMPTY_PATH) != 0)
        return false;
    const uid_t user = ::geteuid();
    return !(st.st_mode & S_ISVTX) || user == 0 || st.st_uid == user || old.st_uid == user;
}

enum class Replaced { Yes, Failed, NotThisWay };

// The new content in a copy in the file's folder, given all the file is known by, then renamed
// over it. NotThisWay, leaving nothing behind, when the copy can't be given all of it. The rights
// a write clears are given after the content.
Replaced ReplaceByRename(const FileInFolder& place, int original, const struct stat& old,
                         const QByteArray& bytes, const VersionCheck& check, QString* reason) {
    if (!RenameCanKeepName(place.folder.get(), old))
        return Replaced::NotThisWay;
    const std::optional<WriteClearedRights> rights = ReadWriteClearedRights(original, old);
    CopyInFolder copy(place.folder.get(), 0600);
    if (!rights || !copy.valid() || !GiveOwnerAndAttributes(copy.fd(), original, old))
        return Replaced::NotThisWay;
    if (!WriteContent(copy.fd(), bytes)) {
        *reason = ErrnoText(errno);
        return Replaced::Failed;
    }
    if (!SetWriteClearedRights(copy.fd(), *rights) || !HasOwnerAndMode(copy.fd(), old))
        return Replaced::NotThisWay;
    if (copy.replace(place.name)) {
        check.written(copy.fd(), bytes);
        return Replaced::Yes;
    }
    *reason = ErrnoText(errno);
    return Replaced::Failed;
}

// A file to save, as the user named it (through links, perhaps), and where that led.
struct SaveTarget {
    QByteArray path;
    FileInFolder place;
};

// Writes the file itself, through the locked descriptor, so it stays the same file for every
// name and owner it has. Its earlier content waits in a whole backup before the file is touched.
bool RewriteInPlace(const LockedFile& locked, const struct stat& old, const SaveTarget& target,
                    const QByteArray& bytes, const VersionCheck& check, QString* error) {
    const int file = locked.file.get();
    if (locked.notWritable != 0) {
        *error = ErrnoText(locked.notWritable);
        return false;
    }
    const std::optional<WriteClearedRights> rights = ReadWriteClearedRights(file, old);
    if (!rights) {
        *error = ErrnoText(errno);
        return false;
    }
    // Named by the path every way to the file resolves to; where that can't be told, as it was
    // given.
    const QByteArray exact = ExactPathOf(target.place);
    Backup backup(file, old, exact.isEmpty() ? target.path : exact);
    if (!backup.error().isEmpty()) {
        *error = backup.error();
        return false;
    }
    // Until the new content is whole, the file's first bytes say which backup rescues it.
    const bool written = WriteContent(file, bytes, backup.mark());
    const int code = errno;
    // Wherever the user may set them; elsewhere the kernel's clearing stands.
    (void)SetWriteClearedRights(file, *rights);
    if (written) {
        check.written(file, bytes);
        backup.remove();
        return true;
    }
    *error = ErrnoText(code);
    // Put the earlier content back; keep the backup when even that fails.
    if (CopyContent(backup.fd(), file, backup.mark())) {
        backup.remove();
        (void)SetWriteClearedRights(file, *rights);
    } else {
        *error += QStringLiteral("\nThe earlier content is kept in %1.").arg(backup.path());
    }
    return false;
}

// One try at saving over whatever the name names now.
Outcome SaveIn(const SaveTarget& target, const QByteArray& bytes, const VersionCheck& check,
               QString* reason) {
    const FileInFolder& place = target.place;
    struct stat old;
    if (::fstatat(place.folder.get(), place.name.constData(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return WriteNewFile(place, bytes, check, reason);
        *reason = ErrnoText(errno);
        return Outcome::Failed;
    }
    if (S_ISDIR(old.st_mode) || !S_ISREG(old.st_mode)) {
        *reason = QString::fromLatin1(S_ISDIR(old.st_mode) ? FolderReason : NotARegularFileReason);
        return Outcome::Failed;
    }
    const LockedFile locked = OpenToLock(place, old);
    const int file = locked.file.get();
    if (!locked.file.valid() && errno == 0)
        return Outcome::Again;
    if (!locked.file.valid()) {
        *reason = ErrnoText(errno);
        return Outcome::Failed;
    }
    if (!MayWrite(file, old, reason) || !LockForWriting(file, reason))
        return Outcome::Failed;
    struct stat now;
    if (!StillNamed(place, file) || ::fstat(file, &now) != 0)
        return Outcome::Again;
    if (check.changed(FileStamp::Of(now), file))
        return Outcome::Changed;
    // A file an earlier rewrite cut off: once it is replaced, what rescued it is of no more use.
    // Any other backup stays, whatever its file's name or numbers: it may be the only copy left.
    const QByteArray cut = CutMarkOf(file);
    switch (ReplaceByRename(place, file, old, bytes, check, reason)) {
    case Replaced::Yes:
        RemoveBackupsOfCut(cut);
        return Outcome::Saved;
    case Replaced::Failed:
        return Outcome::Failed;
    case Replaced::NotThisWay:
        break;
    }
    if (!RewriteInPlace(locked, old, target, bytes, check, reason))
        return Outcome::Failed;
    RemoveBackupsOfCut(cut);
    return Outcome::Saved;
}

SaveResult Save(const QString& path, const QByteArray& bytes, const VersionCheck& check,
                QString* error) {
    QString ignored;
    QString& reason = error ? *error : ignored;
    // A symbolic link stays: what it points to is written, where following it is safe.
    const QByteArray named = QFile::encodeName(path);
    std::optional<FileInFolder> place = FollowLinksSafely(named, &reason);
    if (!place)
        return SaveResult::Failed;
    const SaveTarget target{named, std::move(*place)};
    RemoveAbandonedCopies(target.place.folder.get());
    for (int attempt = 0; attempt < MostAttempts; ++attempt) {
        switch (SaveIn(target, bytes, check, &reason)) {
        case Outcome::Saved:
            return SaveResult::Saved;
        case Outcome::Failed:
            return SaveResult::Failed;
        case Outcome::Changed:
            return SaveResult::Changed;
        case Outcome::Again:
            break;
        }
    }
    reason = QString::fromLatin1(FileInUseReason);
    return SaveResult::Failed;
}

void IgnoreSignal(int) {}

} // namespace

bool WriteFileSafely(const QString& path, const QByteArray& bytes, QString* error,
                     FileStamp* written) {
    return Save(path, bytes, VersionCheck{nullptr, written}, error) == SaveResult::Saved;
}

SaveResult WriteFileIfUnchanged(const QString& path, const QByteArray& bytes,
                                const FileStamp& expected, FileStamp* now, QString* error) {
    return Save(path, bytes, VersionCheck{&expected, now}, error);
}

void KeepFileSizeLimitFromEndingTheProgram() {
    // A handler rather than SIG_IGN, which programs started from here would inherit.
    struct sigaction action {};
    action.sa_handler = IgnoreSignal;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool OpenRegularFile(QFile& file, const QString& path, QString* error, FileStamp* version) {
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
    if (version)
        *version = FileStamp::Of(st);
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
