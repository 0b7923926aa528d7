#pragma once

#include "platform/CopyInFolder.h"
#include "platform/FileIo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace nx {

// The earlier content of a file rewritten in place waits in a backup in the user's cache folder
// until the new content is complete. A backup is named after its file's device and inode, which
// a rewrite in place keeps, so the next good save of the file removes it and Open Diet can point
// to it.
QString BackupFolder();

// How the names of the backups of one file begin: "<device in hex>-<inode>-".
QByteArray BackupPrefix(dev_t device, ino_t inode);

// A backup's name: its file's prefix, a unique part, a space and the end of the file's name, so
// the extension stays and the name stays short.
QByteArray BackupName(const QByteArray& prefix, const QByteArray& unique,
                      const QByteArray& fileName);

// A whole copy of an open file, named in the cache folder only once it is complete.
class Backup {
  public:
    Backup(int file, const struct stat& st, const QByteArray& fileName);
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

// After a good save: the file's backups are of no more use, nor are copies of backups that a
// kill cut off.
void RemoveBackupsOf(const struct stat& st);

// The native paths of the backups of an open file, newest first.
QStringList BackupsOf(int file);

} // namespace nx
