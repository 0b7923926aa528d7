#include "platform/FileIdentity.h"

#include <QList>

#include <cerrno>
#include <sys/xattr.h>
#include <unistd.h>

namespace nx {
namespace {

// The names in a list that listxattr gives; a file system without extended attributes has none.
template <typename List> std::optional<QList<QByteArray>> AttributeNames(List list) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, '\0');
        const ssize_t n = list(names.data(), size_t(size));
        if (n < 0 && errno == ERANGE) // grew in between
            continue;
        if (n < 0)
            return std::nullopt;
        names.truncate(n);
        QList<QByteArray> split = names.split('\0');
        split.removeAll(QByteArray());
        return split;
    }
}

std::optional<QByteArray> AttributeValue(const QByteArray& file, const QByteArray& name) {
    for (;;) {
        const ssize_t size = ::lgetxattr(file.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t n =
            ::lgetxattr(file.constData(), name.constData(), value.data(), size_t(size));
        if (n < 0 && errno == ERANGE)
            continue;
        if (n < 0)
            return std::nullopt;
        value.truncate(n);
        return value;
    }
}

bool CopyExtendedAttributes(const QByteArray& original, int copy) {
    const auto wanted = AttributeNames(
        [&](char* list, size_t size) { return ::llistxattr(original.constData(), list, size); });
    const auto present =
        AttributeNames([&](char* list, size_t size) { return ::flistxattr(copy, list, size); });
    if (!wanted || !present)
        return false;
    for (const QByteArray& name : *present)
        if (!wanted->contains(name) && ::fremovexattr(copy, name.constData()) != 0)
            return false;
    for (const QByteArray& name : *wanted) {
        const std::optional<QByteArray> value = AttributeValue(original, name);
        if (!value ||
            ::fsetxattr(copy, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool GiveIdentity(int copy, const QByteArray& original, const struct stat& old) {
    // The owner first, since a change of owner clears the set-id bits; the ACL before the mode,
    // since each sets the other's shared bits and the mode is what the file's ACL agrees with.
    if (::fchown(copy, old.st_uid, old.st_gid) != 0 || !CopyExtendedAttributes(original, copy) ||
        ::fchmod(copy, old.st_mode & 07777) != 0)
        return false;
    // The kernel quietly drops a setgid bit for a group the user is not in; it drops it just the
    // same from the file itself on the user's first write, so that is no reason to keep it.
    struct stat now;
    return ::fstat(copy, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           ((now.st_mode ^ old.st_mode) & 07777 & ~S_ISGID) == 0;
}

} // namespace nx
