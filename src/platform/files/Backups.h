#pragma once

#include "platform/files/CopyInFolder.h"
#include "platform/files/FileIo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace nx {

// The earlier content of a file rewritten in place waits in a backup in the user's cache folder
// until the new content is complete. A backup is named after the path its file was saved under,
// as the user opened or chose it, and after the file's device and inode, which a rewrite in place
// keeps. The numbers change when a share is mounted again or a FUSE file system numbers its files
// anew, the path doesn't; so the next good save of the file, by either, removes it, and Open Diet
// can point to it.
QString BackupFolder();

// How the names of the backups of one file begin: "<device in hex>-<inode>-".
QByteArray BackupPrefix(dev_t device, ino_t inode);

// What a backup's name keeps of the path its file was saved under: short, whatever the path's
// length, and without a separator of the name's parts.
QByteArray BackupPathKey(const QByteArray& path);

// A backup's name: its file's prefix, the path's key, a unique part, a space and the end of the
// file's name, so the extension stays and the name stays short.
QByteArray BackupName(const QByteArray& prefix, const QByteArray& pathKey, const QByteArray& unique,
                      const QByteArray& fileName);

// What ties a backup, by its name, to a file: the file's device and inode, which no other file
// has while the numbers last; the path alone; or nothing.
enum class BackupTie { None, Path, Identity };
BackupTie TieOf(const QByteArray& backupName, const QByteArray& prefix, const QByteArray& pathKey);

// A whole copy of an open file, named in the cache folder only once it is complete.
class Backup {
  public:
    Backup(int file, const struct stat& st, const QByteArray& path, const QByteArray& fileName);
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    // Empty when the backup was made; otherwise why not.
    const QString& error() const { return error_; }
    int fd() const { return copy_->fd(); }
    QString path() const;
    void remove();

  private:
    Descriptor folder_;
    std::optional<CopyInFolder> copy_;
    QByteArray name_;
    QString error_;
};

// After a good save of the file `st` describes, under `path`: its backups are of no more use, nor
// are copies of backups that a kill cut off.
void RemoveBackupsOf(const QByteArray& path, const struct stat& st);

// The native paths of the backups of an open file, opened as `path`: those of the very file
// first, then those of its path; newest first.
QStringList BackupsOf(int file, const QString& path);

} // namespace nx
