#include "platform/files/Backups.h"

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

// The full names, as bytes, of the backups in a folder tied to a file: those of the very file
// first, then those of its path; newest first.
QList<QByteArray> BackupsTiedTo(const QString& folderName, const QByteArray& prefix,
                                const QByteArray& pathKey) {
    const QByteArray folder = QFile::encodeName(folderName);
    QList<std::tuple<int, qint64, QByteArray>> found;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            const BackupTie tie = TieOf(name, prefix, pathKey);
            struct stat st;
            if (tie != BackupTie::None && ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0)
                found.append({-int(tie),
                              -(qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec),
                              folder + '/' + name});
        }
        ::closedir(dir);
    }
    std::sort(found.begin(), found.end());
    QList<QByteArray> names;
    for (const auto& [strongestFirst, newestFirst, name] : found)
        names << name;
    return names;
}

} // namespace

QString BackupFolder() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/Nutrofex2");
}

QByteArray BackupPrefix(dev_t device, ino_t inode) {
    return QByteArray::number(quint64(device), 16) + '-' + QByteArray::number(quint64(inode)) + '-';
}

QByteArray BackupPathKey(const QByteArray& path) {
    return QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(PathKeyDigits);
}

QByteArray BackupName(const QByteArray& prefix, const QByteArray& pathKey, const QByteArray& unique,
                      const QByteArray& fileName) {
    return prefix + pathKey + '-' + unique + ' ' + fileName.right(KeptNameBytes);
}

BackupTie TieOf(const QByteArray& backupName, const QByteArray& prefix, const QByteArray& pathKey) {
    if (backupName.startsWith(prefix))
        return BackupTie::Identity;
    // Device, inode, path key and unique part, before the file's name.
    const QList<QByteArray> parts = backupName.left(backupName.indexOf(' ')).split('-');
    return parts.size() == 4 && parts[2] == pathKey ? BackupTie::Path : BackupTie::None;
}

Backup::Backup(int file, const struct stat& st, const QByteArray& path, const QByteArray& fileName)
    : name_(BackupName(BackupPrefix(st.st_dev, st.st_ino), BackupPathKey(path), RandomLetters(6),
                       fileName)) {
    const QString folder = BackupFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder))
        folder_.reset(
            ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder_.valid())
        copy_.emplace(folder_.get(), 0600);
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

void RemoveBackupsOf(const QByteArray& path, const struct stat& st) {
    const QString folder = BackupFolder();
    if (folder.isEmpty())
        return;
    for (const QByteArray& name :
         BackupsTiedTo(folder, BackupPrefix(st.st_dev, st.st_ino), BackupPathKey(path)))
        ::unlink(name.constData());
    // With them, any copy a backup cut off by a kill left there.
    const Descriptor cache(
        ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (cache.valid())
        RemoveAbandonedCopies(cache.get());
}

QStringList BackupsOf(int file, const QString& path) {
    const QString folder = BackupFolder();
    struct stat st;
    QStringList paths;
    if (folder.isEmpty() || ::fstat(file, &st) != 0)
        return paths;
    for (const QByteArray& name : BackupsTiedTo(folder, BackupPrefix(st.st_dev, st.st_ino),
                                                BackupPathKey(QFile::encodeName(path))))
        paths << QDir::toNativeSeparators(QFile::decodeName(name));
    return paths;
}

} // namespace nx
