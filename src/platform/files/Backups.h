#pragma once

#include "platform/files/CopyInFolder.h"
#include "platform/files/FileIo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

namespace nx {

// The earlier content of a file rewritten in place waits in a backup in the user's cache folder
// until the new content is complete. Until then the file begins with the backup's mark (its
// random letters) between two NULs, so a file that a kill or a crash cut off tells by its own first
// bytes which backup rescues it, whatever its name or numbers have become since. A backup is named
// after that mark, after the file's device and inode, which a rewrite in place keeps, and after
// the file's exact path (links resolved, names as their folders spell them): the numbers change
// when a share is mounted again or a FUSE file system numbers its files anew, and another file
// may take them or the path later. So a backup is removed only once its own rewrite is complete,
// or once a good save replaces the cut file it rescues; one beside a whole file waits, as it may
// hold the only copy of a diet.
QString BackupFolder();

// Why no backup is made in a cache folder that another user made.
inline constexpr char BackupFolderOfAnotherReason[] = "The folder belongs to another user.";

// How the names of the backups of one file begin: "<device in hex>-<inode>-".
QByteArray BackupPrefix(dev_t device, ino_t inode);

// What a backup's name keeps of the exact path of its file: short, whatever the path's length,
// and without a separator of the name's parts.
QByteArray BackupPathKey(const QByteArray& path);

// What a backup's name keeps of its file's name: its end, at most 64 bytes, begun at a
// character's edge, so the backup's path shown to the user is the one on the disk.
QByteArray KeptFileName(const QByteArray& fileName);

// How many letters a backup's mark has.
inline constexpr int BackupMarkLetters = 8;

// A backup's name: its file's prefix, the path's key, the mark, a space and the kept end of the
// file's name, so the extension stays and the name stays short.
QByteArray BackupName(const QByteArray& prefix, const QByteArray& pathKey, const QByteArray& mark,
                      const QByteArray& fileName);

// The mark a cut rewrite left at the start of an open file; empty when it begins with none.
QByteArray CutMarkOf(int file);

// What a file is known by to the names of its backups.
struct BackupKeys {
    QByteArray mark;             // of the rewrite that cut it off, if one did
    QByteArray prefix;           // its device and inode
    QList<QByteArray> pathKeys;  // of its exact path, and of the path it was opened as
    QList<QByteArray> keptNames; // the kept ends of those paths' last names
};

// What ties a backup, by its name, to a file, from the weakest to the strongest: nothing; only
// its file's name; its path; its device and inode, which no other file has while the numbers
// last; the mark of the very rewrite that cut it off.
enum class BackupTie { None, Name, Path, Identity, Mark };
BackupTie TieOf(const QByteArray& backupName, const BackupKeys& keys);

// A whole copy of an open file, named in the cache folder only once it is complete.
// `exactPath`: the file's, as ExactPathOf gives it.
class Backup {
  public:
    Backup(int file, const struct stat& st, const QByteArray& exactPath);
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;
    // Empty when the backup was made; otherwise why not.
    const QString& error() const { return error_; }
    int fd() const { return copy_->fd(); }
    // What the rewrite it rescues writes at the file's start until it is complete.
    const QByteArray& mark() const { return mark_; }
    QString path() const;
    void remove();

  private:
    Descriptor folder_;
    std::optional<CopyInFolder> copy_;
    QByteArray mark_;
    QByteArray name_;
    QString error_;
};

// After a good save over a file that a rewrite marked `mark` had cut off (none: over a whole
// file): the backups that rescue that file are of no more use, nor are copies of backups that a
// kill cut off.
void RemoveBackupsOfCut(const QByteArray& mark);

// The backups an open file, opened as `path`, is refused with.
struct FoundBackups {
    QStringList ofTheFile; // tied to it: by its mark, then its numbers, then its path; newest first
    QStringList ofItsName; // where none is: those of files of its name, newest first
};
FoundBackups BackupsOf(int file, const QString& path);

} // namespace nx
