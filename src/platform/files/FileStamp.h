#pragma once

#include <QByteArray>

#include <QtGlobal>

#include <optional>

#include <sys/stat.h>

namespace nx {

// What tells one version of a file from another without reading it: a write changes its size or
// its modification time; a file put in its place has another inode. The change time is kept but
// tells nothing alone: rights and links move it too. Times are as fine as the file system keeps
// them.
struct FileStamp {
    bool present = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    // A digest of the content last read from or written to the file, where that is known.
    QByteArray digest;

    static FileStamp Of(const struct stat& info);
    bool operator==(const FileStamp&) const = default;
};

// The same file with the same content, as far as its size and modification time tell: a change
// of its rights or links alone (its change time) doesn't make another version of it.
bool SameVersion(const FileStamp& a, const FileStamp& b);

// Whether two stamps of a file differ in its inode alone. File systems that number inodes
// themselves (sshfs, exFAT through FUSE) give a file another number when the kernel drops it
// from its cache: only the content can tell whether it is another version then.
bool OnlyIdentityDiffers(const FileStamp& a, const FileStamp& b);

// What a stamp's digest holds: of bytes in memory, or of the whole content of an open file (read
// from its start, without moving its offset; nothing when it can't be read).
QByteArray ContentDigest(const QByteArray& bytes);
std::optional<QByteArray> ContentDigestOfFile(int fd);

// The stamp of the file at a path (links followed), or of an open file; not present when there
// is none.
FileStamp StampOfPath(const QByteArray& path);
FileStamp StampOfFile(int fd);

} // namespace nx
