#pragma once

#include "platform/files/FileIo.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace nx {

inline constexpr char UnsafeLinkReason[] =
    "It is a symbolic link that another user made in a shared folder, so it is not followed.";

// A file named by the folder it is in, opened once, and its name there. Every later step acts
// relative to the folder's descriptor, so a folder swapped for a link since can't send it
// elsewhere.
struct FileInFolder {
    Descriptor folder;     // O_PATH
    QByteArray name;       // never a link when it was looked at; "." or ".." for a folder itself
    QByteArray folderPath; // the folder's path without links, as the walk reached it; "" unknown
};

// The file a path names, every symbolic link in it followed as the kernel follows links when it
// protects them: a link in a sticky folder that everyone may write is followed only when it
// belongs to the user or to the folder's owner. The folders are opened one by one, each without
// following a link, and each link is judged and read from a descriptor of the link itself. A last
// name that does not exist yet is given as it would be created. The path stays the bytes it is,
// whatever their encoding, and may be longer than the system takes in one call.
std::optional<FileInFolder> FollowLinksSafely(const QByteArray& path, QString* reason);

} // namespace nx
