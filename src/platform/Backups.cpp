/*
 * Keeps whole copies of files about to be rewritten in a Nutrofex2 folder inside the user's
 * generic cache location. Each copy is named after its file's device and inode, so its backups can
 * be found again from an open descriptor or from stat data. A Backup writes the copy through a
 * CopyInFolder and names it only after the content is complete. RemoveBackupsOf deletes every name
 * with the file's prefix, together with abandoned copies. BackupsOf lists the remaining names
 * newest first, by reading the folder with readdir and matching the prefix.
 */
#include "platform/Backups.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace nx {
namespace {

// A backup name ends with at most this many bytes of the file's name, keeping the extension: a
// 100-byte name keeps its last 64.
constexpr qsizetype KeptNameBytes = 64;

// No prefix when fstat fails, so callers then find no backups.
std::optional<QByteArray> PrefixOf(int file) {
    struct stat st;
    if (::fstat(file, &st) != 0)
        return std::nullopt;
    return BackupPrefix(st.st_dev, st.st_ino);
}

// The full names, as bytes, newest first.
QList<QByteArray> NamesStartingWith(const QString& folderName, const QByteArray& prefix) {
    const QByteArray folder = QFile::encodeName(folderName);
    QList<std::pair<qint64, QByteArray>> found;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            struct stat st;
            if (name.startsWith(prefix) && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0)
                found.append({-(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec),
                              folder + '/' + name});
        }
        ::closedir(dir);
    }
    // The negated nanosecond time sorts ascending, so the newest come first; entries with equal
    // times fall back to comparing their full names.
    std::sort(found.begin(), found.end());
    QList<QByteArray> names;
    for (const auto& [newestFirst, name] : found)
        names << name;
    return names;
}

} // namespace

QString BackupFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Nutrofex2");
}

QByteArray BackupPrefix(dev_t device, ino_t inode) {
    // Device 2049 and inode 12 give "801-12-": the device is written in hex and the inode in
    // decimal.
    return QByteArray::number(quint64(device), 16) + '-' + QByteArray::number(quint64(inode)) + '-';
}

QByteArray BackupName(const QByteArray& prefix, const QByteArray& unique,
                      const QByteArray& fileName) {
    // Prefix "801-12-", unique part "abcdef" and file "diet.nxd" give "801-12-abcdef diet.nxd";
    // names shorter than the limit are kept whole.
    return prefix + unique + ' ' + fileName.right(KeptNameBytes);
}

// Every failure path ends with copy_ empty and error_ set: no cache folder, a folder that can't be
// made or opened, a copy that can't be created, filled or named. fd() dereferences copy_, so call
// it only when error() is empty.
Backup::Backup(int file, const struct stat& st, const QByteArray& fileName)
    : name_(BackupName(BackupPrefix(st.st_dev, st.st_ino), RandomLetters(6), fileName)) {
    const QString folder = BackupFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder))
        folder_.reset(
            ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder_.valid())
        copy_.emplace(folder_.get(), 0600);
    // The content is copied in full before replace gives the copy its name, so a named backup in
    // the folder is a finished copy.
    if (!copy_ || !copy_->valid() || !CopyContent(file, copy_->fd()) || !copy_->replace(name_)) {
        error_ = QStringLiteral("No backup copy of the earlier file could be made in %1.\n%2")
                     .arg(QDir::toNativeSeparators(folder), qt_error_string(errno));
        copy_.reset();
    }
}

QString Backup::path() const {
    return QDir::toNativeSeparators(BackupFolder() + QLatin1Char('/') + QFile::decodeName(name_));
}

void Backup::remove() {
    ::unlinkat(folder_.get(), name_.constData(), 0);
}

// Works from stat data rather than an open descriptor, so the prefix comes from the saved file's
// device and inode.
void RemoveBackupsOf(const struct stat& st) {
    const QString folder = BackupFolder();
    if (folder.isEmpty())
        return;
    for (const QByteArray& name : NamesStartingWith(folder, BackupPrefix(st.st_dev, st.st_ino)))
        ::unlink(name.constData());
    // With them, any copy a backup cut off by a kill left there.
    const Descriptor cache(
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cache.valid())
        RemoveAbandonedCopies(cache.get());
}

// Empty when there is no cache folder or fstat fails on the descriptor.
QStringList BackupsOf(int file) {
    const QString folder = BackupFolder();
    const std::optional<QByteArray> prefix = PrefixOf(file);
    QStringList paths;
    if (folder.isEmpty() || !prefix)
        return paths;
    for (const QByteArray& name : NamesStartingWith(folder, *prefix))
        paths << QDir::toNativeSeparators(QFile::decodeName(name));
    return paths;
}

} // namespace nx
