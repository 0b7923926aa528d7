#pragma once

#include <QByteArray>

#include <sys/stat.h>

namespace nx {

// Gives a new copy of a file everything the file is known by besides its content and inode: its
// owner, group, extended attributes (its ACL and security labels among them) and mode, set-id
// bits included; nothing else stays on the copy, such as an ACL taken from its folder's default.
// False when any of it can't be given, e.g. an owner the user may not give away. A setgid bit for
// a group the user is not in is left off, as a write to the file itself would clear it.
bool GiveIdentity(int copy, const QByteArray& original, const struct stat& old);

} // namespace nx
