#pragma once

#include <QtGlobal>

#include <sys/stat.h>

namespace nx {

// Which file a name leads to and in which state: its device and inode, size and modification
// time; or no file at all. A file replaced, or changed by another program, has another version.
struct FileVersion {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;

    static FileVersion Of(const struct stat& st) {
        return {true, st.st_dev, st.st_ino, st.st_size,
                qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    bool operator==(const FileVersion&) const = default;
};

} // namespace nx
