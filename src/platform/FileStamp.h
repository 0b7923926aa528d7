#pragma once

#include <QByteArray>

#include <QtGlobal>

namespace nx {

// What tells one version of a file from another without reading it: a write changes its size,
// its modification time or its change time; a file put in its place has another inode. Times
// are as fine as the file system keeps them.
struct FileStamp {
    bool present = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at a path (links followed), or of an open file; not present when there
// is none.
FileStamp StampOfPath(const QByteArray& path);
FileStamp StampOfFile(int fd);

} // namespace nx
