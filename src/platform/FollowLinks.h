#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace nx {

inline constexpr char UnsafeLinkReason[] =
    "It is a symbolic link that another user made in a shared folder, so it is not followed.";

// The file a path names, every symbolic link in it followed as the kernel follows links when it
// protects them: a link in a sticky folder that everyone may write is followed only when it
// belongs to the user or to the folder's owner. A last name that does not exist yet is given as
// it would be created. The path stays the bytes it is, whatever their encoding.
std::optional<QByteArray> FollowLinksSafely(const QByteArray& path, QString* reason);

} // namespace nx
