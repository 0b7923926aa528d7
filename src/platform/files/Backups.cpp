#include "platform/files/Backups.h"

#include "platform/files/ExactPath.h"
#include "platform/files/FollowLinks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>

namespace nx {
namespace {

constexpr qsizetype KeptNameBytes = 64;
constexpr qsizetype PathKeyDigits = 16;

QString CacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

// Another user who may write where the cache folder is could have made it, and put files named
// like backups in it: only a folder of the user's own is used, and it is kept private.
Descriptor OpenBackupFolder(bool make, QString* reason) {
    const QString folder = BackupFolder();
    if (folder.isEmpty()) {
        *reason = qt_error_string(ENOENT);
        return Descriptor();
    }
    const QByteArray name = QFile::encodeName(folder);
    if (make && QDir().mkpath(CacheFolder()))
        (void)::mkdir(name.constData(), 0700);
    Descriptor opened(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!opened.valid() || ::fstat(opened.get(), &st) != 0) {
        *reason = qt_error_string(errno);
        return Descriptor();
    }
    if (st.st_uid != ::geteuid()) {
        *reason = QString::fromLatin1(BackupFolderOfAnotherReason);
        return Descriptor();
    }
    // Earlier versions made it readable by everyone.
    if ((st.st_mode & 077) != 0)
        (void)::fchmod(opened.get(), 0700);
    return opened;
}

struct TiedBackup {
    BackupTie tie;
    QByteArray name;
};

// The user's own backups in the folder, each with what ties it to the file `keys` tell of:
// the strongest tie first, then the newest first.
QList<TiedBackup> TiedBackups(int folder, const BackupKeys& keys) {
    QList<std::tuple<int, qint64, QByteArray>> found;
    DIR* dir = OpenListing(folder);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const BackupTie tie = TieOf(name, keys);
        struct stat st;
        // A file named like a backup is none of the user's unless the user made it.
        if (tie != BackupTie::None &&
            ::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1)
            found.append(
                {-int(tie), -(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec), name});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    QList<TiedBackup> backups;
    for (const auto& [strongestFirst, newestFirst, name] : found)
        backups.append({BackupTie(-strongestFirst), name});
    return backups;
}

QString PathInBackupFolder(const QByteArray& name) {
    return QDir::toNativeSeparators(BackupFolder() + QLatin1Char('/') + QFile::decodeName(name));
}

QByteArray LastName(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

} // namespace

QString BackupFolder() {
    const QString cache = CacheFolder();
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Nutrofex2");
}

QByteArray BackupPrefix(dev_t device, ino_t inode) {
    return QByteArray::number(quint64(device), 16) + '-' + QByteArray::number(quint64(inode)) + '-';
}

QByteArray BackupPathKey(const QByteArray& path) {
    return QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(PathKeyDigits);
}

QByteArray KeptFileName(const QByteArray& fileName) {
    // Bytes that are no UTF-8 would be shown as another name.
    const QByteArray name = QString::fromUtf8(fileName).toUtf8();
    qsizetype from = std::max<qsizetype>(0, name.size() - KeptNameBytes);
    while (from < name.size() && (uchar(name.at(from)) & 0xC0) == 0x80)
        ++from;
    return name.mid(from);
}

QByteArray BackupName(const QByteArray& prefix, const QByteArray& pathKey, const QByteArray& mark,
                      const QByteArray& fileName) {
    return prefix + pathKey + '-' + mark + ' ' + KeptFileName(fileName);
}

QByteArray CutMarkOf(int file) {
    const int code = errno;
    // A NUL on either side: no text, cut off by a write without a mark, begins like that.
    char head[BackupMarkLetters + 2];
    ssize_t n;
    do
        n = ::pread(file, head, sizeof head, 0);
    while (n < 0 && errno == EINTR);
    errno = code;
    const QByteArrayView mark(head + 1, BackupMarkLetters);
    return n == ssize_t(sizeof head) && head[0] == '\0' && head[sizeof head - 1] == '\0' &&
                   AreRandomLetters(mark, BackupMarkLetters)
               ? mark.toByteArray()
               : QByteArray();
}

BackupTie TieOf(const QByteArray& backupName, const BackupKeys& keys) {
    const qsizetype space = backupName.indexOf(' ');
    // Device, inode, the path's key and the mark; named before paths were kept, device, inode
    // and a unique part. The file's name, after the space, may have any of these characters.
    const QList<QByteArray> parts = backupName.left(space).split('-');
    if (space < 0 || (parts.size() != 3 && parts.size() != 4))
        return BackupTie::None;
    const bool keyed = parts.size() == 4;
    if (keyed && !keys.mark.isEmpty() && parts[3] == keys.mark)
        return BackupTie::Mark;
    if (!keys.prefix.isEmpty() && backupName.startsWith(keys.prefix))
        return BackupTie::Identity;
    if (keyed && keys.pathKeys.contains(parts[2]))
        return BackupTie::Path;
    if (keys.keptNames.contains(backupName.mid(space + 1)))
        return BackupTie::Name;
    return BackupTie::None;
}

Backup::Backup(int file, const struct stat& st, const QByteArray& exactPath)
    : mark_(RandomLetters(BackupMarkLetters)),
      name_(BackupName(BackupPrefix(st.st_dev, st.st_ino), BackupPathKey(exactPath), mark_,
                       LastName(exactPath))) {
    QString reason;
    folder_ = OpenBackupFolder(true, &reason);
    if (folder_.valid())
        copy_.emplace(folder_.get(), 0600);
    if (!copy_ || !copy_->valid() || !CopyContent(file, copy_->fd()) || !copy_->replace(name_)) {
        if (folder_.valid())
            reason = qt_error_string(errno);
        error_ = QStringLiteral("No backup copy of the earlier file could be made in %1.\n%2")
                     .arg(QDir::toNativeSeparators(BackupFolder()), reason);
        copy_.reset();
    }
}

QString Backup::path() const {
    return PathInBackupFolder(name_);
}

void Backup::remove() {
    ::unlinkat(folder_.get(), name_.constData(), 0);
}

void RemoveBackupsOfCut(const QByteArray& mark) {
    QString reason;
    const Descriptor folder = OpenBackupFolder(false, &reason);
    if (!folder.valid())
        return;
    BackupKeys cut;
    cut.mark = mark;
    if (!mark.isEmpty())
        for (const TiedBackup& backup : TiedBackups(folder.get(), cut))
            if (backup.tie == BackupTie::Mark)
                ::unlinkat(folder.get(), backup.name.constData(), 0);
    // With them, any copy a backup cut off by a kill left there.
    RemoveAbandonedCopies(folder.get());
}

FoundBackups BackupsOf(int file, const QString& path) {
    FoundBackups found;
    QString reason;
    const Descriptor folder = OpenBackupFolder(false, &reason);
    struct stat st;
    if (!folder.valid() || ::fstat(file, &st) != 0)
        return found;
    BackupKeys keys;
    keys.mark = CutMarkOf(file);
    keys.prefix = BackupPrefix(st.st_dev, st.st_ino);
    // The exact path, as a save resolves it; backups named before it was kept have the path as
    // it was opened.
    const QByteArray opened = QFile::encodeName(path);
    QList<QByteArray> paths{opened};
    if (const std::optional<FileInFolder> place = FollowLinksSafely(opened, &reason))
        paths.prepend(ExactPathOf(*place));
    for (const QByteArray& each : paths) {
        if (each.isEmpty())
            continue;
        keys.pathKeys << BackupPathKey(each);
        keys.keptNames << KeptFileName(LastName(each));
    }
    for (const auto& [tie, name] : TiedBackups(folder.get(), keys))
        (tie == BackupTie::Name ? found.ofItsName : found.ofTheFile) << PathInBackupFolder(name);
    if (!found.ofTheFile.isEmpty())
        found.ofItsName.clear();
    return found;
}

} // namespace nx
