#pragma once

#include <QByteArray>

#include <optional>
#include <sys/stat.h>

namespace nx {

// Gives a new copy of a file, before its content is written, what the file is known by besides
// its content, inode and the rights a write clears: its owner, group and extended attributes (its
// ACL and security labels among them); nothing else stays on the copy, such as an ACL taken from
// its folder's default. False when any of it can't be given, e.g. an owner the user may not give
// away.
bool GiveOwnerAndAttributes(int copy, int original, const struct stat& old);

// What the kernel clears on a write to a file: its set-id bits (with the rest of its mode) and
// its file capability. Set again after the last write.
struct WriteClearedRights {
    mode_t mode = 0;
    std::optional<QByteArray> capability;
};

std::optional<WriteClearedRights> ReadWriteClearedRights(int file, const struct stat& st);

// Sets them on `file`; false when they can't all be set. A setgid bit for a group the user is
// not in is left off, as a write to the file itself would clear it.
bool SetWriteClearedRights(int file, const WriteClearedRights& rights);

// Whether a copy now has the owner, group and mode of `old`, but such a setgid bit.
bool HasOwnerAndMode(int copy, const struct stat& old);

} // namespace nx
